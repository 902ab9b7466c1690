#pragma once
// The "Music Selection" scene (1800) and the templates of its song list: the list, the row
// kinds, the level header, the recorder order button and the small monster sprite set.
namespace tovrik {

class MusicSelectionScene {
public:
    static constexpr const char* MusicListTemplate = "Prefabs/Music List";
    static constexpr const char* PlayableSongTemplate = "Prefabs/Playable Song";
    static constexpr const char* PlayableBonusSongTemplate = "Prefabs/Playable Bonus Song";
    static constexpr const char* PlayableCoverSongTemplate = "Prefabs/Playable Cover Song";
    static constexpr const char* PreviewableSongTemplate = "Prefabs/Previewable Song";
    static constexpr const char* LevelLabelTemplate = "Prefabs/Level Label";
    static constexpr const char* LevelPictureTemplate = "Prefabs/Level Label Picture";

    // Registers the scene under its SceneId and the templates above.
    static void Register();
    static void RegisterTemplates();
};

}  // namespace tovrik
