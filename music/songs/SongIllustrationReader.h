#pragma once
// A song's picture by where the song lives: a built-in resource, the player's
// "illustration.png", or the pack's content bundle. Never fails: the pack store's default
// illustration (the logo of the current language) stands in for a missing or damaged one.
#include <memory>

#include "engine/render/Texture.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class SongIllustrationReader {
public:
    static constexpr const char* FolderFileName = "illustration.png";

    static std::shared_ptr<engine::Texture> Load(const SongInfo& song);
};

}  // namespace tovrik
