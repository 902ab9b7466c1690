/*
 * Makes one row of the profile list, with a wide button to enter the profile and a small one to
 * delete it. A click raises an event carrying the row, and the listener reads the profile from its
 * Name, so the row itself never loads or deletes anything. SetName must follow instantiation, as
 * the template is built without a name.
 */
#include "menus/profiles/UsernameObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/widgets/ButtonAddons.h"

namespace tovrik {

using engine::GameObject;

// Name is what the listeners act on and the label only shows it, so both are set together here. A
// row without a label still works.
void UsernameObject::SetName(const std::string& name) {
    Name = name;
    if (engine::TextUGUI* l = Label.get()) l->setText(name);
}

// The event carries a bare pointer to this row, so a listener that needs the name later has to
// copy it.
void UsernameObject::OnUsernameButtonClick() { Events::Raise(UserButtonClickEvent{this}); }
void UsernameObject::OnDeleteButtonClick() { Events::Raise(UserDeleteButtonClickEvent{this}); }

void UsernameObject::RegisterTemplate() {
    engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
        GameObject* row = GameObject::CreateUI("Username Row", parent);
        row->rectTransform()->setSizeDelta({900, 110});
        // Its height in the chooser's list: rows stack at this pitch and the list scrolls.
        auto* size = row->AddComponent<engine::LayoutElement>();
        // The list's layout group reads these preferred sizes. The height must match the chooser's
        // kRowHeight, from which its view height and spacing are derived.
        size->setPreferredWidth(900);
        size->setPreferredHeight(110);
        auto* item = row->AddComponent<UsernameObject>();
        engine::Ref<UsernameObject> ref(item);

        GameObject* nameGo = GameObject::CreateUI("Username Button", row->transform());
        // The name button spans -440 to 320 and the delete button 340 to 440, so they stay 20
        // apart and inside the 900 wide row.
        DialogTemplates::PlaceCentered(nameGo, {-60, 0, 760, 100});
        auto* nameImage = nameGo->AddComponent<engine::Image>();
        nameImage->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Row"));
        auto* nameButton = nameGo->AddComponent<engine::Button>();
        nameButton->targetGraphic = nameImage;
        ButtonAddons::AddTo(nameGo);
        nameButton->onClick.Add([ref] {
            if (ref) ref->OnUsernameButtonClick();
        });
        // The chooser selects this object and submits to it from the keyboard, so it must be the
        // one that carries the Button.
        item->UsernameButton = nameGo;
        item->Label = DialogTemplates::AddText(nameGo->transform(), "Label", {0, 0, 720, 90}, 44);

        GameObject* deleteGo = GameObject::CreateUI("Delete Button", row->transform());
        DialogTemplates::PlaceCentered(deleteGo, {390, 0, 100, 100});
        auto* deleteImage = deleteGo->AddComponent<engine::Image>();
        deleteImage->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Button Delete"));
        auto* deleteButton = deleteGo->AddComponent<engine::Button>();
        deleteButton->targetGraphic = deleteImage;
        ButtonAddons::AddTo(deleteGo);
        deleteButton->onClick.Add([ref] {
            if (ref) ref->OnDeleteButtonClick();
        });
        item->DeleteButton = deleteGo;
        return row;
    });
}

}  // namespace tovrik
