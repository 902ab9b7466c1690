/*
 * Finds the picture for a song by its origin and falls back to the default illustration when there
 * is none. ReadByOrigin reports each failure it handles as null, and Load alone decides on the
 * replacement.
 */
#include "music/songs/SongIllustrationReader.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/FileAccess.h"
#include "music/packs/MusicDlcManager.h"

namespace tovrik {

namespace {
std::shared_ptr<engine::Texture> ReadByOrigin(const SongInfo& song) {
    switch (song.Origin) {
        case SongOrigin::Resources:
            return engine::Resources::Load<engine::Texture>(song.path + "/illustration");
        case SongOrigin::Folder: {
            // A song without a picture is usual: no error for a missing file.
            const std::string file = song.path + "/" + SongIllustrationReader::FolderFileName;
            if (!engine::FileAccess::Exists(file)) return nullptr;
            auto bytes = engine::FileAccess::ReadAllBytes(file);
            if (!bytes) return nullptr;
            return engine::Texture::LoadBytes(bytes->data(), bytes->size(), file);
        }
        // An exception while reading a pack's picture is logged and becomes null, so a damaged
        // illustration costs the song only its own picture.
        case SongOrigin::AssetBundle:
            try {
                return MusicDlcManager::GetIllustration(song.path);
            } catch (const std::exception& e) {
                engine::Log::Warning("The illustration of song \"" + song.name + "\" cannot be read: " + e.what());
                return nullptr;
            }
    }
    // The cases above all return, so only an origin outside them gets here. When ToString has no
    // name for it, the number is logged instead.
    const std::string name = ToString(song.Origin);
    engine::Log::Error("Tried to load illustration from unknown origin: " +
                       (name == "Unknown" ? std::to_string(static_cast<int>(song.Origin)) : name));
    return nullptr;
}
}  // namespace

// Null from any origin, whether logged or not, leads to the default picture.
std::shared_ptr<engine::Texture> SongIllustrationReader::Load(const SongInfo& song) {
    if (auto picture = ReadByOrigin(song)) return picture;
    return MusicDlcManager::GetDefaultIllustration();
}

}  // namespace tovrik
