#pragma once
// The app's version number and its display form (35607 reads v3.56.07).
#include <cstdint>
#include <string>

namespace tovrik {

class Version {
public:
    static constexpr int32_t AsInt = 35607;
    // "v" and the display form of AsInt.
    static std::string AsString();
    // Major, two-digit minor, two-digit patch: 30001 gives "3.00.01".
    static std::string GetVersionAsString(int32_t version);
};

// A version number set as data.
struct SerializableGameVersion {
    int32_t Value = 0;
};

}  // namespace tovrik
