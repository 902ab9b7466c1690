#pragma once
// One player: name, options, first-visit flags, level, learned notes and best scores.
// One profile at a time is active; whoever changes it calls Save. Each profile lives in
// "Users/<name>/profile.json"; older versions left "profile.xml", converted once on loading.
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/localization/LanguageZone.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/RecorderType.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/SongScore.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

// Text that is not a profile (also a JSON null).
class ProfileJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UserProfile {
public:
    static constexpr const char* HackzUserName = "gorfintulmaveks!";
    // How the screens name the player of that profile: the maker.
    static constexpr const char* HackzDisplayName = "Corvalen";
    static constexpr const char* UsersFolder = "Users";
    static constexpr const char* FileName = "profile.json";
    static constexpr const char* LegacyFileName = "profile.xml";
    // A name is a folder: longer names (in characters) are refused.
    static constexpr size_t MaxNameLength = 64;

    // Stored in "profile.json" in this order. A new object holds zeros, false and null
    // (reading starts from it); LoadDefault gives a player's defaults.
    std::string Name;
    LanguageZone Language{};
    bool IsFirstTime = false;
    bool IsFirstTimeOpenCoverFlow = false;
    bool IsFirstTimeBonusMusics = false;
    bool DidThisNoteTutorial = false;
    bool UseMelody = false;
    bool UseBacking = false;
    bool UseAmbient = false;
    bool UseSfx = false;
    int NoteDelay = 0;   // milliseconds
    int NoteSpeed = 0;   // percent
    int MusicSpeed = 0;  // percent
    int PlayingOctave = 0;
    int SongLevelProgress = 0;
    int SongSublevelProgress = 0;
    std::set<int> LearnedNotes;
    std::set<int> LearnedNotesNoRecorder;
    DudadNameDisplayType DudadNameDisplay{};
    std::optional<std::string> SelectedMicrophone;  // none: the system's default device

    engine::Event<tovrik::RecorderType> OnRecorderTypeChanged;
    engine::Event<tovrik::GameInputType> OnGameInputTypeChanged;

    // Best results per song name, one table per song group; not part of "profile.json".
    SongScoreTable scoresMain;
    SongScoreTable scoresExtra;
    SongScoreTable scoresCustom;
    bool dirtyMain = false;
    bool dirtyExtra = false;
    bool dirtyCustom = false;

    UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    tovrik::RecorderType GetRecorderType() const { return recorderType_; }
    // Stores the type and raises OnRecorderTypeChanged.
    void SetRecorderType(tovrik::RecorderType type);
    tovrik::GameInputType GetGameInputType() const { return gameInputType_; }
    // Stores the mode; on Android the melody follows the note buttons; raises OnGameInputTypeChanged.
    void SetGameInputType(tovrik::GameInputType type);

    void SetDefaultOptions();
    // The learned-note set of the current input mode.
    std::set<int>& GetLearnedNotes();
    void AddLearnedNote(int noteIndex);

    // Scores (see the .cpp for the damaged-file and failed-write rules).
    std::optional<SongScore> GetScore(const SongInfo& song) const;
    void SetScore(const SongInfo& song, SongScore score);
    bool SaveScores();
    bool LoadScores();
    // "Users/<name>/Scores", with " (No Recorder)" for the note buttons.
    std::string ScoresFolder(tovrik::GameInputType mode) const;

    // The active profile, or null.
    static std::shared_ptr<UserProfile> Active() { return active_; }
    static void SetActive(std::shared_ptr<UserProfile> profile) { active_ = std::move(profile); }

    // A "profile.json" that gives no profile (empty, damaged, a folder) and no older
    // "profile.xml": the file is set aside and the profile starts again from the defaults,
    // keeping its scores; the name is noted for TakeResetNotices.
    static bool Load(const std::string& username);
    // The profiles started again since the last call, for the player to be told.
    static std::vector<std::string> TakeResetNotices();
    static void LoadDefault();
    static void UnLoad() { active_.reset(); }
    static bool Save();
    static std::vector<std::string> ListUsers();

    // Empty, ".", "..", a path separator, a control character, more than MaxNameLength
    // characters or text that is not UTF-8: such a name cannot be a folder. why says which.
    static bool IsValidName(std::string_view name, std::string* why = nullptr);
    // The name for a log line: control characters as \xNN.
    static std::string Printable(std::string_view name);
    static std::string ProfilePath(const std::string& name);
    static std::string LegacyProfilePath(const std::string& name);

    // The file text of a profile and a profile from one (throws ProfileJsonError).
    static std::string Serialize(const UserProfile& profile);
    static std::unique_ptr<UserProfile> Parse(std::string_view json);

    // Whether the input-mode setter drives the melody switch (Android); tests change it.
    static inline bool RunsOnAndroid =
#if defined(__ANDROID__)
        true;
#else
        false;
#endif

private:
    struct TableSlot {
        SongScoreTable* table;
        bool* dirty;
        bool* blocked;
        const char* fileName;
    };
    // In the order the tables are read and written: extra, custom, main.
    std::array<TableSlot, 3> Tables();
    SongScoreTable* TableOf(SongGroup group, bool** dirty);
    static bool SaveProfile(const UserProfile& profile);
    static bool LoadProfile(const std::string& username);
    static bool StartAgain(const std::string& username, const std::string& path);
    static inline std::vector<std::string> resetNotices_;

    tovrik::RecorderType recorderType_{};
    tovrik::GameInputType gameInputType_{};
    // A table whose file could not be read nor kept aside is never written over it.
    bool blockedMain_ = false;
    bool blockedExtra_ = false;
    bool blockedCustom_ = false;
    // The input mode the tables were loaded for: their changes go back to that folder.
    std::optional<tovrik::GameInputType> scoresMode_;

    static inline std::shared_ptr<UserProfile> active_;
};

}  // namespace tovrik
