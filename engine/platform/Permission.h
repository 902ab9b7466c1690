#pragma once
// The system's microphone permission. The desktop has no such gate: it is
// granted at once. Tests script a phone-like permission instead.
#include <functional>
#include <optional>

namespace engine {

class Permission {
public:
    static bool HasMicrophone();
    // The callback runs at once when the permission is already granted;
    // otherwise when the user (AnswerPending) decides.
    static void RequestMicrophone(std::function<void(bool granted)> callback);

    // nullopt: desktop behaviour. A value: the current permission; while it is
    // false, requests wait for AnswerPending.
    static void SetScripted(std::optional<bool> granted);
    // Records the answer as the permission and calls every waiting callback.
    static void AnswerPending(bool granted);
    static int PendingCount();
};

}  // namespace engine
