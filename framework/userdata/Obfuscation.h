#pragma once
// The string scrambler of the stored files: a repeating-key XOR over UTF-16 code units.
// It keeps casual readers out of the files; it is not encryption.
#include <string>
#include <string_view>

namespace tovrik {

class Obfuscation {
public:
    // Unit i of the result is data[i] ^ key[i % key.size()]; applying it twice gives the data
    // back. An empty key with non-empty data throws std::invalid_argument.
    static std::u16string Xor(std::u16string_view data, std::u16string_view key);
    // Shifts every unit; the wrap is by 65535 (one below 0 gives 65534, one above 65535 gives 1).
    static std::u16string ImproveString(std::u16string_view text, int shift);
};

}  // namespace tovrik
