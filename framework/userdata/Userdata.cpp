/*
 * Loads, holds and saves the one installed user-data store. Save turns it into JSON, then UTF-16,
 * XORs that with the shifted key and writes the result as UTF-8. Load takes the same steps
 * backwards and installs the new store only after they all succeeded, so a failed load leaves an
 * earlier store as it was. Listeners are called once the load or save is complete.
 */
#include "framework/userdata/Userdata.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "framework/startup/Version.h"
#include "framework/userdata/Obfuscation.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Utf16.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;
using Json = nlohmann::ordered_json;

engine::Event<> Userdata::OnUserdataLoaded;
engine::Event<> Userdata::OnUserdataSaved;

namespace {

// Damage that is safe to report: never the file's content (it may hold the session token).
struct DamagedFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json NullableString(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

// Missing and null both read as no value, while a wrong type counts as damage. The message names
// the member but not its value, since it ends up in the log.
std::optional<std::string> ReadNullableString(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw DamagedFile(std::string("\"") + name + "\" is not a text");
    return it->get<std::string>();
}

// Keeps a failing listener from turning a finished load or save into a failure: the exception is
// logged and the caller still returns true.
void RaiseSafely(const engine::Event<>& event, const char* name) {
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        Log::Exception(std::string("A listener of ") + name + " failed: " + e.what());
    }
}

}  // namespace

Userdata::Userdata() : appVersion(Version::AsInt) {}

// The reference points into the installed store, so it must not be kept across a successful Load,
// a LoadDefault or a Reset, which destroy that store.
AccountData& Userdata::Account() {
    if (!instance_) {
        Log::Warning("The user-data store was used before it was loaded; the defaults are installed");
        LoadDefault();
    }
    return instance_->account;
}

std::u16string Userdata::StoreKey() {
    // A provider in GetXorKey takes the place of the settings' key. It has to give the same key
    // for loading as for saving, or the file does not unscramble to the text that was saved.
    std::string key = GetXorKey ? GetXorKey() : ProtectedData::GetUserdataXorKey();
    auto units = utf16::FromUtf8(key);
    if (!units) throw std::invalid_argument("The scramble key is not valid UTF-8");
    return Obfuscation::ImproveString(*units, KeyShift);
}

std::string Userdata::Serialize(const Userdata& data) {
    // The ordered JSON type writes the members in the order they are added here.
    Json account = Json::object();
    account["LoginId"] = NullableString(data.account.loginId);
    account["SessionId"] = NullableString(data.account.sessionId);
    account["IsEmailVerified"] = data.account.isEmailVerified;
    account["UserName"] = NullableString(data.account.userName);
    Json root = Json::object();
    root["AppVersion"] = data.appVersion;
    root["Account"] = std::move(account);
    return root.dump(2);
}

std::unique_ptr<Userdata> Userdata::Parse(const std::string& text, bool& accountWasNull) {
    accountWasNull = false;
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Only the byte position is passed on, because the library's own message quotes text near
        // the error.
        throw DamagedFile("malformed JSON at byte " + std::to_string(e.byte));
    }
    // A bare null is not damage: Load returns false on the null pointer and leaves the file where
    // it is.
    if (root.is_null()) return nullptr;
    if (!root.is_object()) throw DamagedFile("the text is not a JSON object");
    auto version = root.find("AppVersion");
    if (version == root.end()) throw DamagedFile("\"AppVersion\" is missing");
    // A number such as 3.5 is refused rather than cut to 3.
    if (!version->is_number_integer()) throw DamagedFile("\"AppVersion\" is not an integer");
    // Members the file lacks keep the values of a new store.
    auto data = std::make_unique<Userdata>();
    data->appVersion = version->get<int>();
    auto account = root.find("Account");
    if (account != root.end()) {
        if (account->is_null()) {
            // A null account gives the same empty record as an absent one, but is reported to the
            // caller.
            accountWasNull = true;
        } else {
            if (!account->is_object()) throw DamagedFile("\"Account\" is not an object");
            AccountData& a = data->account;
            a.loginId = ReadNullableString(*account, "LoginId");
            a.sessionId = ReadNullableString(*account, "SessionId");
            a.userName = ReadNullableString(*account, "UserName");
            auto verified = account->find("IsEmailVerified");
            if (verified != account->end() && !verified->is_null()) {
                if (!verified->is_boolean()) throw DamagedFile("\"IsEmailVerified\" is not true or false");
                a.isEmailVerified = verified->get<bool>();
            }
        }
    }
    return data;
}

void Userdata::SetAside() {
    std::string base = std::string(FilePath) + ".damaged";
    std::string target = base;
    // Earlier damaged copies are stepped over: with ".damaged" and ".damaged-2" present, the next
    // is ".damaged-3". The numbering ends at 999.
    for (int n = 2; FileAccess::Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (FileAccess::Move(FilePath, target))
        Log::Warning(std::string("The damaged user-data file was kept as \"") + target + "\"");
    else
        Log::Error("The damaged user-data file could not be set aside; it stays until the next save");
}

bool Userdata::Load() {
    if (!FileAccess::Exists(FilePath)) return false;
    std::u16string key;
    try {
        key = StoreKey();
        // A bad key says nothing about the file, so it is handled before the file is read. Left to
        // Xor, an empty key would throw inside the block below and get an intact file set aside.
        if (key.empty()) throw std::invalid_argument("the scramble key is empty");
    } catch (const std::exception& e) {
        Log::Error(std::string("The user-data store cannot be read: ") + e.what());
        return false;
    }
    auto raw = FileAccess::ReadAllText(FilePath);
    if (!raw) return false;
    std::unique_ptr<Userdata> data;
    bool accountWasNull = false;
    try {
        // Scrambling can split surrogate pairs, so lone halves are accepted at this stage.
        auto scrambled = utf16::FromUtf8(*raw, true);
        if (!scrambled) throw DamagedFile("the file is not UTF-8");
        std::u16string plain = Obfuscation::Xor(*scrambled, key);
        // Save converts its JSON strictly and so never scrambles a lone surrogate; finding one
        // here means damage or another key.
        if (utf16::HasLoneSurrogate(plain)) throw DamagedFile("the unscrambled text is not valid");
        std::string json = utf16::ToUtf8(plain);
        // A blank text is not treated as damage, so the file is not set aside.
        if (json.find_first_not_of(" \t\r\n") == std::string::npos) {
            Log::Info("The user-data file is empty; the defaults are used");
            return false;
        }
        data = Parse(json, accountWasNull);
    } catch (const std::exception& e) {
        Log::Exception(std::string("The user-data store could not be read (") + e.what() + "); the defaults are used");
        SetAside();
        return false;
    }
    if (!data) return false;
    instance_ = std::move(data);
    if (accountWasNull)
        Log::Info("========================================= NULL ACCOUNT ================================");
    // The stored number gives way to the running version before the listeners are called, so they
    // cannot read the old one from the store; the next save writes the new one.
    instance_->appVersion = Version::AsInt;
    RaiseSafely(OnUserdataLoaded, "OnUserdataLoaded");
    return true;
}

void Userdata::LoadDefault() {
    // Replaces any installed store and, unlike Load, raises no event.
    instance_ = std::make_unique<Userdata>();
    instance_->appVersion = Version::AsInt;
}

bool Userdata::Save() {
    if (!instance_) {
        Log::Error("The user-data store cannot be saved: none is loaded");
        return false;
    }
    try {
        std::string json;
        try {
            json = Serialize(*instance_);
        } catch (const nlohmann::json::exception&) {
            // Dumping throws on text that is not UTF-8; a fixed message replaces the library's
            // wording in the log.
            throw std::runtime_error("the account record holds text that is not UTF-8");
        }
        auto plain = utf16::FromUtf8(json);
        if (!plain) throw std::runtime_error("the account record holds text that is not UTF-8");
        // The JSON is never empty, so an empty key makes Xor throw and the save ends before the
        // file is touched.
        std::u16string scrambled = Obfuscation::Xor(*plain, StoreKey());
        if (!FileAccess::CreateDirectory("Internal")) throw std::runtime_error("the folder \"Internal\" cannot be made");
        if (!FileAccess::WriteAllText(FilePath, utf16::ToUtf8(scrambled), true, true))
            throw std::runtime_error("the file could not be written");
    } catch (const std::exception& e) {
        Log::Exception(std::string("The user-data store could not be saved: ") + e.what());
        return false;
    }
    RaiseSafely(OnUserdataSaved, "OnUserdataSaved");
    return true;
}

void Userdata::Reset() { instance_.reset(); }

}  // namespace tovrik
