/*
 * Gives localization tests an isolated Resources root and Language table, and restores the
 * previous root afterwards. A test calls WriteSheet first and Language::Load after it, then reads
 * the log lines the sink has sorted into warnings and errors.
 */
#pragma once
// A temporary resources root for localization sheets, captured log lines and a fresh table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/localization/Language.h"
#include "tests/support/TestHost.h"

namespace tovrik::localization_test {

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(root);
        Language::ResetForTests();
        sink = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
            if (line.level >= engine::LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        // The sink's lambda holds this, so it must be gone before the fixture is destroyed.
        engine::Log::RemoveSink(sink);
        Language::ResetForTests();
        engine::Resources::SetRoot(previousRoot);
    }
    // Writes "Localization/Localization <zone>.csv" byte for byte.
    void WriteSheet(const std::string& zoneName, const std::string& text) {
        std::filesystem::create_directories(root / "Localization");
        // Binary mode keeps line feeds unchanged on Windows, and the temporary stream closes at
        // the end of the statement, before the unload below.
        std::ofstream(root / "Localization" / ("Localization " + zoneName + ".csv"), std::ios::binary) << text;
        engine::Resources::UnloadUnusedAssets();
    }

    // Must stay declared before root, which is initialized from it.
    test::TempDir temp;
    const std::filesystem::path root = temp.path();
    std::filesystem::path previousRoot;
    std::vector<std::string> warnings, errors;
    int sink = 0;
};

}  // namespace tovrik::localization_test
