#pragma once
// One row of the profile chooser: the profile's name with an enter and a delete button.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class UsernameObject;

struct UserButtonClickEvent {
    UsernameObject* User = nullptr;
};
struct UserDeleteButtonClickEvent {
    UsernameObject* User = nullptr;
};

class UsernameObject : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Prefabs/Username Row";

    std::string Name;
    engine::Ref<engine::TextUGUI> Label;
    engine::Ref<engine::GameObject> UsernameButton;
    engine::Ref<engine::GameObject> DeleteButton;

    void SetName(const std::string& name);
    void OnUsernameButtonClick();
    void OnDeleteButtonClick();

    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
