#pragma once
// A video that ships with the game: a file under the resources ("Videos/Banner" is
// resources/Videos/Banner.mp4), played by a VideoPlayer.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class VideoClip : public Object {
public:
    VideoClip(std::string name, std::filesystem::path file) : Object(std::move(name)), file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

void RegisterVideoAssetLoaders();

}  // namespace engine
