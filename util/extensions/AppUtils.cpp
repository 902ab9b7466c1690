/*
 * Passes a quit request straight on to the engine's application layer.
 */
#include "util/extensions/AppUtils.h"

#include "engine/platform/Application.h"

namespace tovrik::AppUtils {

void ExitApplication() { engine::Application::Quit(); }

}  // namespace tovrik::AppUtils
