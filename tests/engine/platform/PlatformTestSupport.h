#pragma once
// A private storage folder and captured log lines for the platform tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"

namespace engine::platform_test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovrik-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Storage::SetRoot(root);
        sink = Log::AddSink([this](const LogLine& line) {
            if (line.level >= LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        FileAccess::TestHooks::failBeforeRename = false;
        Storage::ResetRoot();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Every entry of a folder, hidden ones included.
    std::vector<std::string> Entries(const std::filesystem::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    std::filesystem::path root;
    std::vector<std::string> errors;
    int sink = 0;
};

}  // namespace engine::platform_test
