/*
 * Gates web addresses before they reach the browser and builds store redirect links from short app
 * names. OpenURL asks Browser::IsAllowed first, then either opens the page at once or hands a
 * question and a callback to ConfirmationHook. The link overload that takes an app turns it into a
 * name and passes that to the overload that takes text.
 */
#include "framework/widgets/URLController.h"

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "framework/localization/Language.h"

namespace tovrik {

bool URLController::OpenURL(const std::string& url, bool askForPermission) {
    // Refused before the player is asked: confirming must never be able to open anything else.
    if (!engine::Browser::IsAllowed(url)) {
        engine::Log::Error("URLController: refusing to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (!askForPermission) return engine::Browser::OpenURL(url);
    // The lambda holds its own copy of the address, because the dialog may run it after this call
    // has returned and the caller's string is gone.
    auto open = [url] { engine::Browser::OpenURL(url); };
    // The player must be asked: without a way to ask, nothing opens.
    if (!ConfirmationHook) {
        engine::Log::Error("URLController: no confirmation dialog is installed; the page is not opened");
        return false;
    }
    ConfirmationHook(Language::Get("open-url"), Language::Get("ok"), Language::Get("cancel"), open);
    // True here means that the question was handed over, not that the page was opened.
    return true;
}

std::string URLController::GetAppLinkName(APP_NAME app) {
    switch (app) {
        case APP_NAME::DUNVESK: return "dunvesk";
        case APP_NAME::MIRELTA: return "mirelta";
        case APP_NAME::PANDOLO: return "pandolo";
        case APP_NAME::YABLIN: return "yablin";
        case APP_NAME::TOVRIK: return "tovrik";
        case APP_NAME::GORVATH: return "gorvath";
        // TRUNOVA has no case of its own, so it lands here together with any value outside the
        // enum.
        default: return "trunova";
    }
}

std::string URLController::GetStoreRedirectLink(APP_NAME app) { return GetStoreRedirectLink(GetAppLinkName(app)); }

std::string URLController::GetStoreRedirectLink(const std::string& linkName) {
    return "https://" + linkName + "." + kStoreRedirectDomain + "/download";
}

}  // namespace tovrik
