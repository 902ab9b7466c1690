/*
 * Decides when the rating prompt is due and keeps the two files behind that decision. The counter
 * belongs to the active profile and is read from disk on each use, with problems counting as 0;
 * the global mark overrides it for all profiles. Failures to write are logged and not reported to
 * the caller.
 */
#include "gameplay/endscreen/Rating.h"

#include <charconv>
#include <climits>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/FileAccess.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

std::optional<std::string> Rating::CounterPath() {
    auto profile = UserProfile::Active();
    if (!profile) return std::nullopt;
    std::string why;
    // The name becomes a folder in the path, so an unusable one yields no path: reads then give 0
    // and writes do nothing.
    if (!UserProfile::IsValidName(profile->Name, &why)) {
        engine::Log::Error("The rate counter of the profile " + UserProfile::Printable(profile->Name) +
                           " is not kept: " + why);
        return std::nullopt;
    }
    return std::string(UserProfile::UsersFolder) + "/" + profile->Name + "/" + CounterFileName;
}

// The content does not matter; a file holding "false" counts too.
bool Rating::HasRated() { return engine::FileAccess::Exists(GlobalRateFile); }

int Rating::ReadRateCounter() {
    auto path = CounterPath();
    if (!path || !engine::FileAccess::Exists(*path)) return 0;
    auto text = engine::FileAccess::ReadAllText(*path);
    if (!text) return 0;
    std::string_view s = *text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be the number: "12a" parses as 12 but stops before the "a", so it is
    // rejected.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        engine::Log::Error("The rate counter " + *path + " does not hold a whole number; counting from 0");
        return 0;
    }
    return value;
}

void Rating::WriteRateCounter(int value) {
    auto path = CounterPath();
    if (!path) return;
    if (!engine::FileAccess::WriteAllText(*path, std::to_string(value), false))
        engine::Log::Error("The rate counter " + *path + " could not be written");
}

bool Rating::IsTimeForRating() {
    if (HasRated()) return false;
    auto profile = UserProfile::Active();
    if (!profile || profile->SongLevelProgress < MinLevelForRating) return false;
    // With a maximum of 6 this is true from a count of 6 on.
    return ReadRateCounter() > MaxRateCounter - 1;
}

void Rating::IncrementRateCounter() {
    if (HasRated()) return;
    const int counter = ReadRateCounter();
    // Stays at INT_MAX, as adding 1 there would overflow.
    WriteRateCounter(counter == INT_MAX ? counter : counter + 1);
}

void Rating::ResetRateCounter() { WriteRateCounter(0); }

void Rating::WriteToGlobalRateFile(const std::string& text) {
    if (!engine::FileAccess::WriteAllText(GlobalRateFile, text, false))
        engine::Log::Error(std::string("The rating answer could not be written to ") + GlobalRateFile);
}

void Rating::Open(const std::string& address) {
    if (OpenLink) OpenLink(address);
    else engine::Browser::OpenURL(address);
}

void Rating::OpenStorePageToRate() { Open(StorePageAddress); }

void Rating::OpenEmailForFeedback() { Open(FeedbackAddress); }

}  // namespace tovrik
