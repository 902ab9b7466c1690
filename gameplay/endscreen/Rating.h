#pragma once
// When to ask for a rating: a per-profile counter of won songs ("Users/<name>/ask_later") and
// one installation-wide mark that the player has answered for good ("Internal/has_rated").
#include <functional>
#include <optional>
#include <string>

namespace tovrik {

class Rating {
public:
    static constexpr int MaxRateCounter = 6;
    static constexpr int MinLevelForRating = 5;
    static constexpr const char* GlobalRateFile = "Internal/has_rated";
    static constexpr const char* CounterFileName = "ask_later";

    // The store page and the support address; the engine opens http and https links only,
    // so both are web addresses on this platform.
    static inline std::string StorePageAddress = "https://play.google.com/store/apps/details?id=com.tovrik.recorder";
    static inline std::string FeedbackAddress = "https://tovrik.app/support/feedback";
    // How links are opened; unset, the browser.
    static inline std::function<void(const std::string&)> OpenLink;

    static bool IsTimeForRating();
    static void IncrementRateCounter();
    static void ResetRateCounter();
    static void WriteToGlobalRateFile(const std::string& text);
    static void OpenStorePageToRate();
    static void OpenEmailForFeedback();

    static bool HasRated();
    // The active profile's counter; 0 without a profile or a counter file.
    static int ReadRateCounter();
    // "Users/<name>/ask_later" of the active profile; none without one or for a name that is
    // not a folder name.
    static std::optional<std::string> CounterPath();

private:
    static void WriteRateCounter(int value);
    static void Open(const std::string& address);
};

}  // namespace tovrik
