#pragma once
// The dialogs and the browser the song selection opens. Unset, the framework's dialogs and
// link opener serve; tests put their own in to see what was asked.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace tovrik {

struct SongSelectionHooks {
    using Callback = std::function<void()>;

    // An information dialog with the given text; gives the dialog's object (or null).
    static inline std::function<engine::GameObject*(const std::string& text)> ShowInformation;
    // A confirmation dialog; onConfirm runs when the player confirms.
    static inline std::function<void(const std::string& text, Callback onConfirm)> ShowConfirmation;
    // Opens a web address in the device's browser.
    static inline std::function<void(const std::string& url)> OpenUrl;

    static engine::GameObject* Information(const std::string& text);
    static void Confirmation(const std::string& text, Callback onConfirm);
    static void Open(const std::string& url);

    static void Reset() {
        ShowInformation = nullptr;
        ShowConfirmation = nullptr;
        OpenUrl = nullptr;
    }
};

}  // namespace tovrik
