#include "menus/startup/StartupScenes.h"

#include "framework/dialogs/DialogKinds.h"
#include "menus/startup/AppStartup.h"
#include "menus/startup/ApplicationInitializer.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/startup/LogosSceneController.h"
#include "menus/startup/PrivacyPolicyUpdater.h"
#include "music/packs/DlcUpdater.h"

namespace tovrik {

void StartupScenes::Register() {
    ApplicationInitializer::RegisterTemplates();
    LanguageChooserDialog::RegisterTemplates();
    PrivacyPolicyDialog::RegisterTemplate();
    DlcUpdater::ShowConfirmation = [](const std::string& text, std::function<void()> onConfirm,
                                      std::function<void()> onCancel) {
        ConfirmationDialog::Create(text, std::move(onConfirm), std::move(onCancel));
    };
    AppStartup::RegisterScene();
    LogosSceneController::RegisterScene();
}

}  // namespace tovrik
