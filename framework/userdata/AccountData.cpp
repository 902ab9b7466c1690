/*
 * Moves the account record between logged in, refreshed and logged out; setting or dropping the
 * session token is what changes the login state, while login and refresh both stamp the validation
 * time.
 */
#include "framework/userdata/AccountData.h"

namespace tovrik {

void AccountData::SetData(const std::string& email, const std::string& token) {
    loginId = email;
    sessionId = token;
    userName = email;
    dateOfLastSessionValidation = Clock::now();
    isEmailVerified = false;
}

void AccountData::UpdateData(const std::optional<std::string>& newUserName, bool emailVerified) {
    userName = newUserName;
    isEmailVerified = emailVerified;
    dateOfLastSessionValidation = Clock::now();
}

void AccountData::ClearData() {
    loginId.reset();
    sessionId.reset();
    userName.reset();
    isEmailVerified = false;
}

}  // namespace tovrik
