/*
 * Converts a score table to the text of its file and back. Writing goes from table to JSON, then
 * to UTF-16 units combined with the key by XOR, then to UTF-8; reading undoes these steps in
 * reverse order. Faults found in the text or the key are thrown as ScoreFileError, while Write
 * catches them and reports failure by its result.
 */
#include "music/profiles/SongScore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "framework/userdata/Obfuscation.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Utf16.h"
#include "music/profiles/JsonFields.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;
using json_fields::Json;

namespace {

// The key is fetched anew at each call, so a provider set later takes effect at once.
std::u16string ScoresKey() {
    std::string key = SongScoreFile::GetXorKey ? SongScoreFile::GetXorKey() : ProtectedData::GetScoresXorKey();
    auto units = utf16::FromUtf8(key);
    if (!units) throw ScoreFileError("the scores key is not valid UTF-8");
    if (units->empty()) throw ScoreFileError("the scores key is empty");
    return *units;
}

}  // namespace

std::string SongScoreFile::Serialize(const SongScoreTable& table) {
    Json root = Json::object();
    for (const auto& [name, score] : table) {
        Json entry = Json::object();
        entry["Version"] = score.Version;
        entry["Score"] = json_fields::FloatValue(score.Score);
        entry["MaxScore"] = json_fields::FloatValue(score.MaxScore);
        entry["NotesHit"] = score.NotesHit;
        entry["MaxNotesHit"] = score.MaxNotesHit;
        root[name] = std::move(entry);
    }
    try {
        // The JSON library checks strings while dumping, so a bad song name shows up here and not
        // when the entry is added.
        return root.dump(2);
    } catch (const Json::exception&) {
        throw ScoreFileError("a song name is not valid UTF-8");
    }
}

// Unknown members are ignored and absent ones keep the zeros of a new SongScore. One faulty entry
// rejects the whole table.
SongScoreTable SongScoreFile::Parse(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ScoreFileError(std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) throw ScoreFileError("the text is not a JSON object");
    SongScoreTable table;
    try {
        for (const auto& [name, value] : root.items()) {
            if (value.is_null()) continue;
            if (!value.is_object()) throw ScoreFileError("the entry \"" + name + "\" is not an object");
            SongScore score;
            for (const auto& [member, v] : value.items()) {
                if (member == "Version") score.Version = json_fields::ReadInt32(v, member);
                else if (member == "Score") score.Score = json_fields::ReadFloat(v, member);
                else if (member == "MaxScore") score.MaxScore = json_fields::ReadFloat(v, member);
                else if (member == "NotesHit") score.NotesHit = json_fields::ReadInt32(v, member);
                else if (member == "MaxNotesHit") score.MaxNotesHit = json_fields::ReadInt32(v, member);
            }
            table[name] = score;
        }
    } catch (const json_fields::FieldError& e) {
        throw ScoreFileError(e.what());
    }
    return table;
}

std::string SongScoreFile::Scramble(std::string_view json) {
    auto plain = utf16::FromUtf8(json);
    if (!plain) throw ScoreFileError("the table is not valid UTF-8");
    // XOR changes single units, so the scrambled text may hold surrogates without a partner even
    // though the plain text has none.
    return utf16::ToUtf8(Obfuscation::Xor(*plain, ScoresKey()));
}

std::string SongScoreFile::Unscramble(std::string_view fileText) {
    auto scrambled = utf16::FromUtf8(fileText, true);
    if (!scrambled) throw ScoreFileError("the file is not UTF-8");
    // Applying the same key twice restores the text: 0x7B XOR 0x41 is 0x3A, and 0x3A XOR 0x41 is
    // 0x7B again.
    std::u16string plain = Obfuscation::Xor(*scrambled, ScoresKey());
    // A wrong key can give lone surrogates, which proper text does not hold. Text that passes may
    // still be no table; Parse decides that.
    if (utf16::HasLoneSurrogate(plain)) throw ScoreFileError("the file does not unscramble to text");
    return utf16::ToUtf8(plain);
}

bool SongScoreFile::Write(const std::string& path, const SongScoreTable& table) {
    try {
        // The full text is built before the file is touched, so an exception from either step
        // leaves the existing file as it was.
        if (!FileAccess::WriteAllText(path, Scramble(Serialize(table)), true)) {
            Log::Error("The scores could not be written to \"" + path + "\"; they are written again at the next save");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Log::Error("The scores could not be written to \"" + path + "\" (" + e.what() + ")");
        return false;
    }
}

}  // namespace tovrik
