/*
 * Gathers the showcase's registrations in one call: the dialog's template first, then the splash
 * scene and the family page.
 */
#include "online/showcase/QuillmereScenes.h"

#include "online/showcase/QuillmereAppDialog.h"
#include "online/showcase/QuillmereController.h"
#include "online/showcase/QuillmereSplashscreenController.h"

namespace tovrik {

void QuillmereScenes::Register() {
    QuillmereAppDialog::RegisterTemplate();
    QuillmereSplashscreenController::RegisterScene();
    QuillmereController::RegisterScene();
}

}  // namespace tovrik
