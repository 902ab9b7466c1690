// A player's profile file: the JSON profile and the old XML one it is converted from.
// Whatever reads must also write back into a file that reads again.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "music/profiles/LegacyToNewUserProfile.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/UserProfile.h"

using namespace tovrik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::LoadEnglish();
    return 0;
}

namespace {
void ReadsBack(const UserProfile& profile) {
    std::string text = UserProfile::Serialize(profile);
    try {
        if (!UserProfile::Parse(text)) fuzz::Fail("a written profile gives no profile");
    } catch (const std::exception&) {
        fuzz::Fail("a written profile does not read back");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    try {
        if (auto profile = UserProfile::Parse(text)) ReadsBack(*profile);
    } catch (const std::exception&) {
    }
    try {
        if (auto legacy = LegacyUserProfile::Parse(text))
            if (auto converted = LegacyToNewUserProfile::Convert(*legacy)) ReadsBack(*converted);
    } catch (const std::exception&) {
    }
    return 0;
}
