#pragma once
namespace tovrik::AppUtils {

// Asks the platform to quit the app after the current frame.
void ExitApplication();

}  // namespace tovrik::AppUtils
