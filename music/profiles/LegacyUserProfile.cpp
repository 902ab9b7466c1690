/*
 * Reads and deletes the old XML profiles. Load checks the user name, builds the path, reads the
 * text and hands it to Parse, whose result becomes Active. Parse fetches element texts through
 * Elements and converts them with the small parsers below, which throw on text they do not accept.
 * Load turns those exceptions into a log entry and a false result, so callers of Load see no parse
 * error, while direct callers of Parse do.
 */
#include "music/profiles/LegacyUserProfile.h"

#include <pugixml.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;

namespace {

// Local to this file, so code elsewhere that calls Parse can catch it only as std::runtime_error
// or a base of that.
struct LegacyProfileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The casts to unsigned char matter: std::isspace is undefined for negative values, which bytes of
// UTF-8 text can be. Text of nothing but spaces gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Looks up direct children of the root by name, with three degrees of strictness about missing and
// repeated elements. Texts are returned as copies, and an element that is present but empty gives
// an empty string, not a missing one.
class Elements {
public:
    explicit Elements(const pugi::xml_node& root) : root_(root) {}

    // The text of an element that must stand exactly once.
    std::string Required(const char* name) const {
        auto all = All(name);
        if (all.empty()) throw LegacyProfileError(std::string("the element \"") + name + "\" is missing");
        if (all.size() > 1) throw LegacyProfileError(std::string("the element \"") + name + "\" is repeated");
        return all.front().text().get();
    }
    // The text of its first occurrence, if any.
    std::optional<std::string> First(const char* name) const {
        pugi::xml_node n = root_.child(name);
        if (!n) return std::nullopt;
        return std::string(n.text().get());
    }
    std::optional<std::string> AtMostOnce(const char* name) const {
        auto all = All(name);
        if (all.size() > 1) throw LegacyProfileError(std::string("the element \"") + name + "\" is repeated");
        if (all.empty()) return std::nullopt;
        return std::string(all.front().text().get());
    }

private:
    std::vector<pugi::xml_node> All(const char* name) const {
        std::vector<pugi::xml_node> nodes;
        for (pugi::xml_node n = root_.child(name); n; n = n.next_sibling(name)) nodes.push_back(n);
        return nodes;
    }
    // A light handle into the parsed document, which must outlive this object.
    pugi::xml_node root_;
};

bool ParseBool(const std::string& text, const char* name) {
    std::string t = Trim(text);
    if (EqualsIgnoringCase(t, "true")) return true;
    if (EqualsIgnoringCase(t, "false")) return false;
    throw LegacyProfileError(std::string("\"") + name + "\" is not True or False: \"" + text + "\"");
}

// The whole trimmed text must be one number in int range: "12a" leaves a character unread, and
// "99999999999" overflows; both throw. std::from_chars takes no leading plus, so it is skipped
// first and "+5" gives 5.
int ParseInt(const std::string& text, const char* name) {
    std::string t = Trim(text);
    const char* begin = t.data();
    if (!t.empty() && t[0] == '+') ++begin;
    int value = 0;
    auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        throw LegacyProfileError(std::string("\"") + name + "\" is not an integer: \"" + text + "\"");
    return value;
}

// Splits at commas and lets ParseInt trim the pieces: "60, 62,60" gives {60, 62}. An empty text is
// an empty set, but an empty piece throws, so "60," is refused.
std::set<int> ParseNoteList(const std::string& text, const char* name) {
    std::set<int> notes;
    if (text.empty()) return notes;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        notes.insert(ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), name));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return notes;
}

// A member name in any letter case, or the number of a member.
template <typename E, size_t N>
E ParseEnum(const std::string& text, const std::array<std::pair<const char*, E>, N>& members, const char* name) {
    std::string t = Trim(text);
    for (const auto& [member, value] : members)
        if (EqualsIgnoringCase(t, member)) return value;
    // Numbers are compared as text, so "1" can match a member but "01" cannot.
    for (const auto& [member, value] : members)
        if (t == std::to_string(static_cast<int>(value))) return value;
    throw LegacyProfileError(std::string("\"") + name + "\" names no value: \"" + text + "\"");
}

// The names accepted in the file. ParseEnum searches only this table, even for numbers, so a
// member missing here cannot be read in either form.
constexpr std::array<std::pair<const char*, DudadNameDisplayType>, 5> DudadMembers = {{
    {"None", DudadNameDisplayType::None},
    {"Name", DudadNameDisplayType::Name},
    {"NameH", DudadNameDisplayType::NameH},
    {"NameNeoLatin", DudadNameDisplayType::NameNeoLatin},
    {"NameNeoLatinTi", DudadNameDisplayType::NameNeoLatinTi},
}};
constexpr std::array<std::pair<const char*, RecorderType>, 2> RecorderMembers = {{
    {"German", RecorderType::German},
    {"Baroque", RecorderType::Baroque},
}};

}  // namespace

// The value is stored before the event is raised, and the event is raised even when the type is
// unchanged.
void LegacyUserProfile::SetRecorderType(tovrik::RecorderType type) {
    recorderType_ = type;
    OnRecorderTypeChanged.Invoke(type);
}

// Throws at the first element that is missing, repeated or malformed where that is not allowed;
// the half-filled profile is then freed and nothing is returned.
std::unique_ptr<LegacyUserProfile> LegacyUserProfile::Parse(std::string_view xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw LegacyProfileError(std::string("the XML does not parse: ") + parsed.description());
    pugi::xml_node root = doc.document_element();
    if (!root) throw LegacyProfileError("the document has no root element");
    Elements e(root);

    auto p = std::make_unique<LegacyUserProfile>();
    p->Name = e.Required("name");
    // Lower-case regions are rewritten to the mixed-case form; other texts are kept as they stand,
    // unknown ones included.
    std::string language = e.Required("language");
    if (language == "en-gb") language = "en-GB";
    else if (language == "pt-pt") language = "pt-PT";
    else if (language == "pt-br") language = "pt-BR";
    p->Language = language;
    p->IsFirstTime = ParseBool(e.Required("isFirstTime"), "isFirstTime");
    p->DidThisNoteTutorial = ParseBool(e.Required("didThisNoteTutorial"), "didThisNoteTutorial");
    p->UseMelody = ParseBool(e.Required("useMelody"), "useMelody");
    p->UseBacking = ParseBool(e.Required("useBacking"), "useBacking");
    p->UseAmbient = ParseBool(e.Required("useAmbient"), "useAmbient");
    p->UseSfx = ParseBool(e.Required("useSfx"), "useSfx");
    // From here on the elements are optional: a missing one leaves the member's default, but one
    // that is present with bad text still fails the whole profile. Of repeated ones the first
    // counts, except for selectedMicrophone.
    if (auto v = e.First("noteDelay")) p->NoteDelay = ParseInt(*v, "noteDelay");
    if (auto v = e.First("noteSpeed")) p->NoteSpeed = ParseInt(*v, "noteSpeed");
    if (auto v = e.First("playingOctave")) p->PlayingOctave = ParseInt(*v, "playingOctave");
    if (auto v = e.First("songLevelProgress")) p->SongLevelProgress = ParseInt(*v, "songLevelProgress");
    if (auto v = e.First("songSublevelProgress")) p->SongSublevelProgress = ParseInt(*v, "songSublevelProgress");
    if (auto v = e.First("isFirstTimeOpenCoverFlow")) p->IsFirstTimeOpenCoverFlow = ParseBool(*v, "isFirstTimeOpenCoverFlow");
    if (auto v = e.First("isFirstTimeBonusMusics")) p->IsFirstTimeBonusMusics = ParseBool(*v, "isFirstTimeBonusMusics");
    if (auto v = e.First("learnedNotes")) p->LearnedNotes = ParseNoteList(*v, "learnedNotes");
    if (auto v = e.First("learnedNotesNoRecorder"))
        p->LearnedNotesNoRecorder = ParseNoteList(*v, "learnedNotesNoRecorder");
    if (auto v = e.First("dudadNameDisplay")) p->DudadNameDisplay = ParseEnum(*v, DudadMembers, "dudadNameDisplay");
    if (auto v = e.First("recorderType")) p->SetRecorderType(ParseEnum(*v, RecorderMembers, "recorderType"));
    // An empty text is treated like a missing element, and a repeated element throws.
    if (auto v = e.AtMostOnce("selectedMicrophone"); v && !v->empty()) p->SelectedMicrophone = *v;
    return p;
}

// Active is cleared before anything else, so after a failure it never still holds the profile of
// an earlier user.
bool LegacyUserProfile::Load(const std::string& username) {
    Active.reset();
    std::string why;
    // The name is checked before a path is made from it, and goes to the log only through
    // Printable.
    if (!UserProfile::IsValidName(username, &why)) {
        Log::Error("The old profile \"" + UserProfile::Printable(username) + "\" cannot be read: " + why);
        return false;
    }
    std::string path = UserProfile::LegacyProfilePath(username);
    try {
        if (!FileAccess::Exists(path)) throw LegacyProfileError("the file is missing");
        auto text = FileAccess::ReadAllText(path);
        if (!text) throw LegacyProfileError("the file cannot be read");
        // Assigned only once Parse has returned a complete profile.
        Active = Parse(*text);
        return true;
    } catch (const std::exception& e) {
        Log::Exception("The old profile \"" + path + "\" could not be read: " + e.what());
        Active.reset();
        return false;
    }
}

// Removes only the file; a profile already loaded into Active stays. False means either a refused
// name or a failed deletion, and the log tells which.
bool LegacyUserProfile::Delete(const std::string& username) {
    std::string why;
    if (!UserProfile::IsValidName(username, &why)) {
        Log::Warning("The old profile \"" + UserProfile::Printable(username) + "\" cannot be deleted: " + why);
        return false;
    }
    std::string path = UserProfile::LegacyProfilePath(username);
    if (!FileAccess::Delete(path)) {
        Log::Warning("The old profile \"" + path + "\" could not be deleted");
        return false;
    }
    return true;
}

}  // namespace tovrik
