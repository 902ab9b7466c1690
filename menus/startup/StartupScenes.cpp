/*
 * Gathers the start-up's registrations in one call, templates first and then scenes; it must run
 * before any of these dialogs or scenes is asked for.
 */
#include "menus/startup/StartupScenes.h"

#include "menus/startup/AppStartup.h"
#include "menus/startup/ApplicationInitializer.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/startup/LogosSceneController.h"
#include "menus/startup/PrivacyPolicyUpdater.h"

namespace tovrik {

void StartupScenes::Register() {
    ApplicationInitializer::RegisterTemplates();
    LanguageChooserDialog::RegisterTemplates();
    PrivacyPolicyDialog::RegisterTemplate();
    AppStartup::RegisterScene();
    LogosSceneController::RegisterScene();
}

}  // namespace tovrik
