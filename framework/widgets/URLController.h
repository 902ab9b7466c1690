#pragma once
// Opening web addresses (directly or after the player confirms), the store redirect links of
// the maker's apps and the maker's fixed pages. Only http and https addresses are opened.
#include <functional>
#include <string>

namespace tovrik {

class URLController {
public:
    enum class APP_NAME : int { TRUNOVA = 0, DUNVESK = 1, MIRELTA = 2, PANDOLO = 3, YABLIN = 4, TOVRIK = 5, GORVATH = 6 };

    static inline const std::string CorvalenWebsite = "https://www.corvalen.com/";
    static inline const std::string CorvalenQuillmere = "https://www.corvalen.com/trynow";
    static inline const std::string ResetPassword = "https://accounts.corvalen.com/requestReset";
    static inline const std::string PrivacyPolicy = "https://www.corvalen.com/privacy";
    static inline const std::string TermsOfUse = "https://www.corvalen.com/termsofuse";

    // Asks the player: question, confirm label, cancel label, and what to run on confirm.
    // The dialog code sets it; without it an address that needs asking is refused.
    using Confirmation = std::function<void(const std::string& question, const std::string& confirmLabel,
                                            const std::string& cancelLabel, std::function<void()> onConfirm)>;
    static inline Confirmation ConfirmationHook;

    // False (with an error line) for anything but an http or https address, and when the player
    // should be asked but no confirmation dialog is installed.
    static bool OpenURL(const std::string& url, bool askForPermission);

    static std::string GetAppLinkName(APP_NAME app);
    static std::string GetStoreRedirectLink(APP_NAME app);
    static std::string GetStoreRedirectLink(const std::string& linkName);

    static constexpr const char* kStoreRedirectDomain = "go.corvalen.com";
};

}  // namespace tovrik
