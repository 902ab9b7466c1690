#pragma once
// Settings kept out of plain sight: the scramble keys of the stored files and the addresses of
// the content store and the account service. The values below are the defaults; a template may
// set others, and the player's settings file (SettingsFilePath) may point the game at another
// content store. Without a component the getters answer with the defaults.
#include <string>

#include "engine/core/Component.h"

namespace tovrik {

class ProtectedData : public engine::Component {
public:
    std::string UserdataXorKey = "Tovrik-Userdata-4f1c9a";
    std::string ScoresXorKey = "Tovrik-Scores-b37e52";
    std::string DLCBlobLink = "https://content.tovrik.example/packs/";
    std::string DLCBlobDevLink = "https://content-dev.tovrik.example/packs/";
    std::string DLCBlobUWPUpdatedLink = "https://content.tovrik.example/packs-win/";
    std::string DLCBlobParameters;
    std::string DLCBlobDevParameters;
    std::string DLCBlobUWPUpdatedParameters;
    bool UseDlcDev = false;
    std::string accountWebServicesBaseUrl = "https://accounts.tovrik.example";
    // The login panel's developer credentials: they unlock without asking the service.
    std::string developerLogin = "hutpi@lornq";
    std::string developerPassword = "vebdo";

    static constexpr const char* Endpoint_Login = "/auth/login";
    static constexpr const char* Endpoint_Logout = "/auth/logout";
    static constexpr const char* Endpoint_GetAccountInfoFromSession = "/api/user/userData";
    static constexpr const char* Endpoint_CreateAccount = "/auth/signup";
    static constexpr const char* Endpoint_LoginWithCode = "";
    static constexpr const char* Endpoint_GetSessionInfo = "/api/user/session";
    static constexpr const char* Endpoint_CheckAssociation = "api/user/checkAssociation/";

    // In the storage folder: a JSON object whose members "DLCBlobLink" and "DLCBlobParameters"
    // replace the content store's address and query parameters.
    static constexpr const char* SettingsFilePath = "settings.json";

    static ProtectedData* instance() { return instance_.get(); }

    static std::string GetUserdataXorKey();
    static std::string GetScoresXorKey();
    static std::string GetDLCBlobLink();
    // Scheme and host (and port) of the maker's storage service, where the packs lie.
    static std::string GetStorageServiceAddress();
    static std::string GetDLCBlobParameters();
    static bool IsUWP();
    static std::string GetAccountWebServicesBaseUrl();
    static std::string GetDeveloperLogin();
    static std::string GetDeveloperPassword();

    // https anywhere; plain http only to this machine (127.0.0.1, localhost, [::1]).
    static bool IsAllowedServiceAddress(const std::string& url);
    // Applies the settings file to this component's values; a bad file or value is logged
    // and leaves the values as they were.
    void ApplySettingsFile();

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    static const ProtectedData& Current();
    static inline engine::Ref<ProtectedData> instance_;
};

}  // namespace tovrik
