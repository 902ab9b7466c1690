#pragma once
// The remote flag that decides whether the main menu offers the sibling-app banner: a small
// JSON file on the maker's storage service, read once at start-up and never waited for.
#include <optional>
#include <string>
#include <string_view>

namespace tovrik {

class CheckAdBanner {
public:
    static constexpr const char* FlagPath = "/tk-content/Banner/BannerCheck.txt";
    static constexpr const char* FlagQuery =
        "?sv=2020-04-08&si=tk-content-app-access&sr=b&sig=Hq2WnPs7KdTy4ZbMc9RxLv3GeJo6UfAk8YiQw5NtB%2Fr%3D";
    static constexpr double TimeoutSeconds = 3.0;

    // The flag file's address; empty means the storage service's address from ProtectedData.
    static inline std::string url;
    // False until the check has answered.
    static inline bool ShouldShowBanner = false;

    // The storage service's base (scheme and host of the content store) + path + query.
    static std::string DefaultUrl();
    // Starts the request and returns at once; the answer sets ShouldShowBanner and
    // Overlord::ShowZNRScene.
    static void CheckVersion();
    // The member "ShouldShowBanner" of a JSON object (missing = false); none, with the reason
    // logged, for anything that is not a JSON object.
    static std::optional<bool> ParseFlag(std::string_view body);
    // Whether a check is in flight (tests).
    static bool IsChecking();
    static void ResetForTests();
};

}  // namespace tovrik
