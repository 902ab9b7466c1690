/*
 * Converts between UTF-8 and UTF-16 by way of code points. FromUtf8 gives up at the first bad
 * sequence, while ToUtf8 accepts any units. What ToUtf8 writes therefore reads back unit for unit,
 * provided FromUtf8 is told to allow lone surrogates.
 */
#include "framework/userdata/Utf16.h"

#include <cstdint>

namespace tovrik::utf16 {
namespace {
bool IsHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The first byte shows the length of the sequence and each later byte carries six bits: 0x20AC
// becomes E2 82 AC. Surrogate values are written like any other three-byte value.
void Put(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::optional<std::u16string> FromUtf8(std::string_view text, bool allowLoneSurrogates) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    // Gives the six payload bits of the byte k places on, or -1 if the text ends first or the byte
    // is not a continuation byte. A sequence cut off at the end is thus refused without reading
    // past it.
    auto cont = [&](size_t k) -> int {
        if (i + k >= n) return -1;
        auto b = static_cast<uint8_t>(text[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    while (i < n) {
        auto b0 = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        size_t len;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            // Lead bytes C0 and C1 do not get here: they could only spell values below 0x80 in two
            // bytes.
            int c1 = cont(1);
            if (c1 < 0) return std::nullopt;
            cp = ((b0 & 0x1Fu) << 6) | static_cast<uint32_t>(c1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            int c1 = cont(1), c2 = cont(2);
            if (c1 < 0 || c2 < 0) return std::nullopt;
            cp = ((b0 & 0x0Fu) << 12) | (static_cast<uint32_t>(c1) << 6) | static_cast<uint32_t>(c2);
            // Refuses values spelled longer than needed, such as E0 80 80 for 0.
            if (cp < 0x800) return std::nullopt;
            if ((IsHigh(cp) || IsLow(cp)) && !allowLoneSurrogates) return std::nullopt;
            len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            int c1 = cont(1), c2 = cont(2), c3 = cont(3);
            if (c1 < 0 || c2 < 0 || c3 < 0) return std::nullopt;
            cp = ((b0 & 0x07u) << 18) | (static_cast<uint32_t>(c1) << 12) | (static_cast<uint32_t>(c2) << 6) |
                 static_cast<uint32_t>(c3);
            // F0 80 80 80 is too long a spelling, and F4 90 80 80 would give 0x110000, one past
            // the last code point.
            if (cp < 0x10000 || cp > 0x10FFFF) return std::nullopt;
            len = 4;
        } else {
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            // The remaining 20 bits are split into ten for each half: 0x1F600 leaves 0xF600 and
            // becomes D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            Put(out, cp);
            // The low half was written with its partner and must not be written again.
            ++i;
        } else {
            Put(out, u);
        }
    }
    return out;
}

bool HasLoneSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = text[i];
        if (IsHigh(u)) {
            if (i + 1 < text.size() && IsLow(text[i + 1])) {
                ++i;
                continue;
            }
            return true;
        }
        // Low halves of proper pairs were skipped above, so one met here has no partner.
        if (IsLow(u)) return true;
    }
    return false;
}

}  // namespace tovrik::utf16
