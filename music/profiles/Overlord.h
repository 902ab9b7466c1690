#pragma once
// What one scene hands to the next: the selected song, its list and pack, the notes still to
// learn, where the player came from, and the level-up and game-completed flags. Lives for the
// whole process; each flag is cleared by the scene that reads it.
#include <memory>
#include <optional>
#include <vector>

#include "music/musicxml/Score.h"
#include "music/songs/PackInfo.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

enum class AutoPlayType : int {
    Disabled = 0,
    Zoveva = 1,
    Zoveva_With_Holes = 2,
    Recorder = 3,
};

class Overlord {
public:
    static inline SongInfoPtr SongInfo;
    static inline std::optional<std::vector<SongInfoPtr>> SongInfos;
    static inline std::shared_ptr<::tovrik::PackInfo> PackInfo;
    static inline std::optional<std::vector<int>> NotesToLearn;
    static inline bool CameFromOpening = false;
    static inline bool CameFromMainMenu = false;
    static inline bool LastMusicListWasDlc = false;
    static inline bool NewLevelUnlocked = false;
    static inline bool CompletedGame = false;
    static inline ::tovrik::AutoPlayType AutoPlayType = ::tovrik::AutoPlayType::Disabled;
    static inline bool ShowZNRScene = true;
    static inline bool DevMode = false;

    // The parsed score of the selected song, read once per selection (SongScoreCache).
    static std::shared_ptr<MusicXml::ScorePartWise> GetOrLoadScore();

    // Back to the state at start (tests).
    static void ResetForTests();
};

}  // namespace tovrik
