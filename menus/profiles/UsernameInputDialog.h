#pragma once
// The dialog that asks for a new profile's name, prefilled with the device user's name
// when that is a real, unused name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs/Dialog.h"

namespace engine {
class InputField;
}

namespace tovrik {

class UsernameInputDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Username Input Dialog";

    engine::Ref<engine::InputField> InputField;

    // The device user's name as the platform reports it (the login name here); tests replace it.
    static inline std::function<std::optional<std::string>()> GetDeviceUserName;

    static UsernameInputDialog* Create(std::function<void(const std::string&)> onConfirm, Callback onCancel);
    // The prefill: the device user's name unless missing, a placeholder name, or the exact
    // name of an existing profile.
    static std::string Prefill(const std::optional<std::string>& deviceUserName,
                               const std::vector<std::string>& existingProfiles);

    // Whether the typed text makes a profile name; OK waits for one.
    bool HasUsableName() const;
    void Confirm() override;

    static void RegisterTemplate();
};

}  // namespace tovrik
