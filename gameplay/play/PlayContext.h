#pragma once
// What the play scene reads from the player's profile and the song selection, and where a
// won song's result goes.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "music/musicxml/Score.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/RecorderType.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

struct PlayOptions {
    int NoteSpeed = 100;    // percent
    int NoteDelay = -240;   // milliseconds
    int MusicSpeed = 100;   // percent
    int PlayingOctave = 5;
    RecorderType recorderType = RecorderType::German;
    bool buttonsMode = false;
    DudadNameDisplayType DudadNameDisplay = DudadNameDisplayType::None;
    std::optional<std::string> SelectedMicrophone;
    bool UseMelody = false;
};

struct PlayResult {
    float Score = 0;
    float MaxScore = 0;
    int NotesHit = 0;
    int MaxNotesHit = 0;
};

class PlayContext {
public:
    static PlayOptions Options();
    static SongInfoPtr SelectedSong();
    static std::shared_ptr<MusicXml::ScorePartWise> SelectedScore();
    static bool HasStoredScore(const SongInfo& song);
    static void StoreWin(const SongInfo& song, const PlayResult& result);
    // Raised when the player switches the recorder type; null without a profile.
    static engine::Event<RecorderType>* RecorderTypeChanged();

    // Until the profiles land: the state the functions above read.
    static inline PlayOptions options;
    static inline SongInfoPtr selected;
    static inline std::shared_ptr<MusicXml::ScorePartWise> selectedScore;
    static inline std::optional<PlayResult> storedResult;
    static inline engine::Event<RecorderType> recorderTypeChanged;
    static void Reset();
};

}  // namespace tovrik
