#pragma once
// The paper-style monster pictures of the learn-a-note exercise, loaded once per note.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "util/cache/CachedTextureLoader.h"

namespace tovrik {

class DudadPapersTextureLoader : public CachedTextureLoader<int> {
public:
    explicit DudadPapersTextureLoader(std::string resourcesPath) : resourcesPath(std::move(resourcesPath)) {}

    // The prefix + the semitone name, with "6" from C6 up (C7 to D7 use the C6 to D6 pictures).
    static std::string PathFor(const std::string& prefix, int fluteIndex);

protected:
    std::shared_ptr<engine::Sprite> load(const int& fluteIndex) override;

private:
    std::string resourcesPath;
};

}  // namespace tovrik
