/*
 * Reports the splash screen as finished unless an override says otherwise; passing nullopt
 * restores that default.
 */
#include "engine/platform/SplashScreen.h"

namespace engine {
namespace {
std::optional<bool>& Override() {
    static std::optional<bool> finished;
    return finished;
}
}  // namespace

bool SplashScreen::isFinished() { return Override().value_or(true); }
void SplashScreen::SetFinishedOverride(std::optional<bool> finished) { Override() = finished; }

}  // namespace engine
