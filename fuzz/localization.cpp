// A localization sheet as the game loads it: read from the resources, then looked up.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"

using namespace tovrik;
namespace fs = std::filesystem;

namespace {
// Set once by LLVMFuzzerInitialize; the file it names is overwritten for each input.
fs::path sheet;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::string root = (fs::temp_directory_path() / "tovrik-fuzz-sheet-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so root holds the real folder
    // name afterwards.
    if (!::mkdtemp(root.data())) fuzz::Fail("no temporary folder");
    fs::create_directories(fs::path(root) / "Localization");
    engine::Resources::SetRoot(root);
    sheet = fs::path(root) / "Localization" / "Localization en-GB.csv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before Load reads it.
    std::ofstream(sheet, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    // Has to come between writing and loading: if the previous input's sheet were still held, Load
    // could get that one.
    engine::Resources::UnloadUnusedAssets();
    try {
        Language::Load(LanguageZone::en_gb, true);
        Language::Get("ok");
        Language::GetList("ok");
        Language::CalculateUniqueCharacters();
    } catch (const std::exception&) {
    }
    return 0;
}
