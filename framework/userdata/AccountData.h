#pragma once
// The login account record. Logged in exactly while a session token is stored.
#include <chrono>
#include <optional>
#include <string>

namespace tovrik {

class AccountData {
public:
    using Clock = std::chrono::system_clock;

    std::optional<std::string> loginId;
    // The session token: never write it to the log.
    std::optional<std::string> sessionId;
    bool isEmailVerified = false;
    std::optional<std::string> userName;
    // Not stored: the zero time after a restart until the next login or refresh.
    Clock::time_point dateOfLastSessionValidation{};

    bool IsLoggedIn() const { return sessionId.has_value(); }
    bool HasData() const { return IsLoggedIn(); }
    bool IsEmailVerified() const { return isEmailVerified; }
    std::optional<std::string> GetUserName() const { return IsLoggedIn() ? userName : std::nullopt; }
    std::optional<std::string> GetLoginId() const { return IsLoggedIn() ? loginId : std::nullopt; }
    const std::optional<std::string>& GetSessionId() const { return sessionId; }
    std::optional<Clock::time_point> GetDateOfLastSessionValidation() const {
        if (!IsLoggedIn()) return std::nullopt;
        return dateOfLastSessionValidation;
    }

    // After a login.
    void SetData(const std::string& email, const std::string& token);
    // After an account refresh.
    void UpdateData(const std::optional<std::string>& newUserName, bool emailVerified);
    // After a logout or a refused session.
    void ClearData();
};

}  // namespace tovrik
