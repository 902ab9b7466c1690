#pragma once
// A song's catalogue entry, read from its description file, and the song lists.
// Entries are shared (std::shared_ptr): the selected song is known by identity.
// The built-in and pack lists fail as a whole: one unreadable description throws
// SongDescriptionError and no partial list is returned. The player's own folders are read
// one by one: a damaged one is left out and named in the log.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "music/songs/SongOrigin.h"

namespace tovrik {

class SongDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SongInfo;
using SongInfoPtr = std::shared_ptr<SongInfo>;

struct SongInfo {
    static constexpr std::string_view MainFolder = "Songs/Main";
    static constexpr std::string_view CustomFolder = "Music/Custom";

    std::string path;  // "Songs/Main/<folder>", "Music/Custom/<folder>" or "<pack id>/<folder>"
    std::string name;
    std::string artist;
    int level = 0;
    int sublevel = 0;
    float PreviewStartTime = 0;
    float PreviewEndTime = 0;
    SongOrigin Origin = SongOrigin::Resources;
    SongGroup Group = SongGroup::Main;
    std::optional<std::map<std::string, std::string>> LocalizedNames;  // zone name -> title

    std::string MelodyFilePath() const { return path + "/" + AudioFileName("melody"); }
    std::string BackingFilePath() const { return path + "/" + AudioFileName("backing"); }
    std::string NotesFilePath() const { return path + "/melody.mid"; }

    // The title in the current language zone (see the .cpp for the fallbacks).
    std::string GetTranslatedName() const;

    static std::vector<SongInfoPtr> LoadMain();
    // The readable folders of "Music/Custom"; the names of the others go to `leftOut`.
    static std::vector<SongInfoPtr> LoadCustom(std::vector<std::string>* leftOut = nullptr);
    // At least one folder in "Music/Custom", readable or not.
    static bool HasCustomFolders();
    static SongInfoPtr LoadSingleMain(const std::string& folderName);
    // Sorted by level; empty while no pack store is installed.
    static std::vector<SongInfoPtr> LoadExtraFromPack(const std::string& packId);

    // Reads a description; `source` names it in errors.
    static SongInfoPtr ParseDescription(std::string_view xml, const std::string& source);

private:
    std::string AudioFileName(const std::string& name) const;
    static SongInfoPtr LoadDescription(const std::string& path, SongOrigin origin);
};

}  // namespace tovrik
