/*
 * Shows a grid of languages and applies the one clicked. Create makes the dialog from its
 * template, subscribes it to the row click event and fills the grid with one row per enabled
 * language. A clicked row only raises that event; the dialog's handler stores the choice in the
 * active profile, loads the language and confirms. RegisterTemplates has to run before Create,
 * because the dialog and its rows are both made from registered templates.
 */
#include "menus/startup/LanguageChooserDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageConfiguration.h"
#include "framework/widgets/ButtonAddons.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::GameObject;
using engine::Log;

void LanguageItem::SetLanguage(LanguageZone zone) {
    Zone = zone;
    // Each row its own name, so a script or a test can click a language by path.
    gameObject()->setName("Language Item " + LanguageTypeExtensions::ToZoneName(zone));
    if (engine::TextUGUI* t = NameText.get()) t->setText(LanguageTypeExtensions::ToNativeName(zone));
    if (engine::Image* flag = FlagImage.get())
        flag->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Flags/Language " +
                                                                LanguageTypeExtensions::ToZoneName(zone) + " Up"));
}

// The event carries the row itself, so the handler reads the language from its Zone and the row
// needs no pointer to the dialog.
void LanguageItem::OnLanguageButtonClick() { Events::Raise(LanguageButtonClickEvent{this}); }

LanguageChooserDialog* LanguageChooserDialog::Create(Callback onLanguageChosen) {
    Dialog* d = Dialog::Create(kTemplatePath, std::move(onLanguageChosen), nullptr);
    auto* chooser = dynamic_cast<LanguageChooserDialog*>(d);
    // The cast gives null both for no dialog and for one of the wrong type. The latter is
    // destroyed, or it would stay on screen without an owner.
    if (!chooser) {
        if (d) {
            Log::Error(std::string("\"") + kTemplatePath + "\" is not a language chooser");
            d->Destroy();
        }
        return nullptr;
    }
    Events::AddListener<LanguageButtonClickEvent>(chooser, &LanguageChooserDialog::OnLanguageButtonClick);
    // Tells OnDestroy that there is a listener to remove; a dialog instantiated without Create has
    // none.
    chooser->listening_ = true;
    chooser->PopulateLanguagesList();
    return chooser;
}

void LanguageChooserDialog::PopulateLanguagesList() {
    engine::Transform* parent = LanguagesParent.get();
    if (!parent) return;
    // Backwards, because each immediate removal shortens the child list: going forwards would
    // shift the remaining rows and skip every second one.
    for (int i = parent->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(parent->GetChild(i)->gameObject());
    for (LanguageZone zone : LanguageConfiguration::GetEnabledLanguages()) {
        GameObject* row = engine::Templates::Instantiate(LanguageItemTemplate, parent);
        if (!row) return;
        row->transform()->setLocalScale({1, 1, 1});
        if (auto* item = row->GetComponent<LanguageItem>()) item->SetLanguage(zone);
    }
}

void LanguageChooserDialog::OnLanguageButtonClick(const LanguageButtonClickEvent& e) {
    // Closing makes the dialog non-interactive: a second click while it closes changes nothing.
    if (!IsInteractive() || !e.Language) return;
    const LanguageZone zone = e.Language->Zone;
    // On a first run there may be no active profile; the choice then takes effect through
    // Language::Load alone.
    if (auto profile = UserProfile::Active()) profile->Language = zone;
    try {
        Language::Load(zone);
    } catch (const std::exception& ex) {
        Log::Error(std::string("The chosen language could not be loaded: ") + ex.what());
    }
    // Reached even when loading failed, so the dialog still closes and whoever waits for its
    // confirmation can go on.
    Confirm();
}

void LanguageChooserDialog::OnDestroy() {
    if (listening_) {
        // The listener points at this object, so an event raised after its destruction would call
        // into freed memory if it stayed registered.
        Events::RemoveListener<LanguageButtonClickEvent>(
            Events::Listener<LanguageButtonClickEvent>(this, &LanguageChooserDialog::OnLanguageButtonClick));
        listening_ = false;
    }
    Dialog::OnDestroy();
}

void LanguageChooserDialog::RegisterTemplates() {
    engine::Templates::Register(kItemTemplatePath, [](engine::Transform* parent) {
        GameObject* go = GameObject::CreateUI("Language Item", parent);
        go->layer = DialogTemplates::kUILayer;
        engine::RectTransform* rt = go->rectTransform();
        rt->setSizeDelta({360, 90});
        auto* background = go->AddComponent<engine::Image>();
        background->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Row"));
        auto* button = go->AddComponent<engine::Button>();
        button->targetGraphic = background;
        ButtonAddons::AddTo(go);
        auto* item = go->AddComponent<LanguageItem>();
        GameObject* flag = GameObject::CreateUI("Flag", go->transform());
        flag->layer = DialogTemplates::kUILayer;
        DialogTemplates::PlaceCentered(flag, {-130, 0, 80, 60});
        auto* flagImage = flag->AddComponent<engine::Image>();
        // Takes no pointer hits, leaving them to the background that the button uses as its target
        // graphic.
        flagImage->raycastTarget = false;
        item->FlagImage = flagImage;
        item->NameText = DialogTemplates::AddText(go->transform(), "Name", {40, 0, 250, 80}, 30);
        // The click callback holds a Ref rather than the raw pointer, so a click after the row is
        // gone does nothing.
        engine::Ref<LanguageItem> ref(item);
        button->onClick.Add([ref] {
            if (LanguageItem* i = ref.get()) i->OnLanguageButtonClick();
        });
        return go;
    });
    engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<LanguageChooserDialog>("Languages Menu Dialog", parent, {1200, 760});
        // No language is chosen yet when it first shows: a globe says what it is about in any.
        GameObject* globe = GameObject::CreateUI("Globe", d->DialogTransform.get());
        globe->layer = DialogTemplates::kUILayer;
        // Centred at 292 and 86 high, the globe spans 249 to 335, above the list, whose top edge
        // is at 230.
        DialogTemplates::PlaceCentered(globe, {0, 292, 86, 86});
        auto* globeImage = globe->AddComponent<engine::Image>();
        globeImage->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Globe"));
        globeImage->raycastTarget = false;
        GameObject* list = GameObject::CreateUI("Languages", d->DialogTransform.get());
        list->layer = DialogTemplates::kUILayer;
        // Under the title band (the panel's top 130 units), room for five rows.
        DialogTemplates::PlaceCentered(list, {0, -50, 1120, 560});
        auto* grid = list->AddComponent<engine::GridLayoutGroup>();
        grid->setChildAlignment(engine::TextAnchor::MiddleCenter);
        // Three columns fill the list's width exactly: 3 x 360 plus 2 gaps of 20 is 1120. Five
        // rows need 5 x 90 plus 4 x 20, or 530 of the 560 units, so up to 15 languages fit.
        grid->cellSize = {360, 90};
        grid->spacing = {20, 20};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        d->LanguagesParent = list->transform();
        return d->gameObject();
    });
}

}  // namespace tovrik
