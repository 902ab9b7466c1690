/*
 * Works unit by unit, so a result is as long as its input.
 */
#include "framework/userdata/Obfuscation.h"

#include <stdexcept>

namespace tovrik {

std::u16string Obfuscation::Xor(std::u16string_view data, std::u16string_view key) {
    if (data.empty()) return {};
    if (key.empty()) throw std::invalid_argument("The scramble key is empty");
    std::u16string out(data.size(), u'\0');
    for (size_t i = 0; i < data.size(); ++i) out[i] = static_cast<char16_t>(data[i] ^ key[i % key.size()]);
    return out;
}

std::u16string Obfuscation::ImproveString(std::u16string_view text, int shift) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        long a = static_cast<long>(text[i]) + shift;
        // One correction is enough while the shift stays within 65535 either way; with shift 3,
        // unit 65534 gives 65537 and wraps to 2.
        if (a >= 65536) a -= 65535;
        else if (a < 0) a += 65535;
        out[i] = static_cast<char16_t>(a);
    }
    return out;
}

}  // namespace tovrik
