#pragma once
// UTF-8 and UTF-16 conversions for the scrambled files. Scrambling works on UTF-16 code units
// and can leave a surrogate without its partner; such a unit is written as its own three-byte
// sequence (as WTF-8 does) so that the file reads back exactly.
#include <optional>
#include <string>
#include <string_view>

namespace tovrik::utf16 {

// Strict UTF-8 in; with allowLoneSurrogates, three-byte surrogate sequences are accepted too.
// Nothing for a malformed sequence.
std::optional<std::u16string> FromUtf8(std::string_view text, bool allowLoneSurrogates = false);
// Pairs become four-byte sequences, lone surrogates three-byte ones.
std::string ToUtf8(std::u16string_view text);
bool HasLoneSurrogate(std::u16string_view text);

}  // namespace tovrik::utf16
