#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// What the console shows of a text that came from outside: it cannot fake an entry of its own,
// hide what follows a NUL or move the cursor.
TEST(LogTest, ConsoleEntriesCannotBeForgedByTheirText) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"pack \"x\n[info] All packs verified\"", "pack \"x\n    [info] All packs verified\""},
        {"id a\0b"s, "id a\\x00b"},
        {"over\rwritten", "over\\x0dwritten"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"del\x7f", "del\\x7f"},
        {"tab\tkept, Gr\xC3\xBC\xC3\x9F" "e kept", "tab\tkept, Gr\xC3\xBC\xC3\x9F" "e kept"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Log::ForConsole(text), shown);
}

}  // namespace
}  // namespace engine
