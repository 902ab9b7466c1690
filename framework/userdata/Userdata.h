#pragma once
// The app-wide user-data store: the app version that last wrote it and the login account.
// Stored scrambled in "Internal/userdata": indented JSON, XOR-scrambled over UTF-16 code units
// under the store key, written as UTF-8 with a byte-order mark, whole or not at all, readable
// by its owner only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "framework/userdata/AccountData.h"

namespace tovrik {

class Userdata {
public:
    static constexpr const char* FilePath = "Internal/userdata";
    // The shift ImproveString gives the key, alike for reading and writing.
    static constexpr int KeyShift = 3;

    int appVersion;
    AccountData account;

    Userdata();

    // The key provider; by default the protected settings' user-data key.
    static inline std::function<std::string()> GetXorKey;

    static Userdata* instance() { return instance_.get(); }
    // The installed store's account record; installs the defaults first when none is installed.
    static AccountData& Account();

    static engine::Event<> OnUserdataLoaded;
    static engine::Event<> OnUserdataSaved;

    // True when the stored file was read and installed. A file that does not parse is logged
    // and moved aside (never overwritten unseen); the caller then installs the defaults.
    static bool Load();
    // A new store with an empty account; writes nothing.
    static void LoadDefault();
    // Writes the installed store; false with a log line when that failed.
    static bool Save();

    // The file's text for a store, and a store from a file's text (throws on damage).
    static std::string Serialize(const Userdata& data);
    static std::unique_ptr<Userdata> Parse(const std::string& json, bool& accountWasNull);

    // Drops the installed store (tests).
    static void Reset();

private:
    static std::u16string StoreKey();
    static void SetAside();
    static inline std::unique_ptr<Userdata> instance_;
};

}  // namespace tovrik
