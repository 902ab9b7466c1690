// A profile's score file: scrambled JSON of best scores. What reads writes back whole.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "music/profiles/SongScore.h"

using namespace tovrik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {
// Takes the table through the full cycle of serialize, scramble, unscramble and parse, then
// compares the number of songs, not the scores themselves.
void Read(std::string_view json) {
    SongScoreTable table;
    try {
        table = SongScoreFile::Parse(json);
    } catch (const std::exception&) {
        // Text that does not parse leaves no table to write back.
        return;
    }
    std::string file = SongScoreFile::Scramble(SongScoreFile::Serialize(table));
    try {
        if (SongScoreFile::Parse(SongScoreFile::Unscramble(file)).size() != table.size())
            fuzz::Fail("a written score file reads back with other songs");
    } catch (const std::exception&) {
        fuzz::Fail("a written score file does not read back");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    // The same bytes are tried as a scrambled file and then as plain JSON. An exception from
    // Unscramble is caught here so that the second try still runs.
    try {
        Read(SongScoreFile::Unscramble(text));
    } catch (const std::exception&) {
    }
    Read(text);
    return 0;
}
