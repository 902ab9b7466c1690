#pragma once
// One song's result, the best results per song name (a score table), and the score files:
// the table as indented JSON, XOR-scrambled over UTF-16 code units under the scores key,
// stored as UTF-8 with a byte-order mark.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovrik {

struct SongScore {
    // The app version stamped on every result that is stored.
    static constexpr int CurrentVersion = 35607;

    int Version = 0;
    float Score = 0;
    float MaxScore = 0;
    int NotesHit = 0;
    int MaxNotesHit = 0;

    float Ratio() const { return Score / MaxScore; }
    bool operator==(const SongScore&) const = default;
};

using SongScoreTable = std::map<std::string, SongScore>;

// Text that is not a score table (also a file that does not unscramble).
class ScoreFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SongScoreFile {
public:
    static constexpr const char* MainFileName = "scores_main";
    static constexpr const char* ExtraFileName = "scores_extra";
    static constexpr const char* CustomFileName = "scores_custom";

    // The key provider; by default the protected settings' scores key.
    static inline std::function<std::string()> GetXorKey;

    static std::string Serialize(const SongScoreTable& table);
    // Throws ScoreFileError. Null entries are left out (they hold no result).
    static SongScoreTable Parse(std::string_view json);

    // The file's text for a table and back (both throw ScoreFileError).
    static std::string Scramble(std::string_view json);
    static std::string Unscramble(std::string_view fileText);

    // Writes the table whole or not at all; false with a log line on failure.
    static bool Write(const std::string& path, const SongScoreTable& table);
};

}  // namespace tovrik
