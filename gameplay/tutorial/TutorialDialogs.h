#pragma once
// The finger tutorial's way to its dialogs. The dialog layer fills the hooks; without them an
// information is logged and confirmed at once, a confirmation is logged and declined (nothing
// is skipped unasked) and an error is logged.
#include <functional>
#include <string>

#include "engine/core/Log.h"

namespace tovrik {

struct TutorialDialogs {
    using Action = std::function<void()>;
    static inline std::function<void(const std::string& text, Action onConfirm)> ShowInformation;
    static inline std::function<void(const std::string& text, Action onConfirm, Action onCancel)> ShowConfirmation;
    static inline std::function<void(const std::string& text)> ShowError;

    static void Information(const std::string& text, Action onConfirm) {
        if (ShowInformation) return ShowInformation(text, std::move(onConfirm));
        engine::Log::Info(text);
        if (onConfirm) onConfirm();
    }
    static void Confirmation(const std::string& text, Action onConfirm, Action onCancel = nullptr) {
        if (ShowConfirmation) return ShowConfirmation(text, std::move(onConfirm), std::move(onCancel));
        engine::Log::Warning("No dialog layer to ask: " + text);
        if (onCancel) onCancel();
    }
    static void Error(const std::string& text) {
        if (ShowError) return ShowError(text);
        engine::Log::Error(text);
    }
    static void ResetHooks() {
        ShowInformation = nullptr;
        ShowConfirmation = nullptr;
        ShowError = nullptr;
    }
};

// Where the tutorial leads after its last note: the tower cut scene when it exists, else
// straight into the play scene.
struct TutorialFlow {
    static void LoadTowerOrGame();
};

}  // namespace tovrik
