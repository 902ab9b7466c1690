#pragma once
// The language chooser: one row per offered language; a click on a row switches the table
// (and the active profile's language, saved by whoever saves the profile) and closes it.
#include <string>

#include "engine/core/Component.h"
#include "framework/dialogs/Dialog.h"
#include "framework/localization/LanguageZone.h"

namespace engine {
class Image;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class LanguageItem;

struct LanguageButtonClickEvent {
    LanguageItem* Language = nullptr;
};

class LanguageItem : public engine::Component {
public:
    LanguageZone Zone = LanguageZone::en_gb;
    engine::Ref<engine::Image> FlagImage;
    engine::Ref<engine::TextUGUI> NameText;

    void SetLanguage(LanguageZone zone);
    void OnLanguageButtonClick();

protected:
    bool IsStepped() const override { return false; }
};

class LanguageChooserDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Languages Menu Dialog";
    static constexpr const char* kItemTemplatePath = "Prefabs/Language Item";

    std::string LanguageItemTemplate = kItemTemplatePath;
    engine::Ref<engine::Transform> LanguagesParent;

    // Null when the template cannot be made (logged).
    static LanguageChooserDialog* Create(Callback onLanguageChosen);
    void PopulateLanguagesList();
    void OnLanguageButtonClick(const LanguageButtonClickEvent& e);

    void OnDestroy() override;

    // "Dialogs/Languages Menu Dialog" and its row.
    static void RegisterTemplates();

private:
    bool listening_ = false;
};

}  // namespace tovrik
