#include "online/showcase/QuillmereAppDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"

namespace tovrik {

using engine::GameObject;

QuillmereAppDialog* QuillmereAppDialog::Create(AppNames app, std::function<void()> onExit) {
    auto exit = onExit ? Callback([onExit] { onExit(); }) : Callback();
    auto* d = dynamic_cast<QuillmereAppDialog*>(Dialog::Create(kTemplatePath, exit, exit));
    if (!d) return nullptr;
    d->appName = app;
    d->Setup();
    return d;
}

bool QuillmereAppDialog::OpenSite(AppNames app) {
    return URLController::OpenURL(URLController::GetStoreRedirectLink(QuillmereApps::Info(app).storeEntry), true);
}

void QuillmereAppDialog::Setup() {
    const QuillmereAppInfo& info = QuillmereApps::Info(appName);
    if (appNameText) appNameText->setText(Language::Get(info.titleKey));
    if (subtitleText) subtitleText->setText(Language::Get(info.subtitleKey));
    if (appDescriptionText) appDescriptionText->setText(Language::Get(info.descriptionKey));
    if (agesText) agesText->setText(QuillmereApps::AgeText(appName));
    auto icon = engine::Resources::Load<engine::Sprite>(info.icon);
    if (iconApp) iconApp->setSprite(icon);
    if (thumbnailImage) thumbnailImage->setSprite(icon);
    redirectLinkAndroid = QuillmereApps::TrailerLink(appName);
    if (getItNowButton) {
        const AppNames app = appName;
        getItNowButton->onClick.Add([app] { OpenSite(app); });
    }
}

namespace {
GameObject* Build(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<QuillmereAppDialog>("Quillmere App Dialog", parent, {1400, 860});
    engine::Transform* panel = d->DialogTransform.get();
    GameObject* icon = GameObject::CreateUI("App Icon", panel);
    DialogTemplates::PlaceCentered(icon, {-520, 270, 220, 220});
    d->iconApp = icon->AddComponent<engine::Image>();
    d->iconApp->preserveAspect = true;
    d->appNameText = DialogTemplates::AddText(panel, "App Name", {100, 320, 1000, 90}, 60);
    d->subtitleText = DialogTemplates::AddText(panel, "Subtitle", {100, 230, 1000, 70}, 40);
    d->agesText = DialogTemplates::AddText(panel, "Ages", {-520, 120, 220, 60}, 40);
    d->appDescriptionText = DialogTemplates::AddText(panel, "Description", {-250, -150, 700, 420}, 32);
    GameObject* thumb = GameObject::CreateUI("Thumbnail", panel);
    DialogTemplates::PlaceCentered(thumb, {400, -80, 420, 420});
    d->thumbnailImage = thumb->AddComponent<engine::Image>();
    d->thumbnailImage->preserveAspect = true;
    d->thumbnailImage->raycastTarget = false;
    d->getItNowButton =
        DialogTemplates::AddButton(panel, "Get It Now Button", {400, -350, 380, 100}, "Textures/Menus/Button Play", nullptr);
    d->CancelButton = DialogTemplates::AddButton(panel, "Close Button", {640, 370, 100, 100},
                                                 "Textures/Menus/Button Exit", nullptr);
    return d->gameObject();
}
}  // namespace

void QuillmereAppDialog::RegisterTemplate() { engine::Templates::Register(kTemplatePath, &Build); }

}  // namespace tovrik
