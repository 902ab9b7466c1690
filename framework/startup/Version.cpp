#include "framework/startup/Version.h"

#include <cstdlib>

namespace tovrik {
namespace {
// Two digits at least, the sign ahead of the padding, as a "00" format does.
std::string TwoDigits(int value) {
    std::string digits = std::to_string(std::abs(value));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}
}  // namespace

std::string Version::AsString() { return "v" + GetVersionAsString(AsInt); }

std::string Version::GetVersionAsString(int32_t version) {
    // Integer division truncates toward zero, as does %.
    return std::to_string(version / 10000) + "." + TwoDigits((version / 100) % 100) + "." + TwoDigits(version % 100);
}

}  // namespace tovrik
