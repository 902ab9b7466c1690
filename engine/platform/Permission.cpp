/*
 * Answers from one shared state: without a scripted value the permission counts as granted and
 * callbacks run inside the request; with false they queue until AnswerPending.
 */
#include "engine/platform/Permission.h"

#include <vector>

namespace engine {
namespace {
struct PermissionState {
    std::optional<bool> scripted;
    std::vector<std::function<void(bool)>> pending;
};
PermissionState& State() {
    static PermissionState state;
    return state;
}
}  // namespace

bool Permission::HasMicrophone() { return State().scripted.value_or(true); }

void Permission::RequestMicrophone(std::function<void(bool granted)> callback) {
    if (HasMicrophone()) {
        if (callback) callback(true);
        return;
    }
    State().pending.push_back(std::move(callback));
}

void Permission::SetScripted(std::optional<bool> granted) {
    State().scripted = granted;
    // Waiting callbacks are dropped without being called.
    State().pending.clear();
}

void Permission::AnswerPending(bool granted) {
    PermissionState& s = State();
    // Without a script the answer only reaches the callbacks; HasMicrophone stays true.
    if (s.scripted) s.scripted = granted;
    // Moved out first: a callback may ask again.
    auto waiting = std::move(s.pending);
    s.pending.clear();
    for (auto& callback : waiting)
        if (callback) callback(granted);
}

int Permission::PendingCount() { return static_cast<int>(State().pending.size()); }

}  // namespace engine
