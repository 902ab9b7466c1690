#pragma once
// A profile as older versions stored it ("Users/<name>/profile.xml"); read only to be
// converted (LegacyToNewUserProfile).
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/RecorderType.h"

namespace tovrik {

class LegacyUserProfile {
public:
    // Defaults of the elements an old file may leave out.
    static constexpr int DefaultNoteDelay = -150;
    static constexpr int DefaultNoteSpeed = 100;
    static constexpr int DefaultPlayingOctave = 5;
    static constexpr int DefaultSongLevelProgress = 1;
    static constexpr int DefaultSongSublevelProgress = 0;

    std::string Name;
    std::string Language;  // "en-GB", "de", ...
    bool IsFirstTime = false;
    bool IsFirstTimeOpenCoverFlow = true;
    bool IsFirstTimeBonusMusics = true;
    bool DidThisNoteTutorial = false;
    bool UseMelody = false;
    bool UseBacking = false;
    bool UseAmbient = false;
    bool UseSfx = false;
    int NoteDelay = DefaultNoteDelay;
    int NoteSpeed = DefaultNoteSpeed;
    int PlayingOctave = DefaultPlayingOctave;
    int SongLevelProgress = DefaultSongLevelProgress;
    int SongSublevelProgress = DefaultSongSublevelProgress;
    std::set<int> LearnedNotes;
    std::set<int> LearnedNotesNoRecorder;
    DudadNameDisplayType DudadNameDisplay = DudadNameDisplayType::None;
    std::optional<std::string> SelectedMicrophone;

    engine::Event<tovrik::RecorderType> OnRecorderTypeChanged;

    tovrik::RecorderType GetRecorderType() const { return recorderType_; }
    void SetRecorderType(tovrik::RecorderType type);

    // The profile just read, or null.
    static inline std::shared_ptr<LegacyUserProfile> Active;

    // Reads "Users/<name>/profile.xml" into Active; false (logged, Active cleared) when the file
    // is missing or damaged.
    static bool Load(const std::string& username);
    // The document's text to a profile; throws std::runtime_error naming the fault.
    static std::unique_ptr<LegacyUserProfile> Parse(std::string_view xml);
    // Deletes the file; false with a warning when that failed.
    static bool Delete(const std::string& username);

private:
    tovrik::RecorderType recorderType_ = tovrik::RecorderType::German;
};

}  // namespace tovrik
