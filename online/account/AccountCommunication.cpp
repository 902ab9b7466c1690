/*
 * Sends account requests to a web service and turns each answer into an OperationResult plus an
 * optional typed record. The form requests run through Request, which awaits Send and parses the
 * body only when Classify left ErrorMessage empty; the JSON requests bypass Classify and try to
 * parse whatever came back. ErrorMessage doubles as a status word such as "NetworkError" or
 * "InvalidToken", which the error methods later compare literally and turn into localized text.
 * Those words must therefore stay the same in all these places.
 */
#include "online/account/AccountCommunication.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/userdata/ProtectedData.h"
#include "util/routines/WebRequestExtensions.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace tovrik {

using nlohmann::json;

namespace {

// A null or missing member keeps its empty value; a member of the wrong type throws.
void ReadText(const json& j, const char* name, std::optional<std::string>& out) {
    // find is used because operator[] on a const object must not be given a missing key. On an
    // early return the caller's default stands.
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    out = it->get<std::string>();
}
void ReadBool(const json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    out = it->get<bool>();
}
// The part shared by the portal answers; their Read overloads call it before reading their own
// members.
void ReadPortal(const json& j, PortalResponse& r) {
    ReadText(j, "error", r.error);
    ReadText(j, "errorMessage", r.errorMessage);
}

// DeserializeJson picks among these overloads by record type. A new record needs an overload here
// and an explicit instantiation further down.
void Read(const json& j, PortalResponse& r) { ReadPortal(j, r); }
void Read(const json& j, AccountLoginResponse& r) {
    ReadPortal(j, r);
    ReadText(j, "token", r.token);
    ReadBool(j, "isAdmin", r.isAdmin);
    ReadText(j, "userName", r.userName);
}
void Read(const json& j, AccountInfoResponse& r) {
    ReadPortal(j, r);
    ReadText(j, "id", r.id);
    ReadText(j, "email", r.email);
    ReadText(j, "firstName", r.firstName);
    ReadText(j, "lastName", r.lastName);
    ReadText(j, "type", r.type);
    ReadBool(j, "newsletter", r.newsletter);
    ReadBool(j, "isEmailVerified", r.isEmailVerified);
    ReadText(j, "createdAt", r.createdAt);
    ReadText(j, "updatedAt", r.updatedAt);
}
void Read(const json& j, AccountLogoutResponse& r) { ReadPortal(j, r); }
void Read(const json& j, AccountCreateResponse& r) { ReadPortal(j, r); }
void Read(const json& j, TokenErrorResponse& r) {
    ReadText(j, "code", r.code);
    ReadText(j, "description", r.description);
}
void Read(const json& j, AccountResponseErrorInfo& r) {
    // JSON keys are case-sensitive, so "apps" would not be found. A value that is not an array of
    // strings throws, which discards the whole record.
    auto it = j.find("Apps");
    if (it != j.end() && !it->is_null()) r.Apps = it->get<std::vector<std::string>>();
}

// Gives text such as "[type] 1, [newsletter] yes". A part is never empty, since it has at least
// its brackets, so a non-empty result reliably means that a comma is due.
std::string Join(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string out;
    for (const auto& [name, value] : parts) {
        if (!out.empty()) out += ", ";
        out += "[" + name + "] " + value;
    }
    return out;
}

// Turns an empty object that was sent as a string back into an object: {"a":"{}"} becomes
// {"a":{}}. It works on the raw text, so it has to run before parsing.
std::string ReplaceEmptyObjects(std::string body) {
    static const std::string from = "\"{}\"";
    for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at)) {
        body.replace(at, from.size(), "{}");
        // Steps over the two characters just written, so the search goes on behind them.
        at += 2;
    }
    return body;
}

// Counts the UTF-16 units a UTF-8 text would need. A letter such as "é" takes two bytes but counts
// 1, and a four-byte character counts 2, as a surrogate pair.
std::size_t Utf16Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // Bytes of the form 10xxxxxx continue a character whose first byte has already been
        // counted.
        if ((c & 0xC0) == 0x80) continue;
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

}  // namespace

// --- requests

engine::WebForm AccountLoginRequest::BuildPost() const {
    // These strings are the field names as sent. The code login below spells its own with
    // capitals, so neither set can be copied to the other.
    engine::WebForm form;
    form.AddField("email", email);
    form.AddField("password", password);
    form.AddField("sessionType", sessionType);
    form.AddField("productId", productId);
    form.AddField("productVersion", std::to_string(productVersion));
    form.AddField("deviceId", deviceId);
    form.AddField("languageZone", languageZone);
    form.AddField("platform", platform);
    return form;
}
// The password is left out, so printing this text does not reveal it.
std::string AccountLoginRequest::ToString() const {
    return Join({{"email", email},
                 {"sessionType", sessionType},
                 {"productId", productId},
                 {"productVersion", std::to_string(productVersion)},
                 {"deviceId", deviceId},
                 {"Platform", platform}});
}

engine::WebForm AccountLoginWithCodeRequest::BuildPost() const {
    engine::WebForm form;
    form.AddField("UserCode", UserCode);
    form.AddField("ProductId", ProductId);
    form.AddField("ProductVersion", std::to_string(ProductVersion));
    form.AddField("DeviceId", DeviceId);
    form.AddField("LanguageZone", LanguageZone);
    form.AddField("Platform", Platform);
    return form;
}
std::string AccountLoginWithCodeRequest::ToString() const {
    return Join({{"UserCode", UserCode},
                 {"ProductId", ProductId},
                 {"ProductVersion", std::to_string(ProductVersion)},
                 {"DeviceId", DeviceId},
                 {"LanguageZone", LanguageZone},
                 {"Platform", Platform}});
}

engine::WebForm AccountCreateRequest::BuildPost() const {
    engine::WebForm form;
    form.AddField("email", email);
    form.AddField("password", password);
    form.AddField("firstName", firstName);
    // Sent as an empty field instead of being dropped; the request takes no last name from its
    // caller.
    form.AddField("lastName", "");
    form.AddField("sessionType", sessionType);
    form.AddField("type", type);
    form.AddField("newsletter", newsletter);
    return form;
}
// Like the login text, this one omits the password.
std::string AccountCreateRequest::ToString() const {
    return Join({{"email", email},
                 {"firstName", firstName},
                 {"lastName", ""},
                 {"sessionType", sessionType},
                 {"type", type},
                 {"newsletter", newsletter}});
}

// --- reading

template <class T>
std::optional<T> AccountCommunication::DeserializeJson(const std::string& text) {
    // An empty body is an ordinary case and is not logged, unlike the failures below.
    if (text.empty()) return std::nullopt;
    try {
        json j = json::parse(text);
        // Text such as [] or null is valid JSON. Without this check the readers would find no
        // members in it, and an all-default record would pass for a real answer.
        if (!j.is_object()) {
            engine::Log::Exception("Account service answer is no JSON object");
            return std::nullopt;
        }
        T record{};
        // A member of the wrong type throws here and lands in the same catch as malformed JSON, so
        // a half-filled record is never returned.
        Read(j, record);
        return record;
    } catch (const json::exception& e) {
        // The message of the reader may quote the body, which can carry a session token.
        engine::Log::Exception("Account service answer could not be read (JSON error " + std::to_string(e.id) +
                               ")");
        return std::nullopt;
    }
}

// The template's body is in this file only, so other files can link against just the record types
// instantiated here.
template std::optional<PortalResponse> AccountCommunication::DeserializeJson<PortalResponse>(const std::string&);
template std::optional<AccountLoginResponse> AccountCommunication::DeserializeJson<AccountLoginResponse>(
    const std::string&);
template std::optional<AccountInfoResponse> AccountCommunication::DeserializeJson<AccountInfoResponse>(
    const std::string&);
template std::optional<AccountLogoutResponse> AccountCommunication::DeserializeJson<AccountLogoutResponse>(
    const std::string&);
template std::optional<AccountCreateResponse> AccountCommunication::DeserializeJson<AccountCreateResponse>(
    const std::string&);
template std::optional<TokenErrorResponse> AccountCommunication::DeserializeJson<TokenErrorResponse>(
    const std::string&);
template std::optional<AccountResponseErrorInfo> AccountCommunication::DeserializeJson<AccountResponseErrorInfo>(
    const std::string&);

// An object with a text member "code" counts as a token error, whatever the code says. A numeric
// "code" makes the reading fail and gives false, as does a body that is not JSON; both leave a log
// entry.
bool AccountCommunication::CheckTokenError(const std::string& responseText) {
    auto record = DeserializeJson<TokenErrorResponse>(responseText);
    return record && record->code.has_value();
}

// The order matters. Without an answer, status and body mean nothing. A token error in the body
// comes next and wins even over a success status. Known success and error statuses then both leave
// ErrorMessage empty, because the record in the body tells which error it was.
OperationResult AccountCommunication::Classify(bool gotAnswer, std::int64_t code, const std::string& body) {
    OperationResult result;
    result.Code = code;
    if (!gotAnswer)
        result.ErrorMessage = "NetworkError";
    else if (CheckTokenError(body))
        result.ErrorMessage = "InvalidToken";
    else if (CheckSuccessCode(code) || CheckErrorCode(code))
        result.ErrorMessage = "";
    else
        result.ErrorMessage = Language::Get("unknown-server-response");
    return result;
}

bool AccountCommunication::IsAllowedAddress(const std::string& url) {
    return ProtectedData::IsAllowedServiceAddress(url);
}

// --- sending

Task<AccountCommunication::RawAnswer> AccountCommunication::Send(std::string endpoint, std::string method,
                                                                 engine::WebForm form,
                                                                 std::optional<std::string> headerToken) {
    // The parameters are taken by value because this is a coroutine: its frame has to own them
    // across the co_await, when the caller's variables may be gone.
    RawAnswer answer;
    // Checked before a request object exists, so neither form nor token is sent. The caller sees
    // the same "NetworkError" as for a failed connection.
    if (!IsAllowedAddress(endpoint)) {
        engine::Log::Error("Account request refused: the address is not https: " +
                           engine::WebRequest::AddressForLog(endpoint));
        answer.result.ErrorMessage = "NetworkError";
        co_return answer;
    }
    // Any method other than "GET" is sent as a POST. A GET ignores the form.
    auto request = method == "GET" ? engine::WebRequest::Get(endpoint) : engine::WebRequest::Post(endpoint, form);
    if (headerToken) request->SetRequestHeader("Authorization", "Bearer " + *headerToken);
    // The service answers or fails; no overall time-out, only the connect one.
    request->SetTimeout(0);
    co_await WebRequestExtensions::GetAwaiter(request->SendWebRequest());

    // Other failed results still count as answers, so that an error status with a portal record in
    // its body reaches Classify.
    const bool gotAnswer = request->result() != engine::WebRequest::Result::NetworkError;
    std::string body;
    if (request->downloadHandler()) body = request->downloadHandler()->text();
    // Done before Classify, so the token check and the later parse in Request read the same text.
    answer.body = ReplaceEmptyObjects(std::move(body));
    answer.result = Classify(gotAnswer, request->responseCode(), answer.body);
    if (!gotAnswer) engine::Log::Warning("Account request to " + engine::WebRequest::AddressForLog(endpoint) +
                                        " failed: " + request->error());
    // Body, status and error text have been taken by now; the request must not be used after this.
    request->Dispose();
    co_return answer;
}

template <class T>
Task<AccountAnswer<T>> AccountCommunication::Request(std::string endpoint, std::string method,
                                                     engine::WebForm form,
                                                     std::optional<std::string> headerToken) {
    RawAnswer raw = co_await Send(std::move(endpoint), std::move(method), std::move(form), std::move(headerToken));
    AccountAnswer<T> out{raw.result, std::nullopt};
    // The record stays empty for network, token and unknown-status failures. It can also be empty
    // with no ErrorMessage, when the body is empty or unreadable, so callers have to check both
    // halves.
    if (raw.result.ErrorMessage.empty()) out.second = DeserializeJson<T>(raw.body);
    co_return out;
}

// The plain counterpart of Send: ErrorMessage is the request's own error text and the body is
// passed on unchanged, with no token check and no replacing of quoted empty objects.
Task<AccountCommunication::RawAnswer> AccountCommunication::SendJson(std::string jsonBody, std::string endpoint) {
    RawAnswer answer;
    if (!IsAllowedAddress(endpoint)) {
        engine::Log::Error("Account request refused: the address is not https: " +
                           engine::WebRequest::AddressForLog(endpoint));
        answer.result.ErrorMessage = "The address is not https";
        co_return answer;
    }
    auto request = engine::WebRequest::Post(endpoint, jsonBody, "application/json");
    request->SetTimeout(0);
    co_await WebRequestExtensions::GetAwaiter(request->SendWebRequest());
    answer.result.Code = request->responseCode();
    answer.result.ErrorMessage = request->error();
    if (request->downloadHandler()) answer.body = request->downloadHandler()->text();
    request->Dispose();
    co_return answer;
}

template <class T>
Task<AccountAnswer<T>> AccountCommunication::DoSpecialPostRequest(std::string jsonBody, std::string endpoint) {
    RawAnswer raw = co_await SendJson(std::move(jsonBody), std::move(endpoint));
    // Parsed whatever the status was, so an error record in the body is still delivered. The empty
    // body of a refused address gives no record.
    AccountAnswer<T> out{raw.result, DeserializeJson<T>(raw.body)};
    co_return out;
}

// As above, only these record types can be used from other files; the logout answer is not among
// them.
template Task<AccountAnswer<PortalResponse>> AccountCommunication::DoSpecialPostRequest<PortalResponse>(std::string,
                                                                                                        std::string);
template Task<AccountAnswer<AccountLoginResponse>>
    AccountCommunication::DoSpecialPostRequest<AccountLoginResponse>(std::string, std::string);
template Task<AccountAnswer<AccountInfoResponse>>
    AccountCommunication::DoSpecialPostRequest<AccountInfoResponse>(std::string, std::string);
template Task<AccountAnswer<AccountCreateResponse>>
    AccountCommunication::DoSpecialPostRequest<AccountCreateResponse>(std::string, std::string);

Task<AccountAnswer<AccountLoginResponse>> AccountCommunication::Login(std::string endpoint, std::string email,
                                                                      std::string password, std::string appId,
                                                                      std::int32_t appVersion,
                                                                      std::string languageZone) {
    // This is no coroutine but returns the task of Request. The local record may end here because
    // Request receives its own copy of the form. No token is passed, as the session only begins
    // with the answer.
    AccountLoginRequest request;
    request.email = std::move(email);
    request.password = std::move(password);
    request.sessionType = "APP";
    request.productId = std::move(appId);
    request.productVersion = appVersion;
    request.deviceId = EncodeDeviceId(engine::DeviceInfo::UniqueIdentifier());
    request.languageZone = std::move(languageZone);
    request.platform = GetCurrentPlatform();
    return Request<AccountLoginResponse>(std::move(endpoint), "POST", request.BuildPost(), std::nullopt);
}

Task<AccountAnswer<AccountLoginResponse>> AccountCommunication::LoginWithCode(std::string endpoint,
                                                                              std::string userCode,
                                                                              std::string appId,
                                                                              std::int32_t appVersion,
                                                                              std::string languageZone) {
    // The user code takes the place of email and password, and no session type is sent. The answer
    // has the same record type as a normal login.
    AccountLoginWithCodeRequest request;
    request.UserCode = std::move(userCode);
    request.ProductId = std::move(appId);
    request.ProductVersion = appVersion;
    request.DeviceId = EncodeDeviceId(engine::DeviceInfo::UniqueIdentifier());
    request.LanguageZone = std::move(languageZone);
    request.Platform = GetCurrentPlatform();
    return Request<AccountLoginResponse>(std::move(endpoint), "POST", request.BuildPost(), std::nullopt);
}

Task<AccountAnswer<AccountCreateResponse>> AccountCommunication::CreateAccount(std::string endpoint,
                                                                               std::string email,
                                                                               std::string password,
                                                                               std::string firstName,
                                                                               std::string newsletter) {
    // Unlike the logins, this sends no product, device or language data. The newsletter choice
    // travels as text, just as the caller gave it.
    AccountCreateRequest request;
    request.email = std::move(email);
    request.password = std::move(password);
    request.firstName = std::move(firstName);
    request.sessionType = "APP";
    request.type = "1";
    request.newsletter = std::move(newsletter);
    return Request<AccountCreateResponse>(std::move(endpoint), "POST", request.BuildPost(), std::nullopt);
}

Task<AccountAnswer<AccountInfoResponse>> AccountCommunication::GetAccountInfoFromSession(std::string endpoint,
                                                                                         std::string token) {
    // The form is empty because the bearer token alone tells the service whose account is meant.
    return Request<AccountInfoResponse>(std::move(endpoint), "GET", {}, std::move(token));
}

Task<AccountAnswer<AccountLogoutResponse>> AccountCommunication::Logout(std::string endpoint,
                                                                        std::string sessionId) {
    // The session id travels in the Authorization header, as the token does above.
    return Request<AccountLogoutResponse>(std::move(endpoint), "POST", AccountLogoutRequest{}.BuildPost(),
                                          std::move(sessionId));
}

// --- errors

std::string AccountCommunication::ErrorText(OperationResult& result, const PortalResponse* response) {
    // These two words are tested before the record, because Request returns no record with them.
    // They stay in the result unchanged, while the paths below overwrite ErrorMessage with a fixed
    // word the caller can compare.
    if (result.ErrorMessage == "InvalidToken") return Language::Get("portal-token-error");
    if (result.ErrorMessage == "NetworkError") return Language::Get("portal-network-error");
    // Covers an unknown status as well as a body that could not be read.
    if (!response) {
        result.ErrorMessage = "UnknownError";
        return Language::Get("unknown-server-response");
    }
    // Kinds without a case of their own, such as InvalidEmail, and a missing error all go to the
    // default, which shows the service's own message if there is one.
    switch (GetResultType(response->error)) {
        case ResultType::InvalidLogin:
            result.ErrorMessage = "InvalidLogin";
            return Language::Get("portal-invalid-login");
        case ResultType::TooManyLogins: {
            result.ErrorMessage = "TooManyLogins";
            std::string text = Language::Get("portal-too-many-logins");
            // Only the first "{0}" is filled in; a translation without it is used as it stands.
            if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Language::Get("app-name"));
            return text;
        }
        case ResultType::EmailAlreadyExists:
            result.ErrorMessage = "EmailAlreadyExists";
            return Language::Get("portal-email-already-exists");
        default:
            result.ErrorMessage = "UnknownError";
            return response->errorMessage ? *response->errorMessage : Language::Get("unknown-server-response");
    }
}

InformationDialog* AccountCommunication::HandleError(OperationResult& result, const PortalResponse* response,
                                                     Callback onConfirm, bool createDialog) {
    // Has to run before the log line, which prints the ErrorMessage set in here.
    std::string text = ErrorText(result, response);
    engine::Log::Warning("Account request failed: " + result.ErrorMessage + " (status " +
                         std::to_string(result.Code) + ")");
    // Without a dialog, onConfirm is dropped and never called.
    if (!createDialog) return nullptr;
    return InformationDialog::Create(text, std::nullopt, std::move(onConfirm), nullptr);
}

// An empty text means that neither of the two transport-level words was set. Unlike ErrorText,
// this leaves the result untouched.
std::string AccountCommunication::HandleOperationError(const OperationResult& result) {
    if (result.ErrorMessage == "InvalidToken") return Language::Get("portal-token-error");
    if (result.ErrorMessage == "NetworkError") return Language::Get("portal-network-error");
    return "";
}

// Ignores case, so "invalidlogin" matches InvalidLogin. A missing text and an unlisted one both
// give Unknown.
ResultType AccountCommunication::GetResultType(const std::optional<std::string>& text) {
    if (!text) return ResultType::Unknown;
    static const std::pair<const char*, ResultType> kinds[] = {
        {"Ok", ResultType::Ok},
        {"InvalidLogin", ResultType::InvalidLogin},
        {"TooManyLogins", ResultType::TooManyLogins},
        {"InvalidSession", ResultType::InvalidSession},
        {"InvalidEmail", ResultType::InvalidEmail},
        {"EmailAlreadyExists", ResultType::EmailAlreadyExists},
        {"InvalidPassword", ResultType::InvalidPassword},
    };
    auto equalNoCase = [](const std::string& a, std::string_view b) {
        // The sizes are compared first because this form of std::equal would otherwise read past
        // the end of the shorter text.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                   return std::tolower(x) == std::tolower(y);
               });
    };
    for (const auto& [name, kind] : kinds)
        if (equalNoCase(*text, name)) return kind;
    return ResultType::Unknown;
}

// Writes the first five bytes as hex, so "abcdef" gives "6162636465". The result has at most ten
// characters, fewer for a shorter id and none for an empty one.
std::string AccountCommunication::EncodeDeviceId(const std::string& deviceId) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < deviceId.size() && i < 5; ++i) {
        // Where char is signed, a byte above 127 would shift to a negative index into the digits.
        auto b = static_cast<unsigned char>(deviceId[i]);
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Decided at compile time. TARGET_OS_IPHONE is defined as 0 on a Mac, so its value has to be
// tested, not whether it exists.
std::string AccountCommunication::GetCurrentPlatform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "unknown";
#endif
}

// --- validators

bool AccountCommunicationUtils::IsValidEmail(const std::string& input) {
    // Only lower-case letters are listed and case is not ignored, so one capital makes the text
    // fail. Each domain label has 1 to 63 characters (1 + 61 + 1) with no hyphen at either end,
    // and a domain without a dot is accepted. Being static, the pattern is compiled once.
    static const std::regex pattern(
        R"(^[a-z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*$)");
    return std::regex_match(input, pattern);
}

// Needs an ASCII capital, a small letter and a digit, and 6 to 49 UTF-16 units: "Abc123" passes,
// "Abc12" is one short. Accented letters count towards the length but not as capitals or small
// letters.
bool AccountCommunicationUtils::IsValidPassword(const std::string& input) {
    static const std::regex upper("[A-Z]+"), lower("[a-z]+"), digit("[0-9]+");
    const std::size_t length = Utf16Length(input);
    return std::regex_search(input, upper) && std::regex_search(input, lower) && std::regex_search(input, digit) &&
           length >= 6 && length <= 49;
}

bool AccountCommunicationUtils::IsValidFirstName(const std::optional<std::string>& input) {
    if (!input || input->empty()) return false;
    // Catches names made only of tabs or line breaks, which the search for a space below would let
    // through.
    if (std::all_of(input->begin(), input->end(), [](unsigned char c) { return std::isspace(c); })) return false;
    // A single space anywhere is refused, so "A B" fails, and so does a name with a space at its
    // end.
    return input->find(' ') == std::string::npos;
}

}  // namespace tovrik
