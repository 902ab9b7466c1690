#pragma once
// The finger tutorial's way to its dialogs: the framework's dialogs, or hooks that replace
// them (tests). When no dialog can be made an information is logged and confirmed at once, a
// confirmation is logged and declined (nothing is skipped unasked) and an error is logged.
#include <functional>
#include <string>


namespace tovrik {

struct TutorialDialogs {
    using Action = std::function<void()>;
    static inline std::function<void(const std::string& text, Action onConfirm)> ShowInformation;
    static inline std::function<void(const std::string& text, Action onConfirm, Action onCancel)> ShowConfirmation;
    static inline std::function<void(const std::string& text)> ShowError;

    // The hook, else the framework's dialog, else the log (see above). A title key puts its
    // text in the dialog's title band.
    static void Information(const std::string& text, Action onConfirm, const std::string& titleKey = {});
    static void Confirmation(const std::string& text, Action onConfirm, Action onCancel = nullptr);
    static void Error(const std::string& text);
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
