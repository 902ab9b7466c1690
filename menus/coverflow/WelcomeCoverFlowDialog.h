#pragma once
// The dialog that welcomes a profile to the pack browser on its first visit.
#include <string>

#include "engine/core/Object.h"
#include "framework/dialogs/Dialog.h"

namespace engine {
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class WelcomeCoverFlowDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Welcome CoverFlow Dialog";

    engine::Ref<engine::TextUGUI> Text;
    engine::Ref<engine::TextUGUI> confirmLabel;

    // Null (logged) when the template is missing.
    static WelcomeCoverFlowDialog* Create(const std::string& text, Callback onConfirm);
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};

}  // namespace tovrik
