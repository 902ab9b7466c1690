#pragma once
// File access over the storage folder. A relative path is resolved against
// Storage::Root() (and may not climb out of it with ".."); an absolute path is
// used as is.
//
// Every write is atomic: the data goes to a temporary file in the target's
// folder, is flushed to disk and renamed over the target, so a crash leaves
// either the old file or the new one, never half of one. Missing parent
// folders are created. Failures log an error and return false / nothing;
// nothing here throws.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileAccess {
public:
    using Path = std::filesystem::path;

    // The bytes EF BB BF that lead every text file the game writes.
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

    // Regular file (or a link to one).
    static bool Exists(const Path& path);
    static bool DirectoryExists(const Path& path);

    // The file as UTF-8 text without a leading byte-order mark.
    static std::optional<std::string> ReadAllText(const Path& path);
    // Replaces the file with the text, a byte-order mark ahead of it when
    // withBom (one is not doubled when the text already starts with one).
    // ownerOnly: readable by this user alone from the moment it exists (secrets).
    static bool WriteAllText(const Path& path, std::string_view text, bool withBom = true, bool ownerOnly = false);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const Path& path);
    static bool WriteAllBytes(const Path& path, std::span<const uint8_t> bytes);

    // Copies a file; with overwrite false an existing target is an error.
    static bool Copy(const Path& from, const Path& to, bool overwrite);
    // Renames a file or folder; an existing target is an error (nothing is
    // replaced by a move). Falls back to copy and delete across file systems
    // for files.
    static bool Move(const Path& from, const Path& to);
    // Deletes a file. True when the file is gone afterwards, so deleting a
    // missing file succeeds; a folder is refused.
    static bool Delete(const Path& path);

    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateDirectory(const Path& path);
    // Deletes the folder with everything in it; a missing folder succeeds.
    // The storage root itself is refused.
    static bool DeleteDirectory(const Path& path);
    // Empties the folder and keeps it.
    static bool DeleteDirectoryContents(const Path& path);

    // Names (not paths) of the folders / files directly inside, sorted by
    // byte value. A missing folder gives an empty list without an error.
    static std::vector<std::string> ListDirectories(const Path& path);
    static std::vector<std::string> ListFiles(const Path& path);

    // True when a file can be written into the folder (the storage folder itself when
    // empty): a small probe goes through the same atomic write as every file and is
    // deleted again. A failure is logged as any failed write is.
    static bool CanWrite(const Path& folder = {});

    // The absolute path a name stands for, or nothing when it is refused.
    static std::optional<Path> Resolve(const Path& path);

    struct TestHooks {
        // Fails every write after the temporary file is complete and before
        // it is renamed, as a crash there would.
        static inline bool failBeforeRename = false;
    };

    // Prefix of the temporary files: a name no game file uses.
    static constexpr std::string_view TempPrefix = ".tmp-";
    // Deletes the temporary files that a kill during a write left anywhere in the storage folder
    // (a bundle's can weigh hundreds of megabytes); only those older than minAgeSeconds, so a
    // second copy of the game writing right now keeps its own. Returns how many went.
    static int SweepTemporaryFiles(double minAgeSeconds = 60);
};

}  // namespace engine
