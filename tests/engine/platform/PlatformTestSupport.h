/*
 * Gives each test its own folder as the storage root and collects log lines of level Error and
 * above. TearDown undoes the process-wide changes, including the failBeforeRename hook a test may
 * have set.
 */
#pragma once
// A private storage folder and captured log lines for the platform tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "tests/support/TestHost.h"

namespace engine::platform_test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::SetRoot(root);
        sink = Log::AddSink([this](const LogLine& line) {
            if (line.level >= LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        FileAccess::TestHooks::failBeforeRename = false;
        Storage::ResetRoot();
    }
    // Every entry of a folder, hidden ones included.
    std::vector<std::string> Entries(const std::filesystem::path& dir) const {
        std::vector<std::string> names;
        // The iteration order is unspecified, so compare exact lists only for a single entry.
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    tovrik::test::TempDir temp;
    // Initialised from temp, which must therefore stay declared before it.
    const std::filesystem::path root = temp.path();
    std::vector<std::string> errors;
    int sink = 0;
};

}  // namespace engine::platform_test
