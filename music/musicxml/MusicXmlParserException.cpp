/*
 * Turns a message key and its arguments into the finished error text for both exception families:
 * look up the pattern, fill its placeholders, append the import notice.
 */
#include "music/musicxml/MusicXmlParserException.h"

#include "framework/localization/Language.h"

namespace tovrik::MusicXml {

// One pass from left to right, so braces inside an inserted argument are not expanded again. With
// three arguments, {5} stays in the text as written.
std::string MusicXMLParserException::Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Tested before placeholders, so "{{0}}" gives "{0}" and not an argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                std::string digits = pattern.substr(i + 1, close - i - 1);
                // One to three digits reach std::stoul, so it cannot throw.
                if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 4) {
                    size_t n = std::stoul(digits);
                    if (n < args.size()) {
                        out += args[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += c;
    }
    return out;
}

// The base is built before key_, so key is read before it is moved.
MusicXmlReadError::MusicXmlReadError(std::string key, const std::vector<std::string>& args)
    : std::runtime_error(MusicXMLParserException::BuildMessage(key, args)), key_(std::move(key)) {}

std::string MusicXMLParserException::BuildMessage(const std::string& key, const std::vector<std::string>& args) {
    return Format(Language::Get(key), args) + " " + Language::Get("msg-import-failed");
}

}  // namespace tovrik::MusicXml
