#pragma once
// The client of the account web service. It keeps no state: the caller stores what a login
// gives. Passwords and session tokens are never written to the log.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/WebForm.h"
#include "util/routines/Task.h"

namespace tovrik {

class InformationDialog;

// The outcome of one request. Callers judge success by Code (200..299) alone.
class OperationResult {
public:
    std::string ErrorMessage;
    std::int64_t Code = 0;
};

enum class ResultType { Ok, InvalidLogin, TooManyLogins, InvalidSession, InvalidEmail, EmailAlreadyExists, InvalidPassword, Unknown };

struct PortalResponse {
    std::optional<std::string> error;
    std::optional<std::string> errorMessage;
    virtual ~PortalResponse() = default;
};

struct AccountLoginResponse : PortalResponse {
    std::optional<std::string> token;
    bool isAdmin = false;
    std::optional<std::string> userName;
};

struct AccountInfoResponse : PortalResponse {
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> type;
    bool newsletter = false;
    bool isEmailVerified = false;
    // ISO 8601 as the service sends them.
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
};

struct AccountLogoutResponse : PortalResponse {};
struct AccountCreateResponse : PortalResponse {};

struct TokenErrorResponse {
    std::optional<std::string> code;
    std::optional<std::string> description;
};

struct AccountResponseErrorInfo {
    std::vector<std::string> Apps;
};

class IRequest {
public:
    virtual ~IRequest() = default;
    virtual engine::WebForm BuildPost() const = 0;
};

struct AccountLoginRequest : IRequest {
    std::string email, password, sessionType, productId;
    std::int32_t productVersion = 0;
    std::string deviceId, languageZone, platform;
    engine::WebForm BuildPost() const override;
    // Diagnostics: leaves the password out.
    std::string ToString() const;
};

struct AccountLoginWithCodeRequest : IRequest {
    std::string UserCode, ProductId;
    std::int32_t ProductVersion = 0;
    std::string DeviceId, LanguageZone, Platform;
    engine::WebForm BuildPost() const override;
    std::string ToString() const;
};

struct AccountCreateRequest : IRequest {
    std::string email, password, firstName, sessionType, type, newsletter;
    engine::WebForm BuildPost() const override;
    std::string ToString() const;
};

struct AccountLogoutRequest : IRequest {
    engine::WebForm BuildPost() const override { return {}; }
};

template <class T>
using AccountAnswer = std::pair<OperationResult, std::optional<T>>;

class AccountCommunication {
public:
    using Callback = std::function<void()>;

    static Task<AccountAnswer<AccountLoginResponse>> Login(std::string endpoint, std::string email,
                                                           std::string password, std::string appId,
                                                           std::int32_t appVersion, std::string languageZone);
    static Task<AccountAnswer<AccountLoginResponse>> LoginWithCode(std::string endpoint, std::string userCode,
                                                                   std::string appId, std::int32_t appVersion,
                                                                   std::string languageZone);
    static Task<AccountAnswer<AccountCreateResponse>> CreateAccount(std::string endpoint, std::string email,
                                                                    std::string password, std::string firstName,
                                                                    std::string newsletter);
    static Task<AccountAnswer<AccountInfoResponse>> GetAccountInfoFromSession(std::string endpoint,
                                                                              std::string token);
    static Task<AccountAnswer<AccountLogoutResponse>> Logout(std::string endpoint, std::string sessionId);

    // A raw JSON post (no token): Code is the status, ErrorMessage the request's own error text
    // (empty when there is none), and the body is read into T as it came.
    template <class T>
    static Task<AccountAnswer<T>> DoSpecialPostRequest(std::string jsonBody, std::string endpoint);

    // The opened dialog, or null without createDialog. response may be null.
    static InformationDialog* HandleError(OperationResult& result, const PortalResponse* response,
                                          Callback onConfirm, bool createDialog);
    static std::string HandleOperationError(const OperationResult& result);
    // The text HandleError shows (and the kind it writes into result).
    static std::string ErrorText(OperationResult& result, const PortalResponse* response);

    static bool CheckNetworkError(const OperationResult& result) { return result.ErrorMessage == "NetworkError"; }
    static bool CheckTokenError(const OperationResult& result) { return result.ErrorMessage == "InvalidToken"; }
    static bool CheckTokenError(const std::string& responseText);
    static bool CheckSuccessCode(std::int64_t code) { return code >= 200 && code < 300; }
    static bool CheckErrorCode(std::int64_t code) { return code >= 400 && code < 600; }

    static ResultType GetResultType(const std::optional<std::string>& text);
    static std::string EncodeDeviceId(const std::string& deviceId);
    static std::string GetCurrentPlatform();

    // Nothing for an empty body or one that does not read as T (logged without its content).
    template <class T>
    static std::optional<T> DeserializeJson(const std::string& json);

    // https only; plain http is let through to this machine (tests, local tools).
    static bool IsAllowedAddress(const std::string& url);

    // The classification of a finished request, from its outcome and its (replaced) body.
    static OperationResult Classify(bool gotAnswer, std::int64_t code, const std::string& body);

private:
    struct RawAnswer {
        OperationResult result;
        std::string body;
    };
    static Task<RawAnswer> Send(std::string endpoint, std::string method, engine::WebForm form,
                                std::optional<std::string> headerToken);
    static Task<RawAnswer> SendJson(std::string jsonBody, std::string endpoint);
    template <class T>
    static Task<AccountAnswer<T>> Request(std::string endpoint, std::string method, engine::WebForm form,
                                          std::optional<std::string> headerToken);
};

class AccountCommunicationUtils {
public:
    static bool IsValidEmail(const std::string& input);
    static bool IsValidPassword(const std::string& input);
    static bool IsValidFirstName(const std::optional<std::string>& input);
};

}  // namespace tovrik
