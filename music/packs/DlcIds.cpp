/*
 * Pure string functions that refuse, sort and split file ids, without touching the disk or the
 * network. WhyUnsafe walks an id segment by segment and returns the first reason against it, and
 * IsSafe is true just when that reason is empty. The sorting and splitting functions do not call
 * the check themselves, so an id from outside has to pass IsSafe before its parts are joined to a
 * path.
 */
#include "music/packs/DlcIds.h"

#include "engine/net/WebRequest.h"
#include "engine/platform/FileAccess.h"

namespace tovrik::DlcIds {

namespace {

constexpr std::size_t kMaxSegment = 255;
constexpr std::size_t kMaxId = 1024;

bool IsSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.' || c == '(' || c == ')';
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string WhyUnsafe(std::string_view id) {
    if (id.empty()) return "it is empty";
    if (id.size() > kMaxId) return "it is too long";
    // The whole id is compared, so "p1/dlclist" passes this test and only the bare name is
    // refused.
    if (id == "dlclist") return "it is the name of the pack list";
    if (id.front() == '/') return "it starts with '/'";
    std::size_t start = 0;
    while (true) {
        std::size_t end = id.find('/', start);
        std::string_view segment = id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Catches doubled and trailing slashes: "p1/" gives the segments "p1" and "", and the
        // second one is refused.
        if (segment.empty()) return "it has an empty segment";
        if (segment == "." || segment == "..") return "it has a '.' or '..' segment";
        if (segment.size() > kMaxSegment) return "a segment is too long";
        if (segment.substr(0, engine::FileAccess::TempPrefix.size()) == engine::FileAccess::TempPrefix)
            return "a segment looks like a temporary file";
        for (char c : segment) {
            // Backslash and colon would fail IsSafeChar as well; testing them first gives the log
            // a more exact reason.
            if (c == '\\') return "it has a backslash";
            if (c == ':') return "it has a colon";
            if (!IsSafeChar(c)) return "it has a character that is not allowed";
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {};
}

bool IsSafe(std::string_view id) { return WhyUnsafe(id).empty(); }

bool IsBasicFile(std::string_view id) { return EndsWith(id, "info") || EndsWith(id, "base"); }
bool IsPreviewFile(std::string_view id) { return EndsWith(id, "preview"); }
bool IsPackInfoFile(std::string_view id) { return EndsWith(id, "base"); }

std::string PackIdOf(std::string_view id) { return std::string(id.substr(0, id.find('/'))); }

std::string SongIdOf(std::string_view id) {
    std::size_t slash = id.rfind('/');
    return std::string(slash == std::string_view::npos ? id : id.substr(0, slash));
}

bool BelongsToPack(std::string_view id, std::string_view packId) {
    // The strict size comparison guarantees that the index packId.size() exists, so the pack id
    // alone does not belong to its own pack.
    return !packId.empty() && id.size() > packId.size() && id.substr(0, packId.size()) == packId &&
           id[packId.size()] == '/';
}

std::string AddressPath(std::string_view id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(id.size());
    for (char c : id) {
        // The shift below needs an unsigned value: a negative char would give an index outside
        // kHex. A space, 0x20, becomes "%20".
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

std::string WithoutQuery(std::string_view url) { return engine::WebRequest::AddressForLog(url); }

}  // namespace tovrik::DlcIds
