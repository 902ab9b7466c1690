/*
 * Keeps one active profile and moves it between memory and disk, along with its three score
 * tables. Loading tries the JSON file first, then the old XML file, which is converted, saved and
 * deleted; a damaged file with no old one beside it leads to a fresh start from the defaults. A
 * successful load ends with the recovery of an interrupted win. Options and progress are written
 * by Save, results by SaveScores, which writes only the tables marked as changed. LoadScores
 * remembers the input mode it read for, and SaveScores writes back to that mode's folder.
 */
#include "music/profiles/UserProfile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageEnumConverter.h"
#include "framework/userdata/Utf16.h"
#include "music/profiles/JsonFields.h"
#include "music/profiles/LegacyToNewUserProfile.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/Progress.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;
using json_fields::Json;

namespace {

// The defaults of a new player (LoadDefault and SetDefaultOptions).
constexpr int DefaultNoteDelay = -240;
constexpr int DefaultNoteSpeed = 100;
constexpr int DefaultMusicSpeed = 100;
constexpr int DefaultPlayingOctave = 5;

Json NoteSet(const std::set<int>& notes) {
    // Starting from an array makes an empty set come out as [] and not as null.
    Json array = Json::array();
    for (int n : notes) array.push_back(n);
    return array;
}

std::set<int> ReadNoteSet(const Json& value, const std::string& name) {
    std::set<int> notes;
    if (value.is_null()) return notes;  // an empty set, not a missing one
    if (!value.is_array()) throw json_fields::FieldError("\"" + name + "\" is not an array");
    // A note listed twice in the file is held once.
    for (const Json& n : value) notes.insert(json_fields::ReadInt32(n, name));
    return notes;
}

// The language converter works on nlohmann::json; the profile text is read as ordered_json.
nlohmann::json Plain(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Tested before the signed case, because the library's is_number_integer is also true for
    // unsigned numbers, and those from 2^63 up do not fit a long long.
    if (value.is_number_unsigned()) return value.get<unsigned long long>();
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_null()) return nullptr;
    // Other kinds, such as objects, change type by way of their text.
    return nlohmann::json::parse(value.dump());
}

// Enums are stored as their integer values, so renumbering an enumerator changes what existing
// profiles mean.
template <typename E>
E ReadEnum(const Json& value, const std::string& name) {
    return static_cast<E>(json_fields::ReadInt32(value, name));
}

std::string ReadText(const Json& value, const std::string& name) {
    // A null name thus becomes an empty one, which LoadProfile then replaces with the folder's
    // name.
    if (value.is_null()) return {};
    if (!value.is_string()) throw json_fields::FieldError("\"" + name + "\" is not a text");
    return value.get<std::string>();
}

// UTF-8 code points; nothing when the text is not UTF-8.
std::optional<size_t> CountCharacters(std::string_view text) {
    auto units = utf16::FromUtf8(text);
    if (!units) return std::nullopt;
    // A letter such as "é" is one unit and counts 1. A symbol above U+FFFF is two units, for
    // example D83C DFB5: the first counts, the second lies in the skipped range, so the total is
    // again 1.
    size_t n = 0;
    for (char16_t u : *units)
        if (u < 0xDC00 || u > 0xDFFF) ++n;  // a surrogate pair counts once
    return n;
}

// A language that fails to load costs only a warning; the profile stays usable.
void LoadLanguage(LanguageZone zone) {
    try {
        tovrik::Language::Load(zone);
    } catch (const std::exception& e) {
        Log::Warning(std::string("The profile's language could not be loaded: ") + e.what());
    }
}

// Keeps a copy of a damaged file next to it before it is replaced.
bool KeepCopy(const std::string& path) {
    // Looks for a free name: with ".damaged" and ".damaged-2" taken, the copy becomes
    // ".damaged-3". The search ends at 999.
    std::string base = path + ".damaged";
    std::string target = base;
    for (int n = 2; FileAccess::Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (!FileAccess::Copy(path, target, false)) return false;
    Log::Warning("The damaged file \"" + path + "\" was kept as \"" + target + "\"");
    return true;
}

// Moves a damaged file out of the way; false when it could not be moved.
bool SetAside(const std::string& path) {
    // Names are chosen as in KeepCopy, but the file is moved, which leaves its path free for the
    // next write of the scores.
    std::string base = path + ".damaged";
    std::string target = base;
    for (int n = 2; FileAccess::Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (!FileAccess::Move(path, target)) return false;
    Log::Warning("The damaged file \"" + path + "\" was kept as \"" + target + "\"");
    return true;
}

}  // namespace

// Makes a name fit for one log line: a line feed, 0x0A, becomes the four characters \x0A. Bytes
// from 0x80 up pass unchanged, so UTF-8 letters stay readable.
std::string UserProfile::Printable(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        // Where char is signed, the byte 0xC3 would be -61 and count as below 0x20; the cast
        // prevents that.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

UserProfile::UserProfile() {
    // Raising an event always finds a handler.
    OnRecorderTypeChanged.Add([](tovrik::RecorderType) {});
    OnGameInputTypeChanged.Add([](tovrik::GameInputType) {});
}

void UserProfile::SetRecorderType(tovrik::RecorderType type) {
    // Stored before the event is raised, so a handler that asks the profile sees the new type.
    recorderType_ = type;
    OnRecorderTypeChanged.Invoke(type);
}

void UserProfile::SetGameInputType(tovrik::GameInputType type) {
    gameInputType_ = type;
    // On Android the melody follows the input mode: on for Buttons, off for anything else. This
    // overrides an earlier choice, and it happens before the handlers run.
    if (RunsOnAndroid) UseMelody = type == tovrik::GameInputType::Buttons;
    OnGameInputTypeChanged.Invoke(type);
}

// Covers the options only: name, language, progress, learned notes, playing octave, recorder type
// and input mode stay as they are.
void UserProfile::SetDefaultOptions() {
    DudadNameDisplay = DudadNameDisplayType::None;
    UseMelody = false;
    UseBacking = true;
    UseAmbient = true;
    UseSfx = true;
    MusicSpeed = DefaultMusicSpeed;
    NoteDelay = DefaultNoteDelay;
    NoteSpeed = DefaultNoteSpeed;
    SelectedMicrophone.reset();
}

// Each input mode has its own set. A reference taken before a change of mode still points to the
// earlier mode's set.
std::set<int>& UserProfile::GetLearnedNotes() {
    return gameInputType_ == tovrik::GameInputType::Buttons ? LearnedNotesNoRecorder : LearnedNotes;
}

// Adding a note already learned changes nothing. The set reaches the disk with the next Save.
void UserProfile::AddLearnedNote(int noteIndex) { GetLearnedNotes().insert(noteIndex); }

// ---- names and paths ----

bool UserProfile::IsValidName(std::string_view name, std::string* why) {
    // Callers that need no reason pass null for why.
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return refuse("the name is empty");
    // As a path part these would lead to the users folder itself or to the one above it.
    if (name == "." || name == "..") return refuse("the name is a folder reference");
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return refuse("the name holds a path separator");
        if (u < 0x20 || u == 0x7F) return refuse("the name holds a control character");
    }
    auto count = CountCharacters(name);
    if (!count) return refuse("the name is not UTF-8 text");
    // C1 controls U+0080..U+009F are C2 80..C2 9F in UTF-8.
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) == 0xC2 && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return refuse("the name holds a control character");
    // The limit counts characters, not bytes: 64 letters of two bytes each take 128 bytes and
    // still pass.
    if (*count > MaxNameLength) return refuse("the name is longer than 64 characters");
    return true;
}

// Only joins the parts. The name is not checked here; LoadProfile and SaveProfile call IsValidName
// before they use the path.
std::string UserProfile::ProfilePath(const std::string& name) {
    return std::string(UsersFolder) + "/" + name + "/" + FileName;
}

std::string UserProfile::LegacyProfilePath(const std::string& name) {
    return std::string(UsersFolder) + "/" + name + "/" + LegacyFileName;
}

// ---- the profile file ----

std::string UserProfile::Serialize(const UserProfile& p) {
    static const LanguageEnumConverter converter;
    // This JSON type keeps members in the order they are added, and that order matters when Parse
    // reads them back.
    Json root = Json::object();
    root["Name"] = p.Name;
    // The converter returns the library's plain JSON type; going through text turns it into the
    // ordered one.
    root["Language"] = Json::parse(converter.WriteJson(p.Language).dump());
    root["IsFirstTime"] = p.IsFirstTime;
    root["IsFirstTimeOpenCoverFlow"] = p.IsFirstTimeOpenCoverFlow;
    root["IsFirstTimeBonusMusics"] = p.IsFirstTimeBonusMusics;
    root["DidThisNoteTutorial"] = p.DidThisNoteTutorial;
    root["UseMelody"] = p.UseMelody;
    root["UseBacking"] = p.UseBacking;
    root["UseAmbient"] = p.UseAmbient;
    root["UseSfx"] = p.UseSfx;
    root["NoteDelay"] = p.NoteDelay;
    root["NoteSpeed"] = p.NoteSpeed;
    root["MusicSpeed"] = p.MusicSpeed;
    root["PlayingOctave"] = p.PlayingOctave;
    root["SongLevelProgress"] = p.SongLevelProgress;
    root["SongSublevelProgress"] = p.SongSublevelProgress;
    root["LearnedNotes"] = NoteSet(p.LearnedNotes);
    root["LearnedNotesNoRecorder"] = NoteSet(p.LearnedNotesNoRecorder);
    root["DudadNameDisplay"] = static_cast<int>(p.DudadNameDisplay);
    // No selection is written as null, which keeps it apart from a microphone whose name is empty.
    root["SelectedMicrophone"] = p.SelectedMicrophone ? Json(*p.SelectedMicrophone) : Json(nullptr);
    root["RecorderType"] = static_cast<int>(p.recorderType_);
    // Comes after UseMelody on purpose of order: on Android SetGameInputType sets UseMelody again,
    // so when the text is read back the input mode has the last word.
    root["GameInputType"] = static_cast<int>(p.gameInputType_);
    try {
        // Strings are checked for UTF-8 only while dumping, so a bad name or microphone shows up
        // here.
        return root.dump(2);
    } catch (const Json::exception&) {
        throw ProfileJsonError("the profile holds text that is not UTF-8");
    }
}

std::unique_ptr<UserProfile> UserProfile::Parse(std::string_view text) {
    static const LanguageEnumConverter converter;
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ProfileJsonError(std::string("malformed JSON: ") + e.what());
    }
    if (root.is_null()) throw ProfileJsonError("the text is a JSON null");
    if (!root.is_object()) throw ProfileJsonError("the text is not a JSON object");

    // Filled apart from the active profile: if a member is faulty, the half-read object is dropped
    // and nothing else has changed. Members absent from the text keep the class's defaults.
    auto p = std::make_unique<UserProfile>();
    // Members are set in the order of the text; unknown ones are ignored.
    try {
        for (const auto& [name, v] : root.items()) {
            if (name == "Name") p->Name = ReadText(v, name);
            else if (name == "Language") p->Language = converter.ReadJson(Plain(v));
            else if (name == "IsFirstTime") p->IsFirstTime = json_fields::ReadBool(v, name);
            else if (name == "IsFirstTimeOpenCoverFlow") p->IsFirstTimeOpenCoverFlow = json_fields::ReadBool(v, name);
            else if (name == "IsFirstTimeBonusMusics") p->IsFirstTimeBonusMusics = json_fields::ReadBool(v, name);
            else if (name == "DidThisNoteTutorial") p->DidThisNoteTutorial = json_fields::ReadBool(v, name);
            else if (name == "UseMelody") p->UseMelody = json_fields::ReadBool(v, name);
            else if (name == "UseBacking") p->UseBacking = json_fields::ReadBool(v, name);
            else if (name == "UseAmbient") p->UseAmbient = json_fields::ReadBool(v, name);
            else if (name == "UseSfx") p->UseSfx = json_fields::ReadBool(v, name);
            else if (name == "NoteDelay") p->NoteDelay = json_fields::ReadInt32(v, name);
            else if (name == "NoteSpeed") p->NoteSpeed = json_fields::ReadInt32(v, name);
            else if (name == "MusicSpeed") p->MusicSpeed = json_fields::ReadInt32(v, name);
            else if (name == "PlayingOctave") p->PlayingOctave = json_fields::ReadInt32(v, name);
            else if (name == "SongLevelProgress") p->SongLevelProgress = json_fields::ReadInt32(v, name);
            else if (name == "SongSublevelProgress") p->SongSublevelProgress = json_fields::ReadInt32(v, name);
            else if (name == "LearnedNotes") p->LearnedNotes = ReadNoteSet(v, name);
            else if (name == "LearnedNotesNoRecorder") p->LearnedNotesNoRecorder = ReadNoteSet(v, name);
            else if (name == "DudadNameDisplay") p->DudadNameDisplay = ReadEnum<DudadNameDisplayType>(v, name);
            else if (name == "SelectedMicrophone") {
                // Handled here because ReadText would turn null into an empty name, which counts
                // as a selection.
                if (v.is_null()) p->SelectedMicrophone.reset();
                else p->SelectedMicrophone = ReadText(v, name);
            } else if (name == "RecorderType") p->SetRecorderType(ReadEnum<tovrik::RecorderType>(v, name));
            else if (name == "GameInputType") p->SetGameInputType(ReadEnum<tovrik::GameInputType>(v, name));
        }
    } catch (const json_fields::FieldError& e) {
        // Both kinds of fault leave as ProfileJsonError, so a caller of Parse has one type to
        // expect for bad content.
        throw ProfileJsonError(e.what());
    } catch (const LanguageJsonError& e) {
        throw ProfileJsonError(std::string("\"Language\": ") + e.what());
    }
    return p;
}

// ---- loading and saving ----

bool UserProfile::Load(const std::string& username) {
    if (!LoadProfile(username)) return false;
    // Runs only after the profile is active, because the recovery saves through Save. Its own
    // failures are logged and do not change the result of the load.
    if (active_) Progress::RecoverInterruptedWin(*active_);
    return true;
}

bool UserProfile::LoadProfile(const std::string& username) {
    std::string why;
    if (!IsValidName(username, &why)) {
        Log::Error("The profile \"" + Printable(username) + "\" cannot be loaded: " + why);
        active_.reset();
        return false;
    }
    const std::string path = ProfilePath(username);
    std::optional<std::string> text;
    // Asked separately from reading, so that a missing file, which is normal for a player with
    // only an old profile, differs from one that is there but cannot be read.
    const bool exists = FileAccess::Exists(path);
    if (exists) text = FileAccess::ReadAllText(path);
    // The previous profile is dropped whatever follows, so a failed load does not leave another
    // player's data active.
    active_.reset();
    // A file there that gives no profile is not replaced unless a copy of it is kept.
    bool damaged = exists && !text;
    if (text && !text->empty()) {
        try {
            std::shared_ptr<UserProfile> profile = Parse(*text);
            // A speed of 0 is taken as not set and becomes 100.
            if (profile->MusicSpeed == 0) profile->MusicSpeed = DefaultMusicSpeed;
            // The folder is the profile: a copied folder must never lead to another player's.
            if (profile->Name != username) {
                Log::Warning("The profile in \"" + Printable(path) + "\" names itself \"" + Printable(profile->Name) +
                             "\"; it is the profile \"" + Printable(username) + "\"");
                // Save builds its path from Name, so the name has to match the folder before
                // anything is written. The file keeps the other name until the next save.
                profile->Name = username;
            }
            active_ = profile;
            LoadLanguage(profile->Language);
            return true;
        } catch (const std::exception& e) {
            Log::Exception("The profile \"" + path + "\" could not be read: " + e.what());
            // Does not end the load: the old profile, if there is one, gets its turn below.
            damaged = true;
        }
    }
    // An empty text, only a byte-order mark, or a folder in its place: no profile either.
    if (exists && (!text || text->find_first_not_of(" \t\r\n") == std::string::npos)) damaged = true;
    if (FileAccess::DirectoryExists(path)) damaged = true;

    // With a damaged file and no old one the profile starts again. With an old one, that is
    // converted even when the new file is damaged. With neither file the load simply fails at the
    // next line.
    if (damaged && !FileAccess::Exists(LegacyProfilePath(username))) return StartAgain(username, path);
    if (!LegacyUserProfile::Load(username)) return false;
    std::shared_ptr<UserProfile> converted = LegacyToNewUserProfile::Convert(*LegacyUserProfile::Active);
    converted->MusicSpeed = DefaultMusicSpeed;
    // Active from here on, even if a step below fails and the result is false; the converted
    // profile then exists in memory only.
    active_ = converted;
    // The converted profile replaces the damaged file: a copy of that one stays.
    if (damaged && !KeepCopy(path)) {
        Log::Error("The damaged profile \"" + path + "\" could not be kept aside; the old profile is not saved over it");
        return false;
    }
    if (!Save()) return false;  // the old file stays for the next attempt
    LoadLanguage(converted->Language);
    // Deleted only after the new file is saved. Should the old file remain, it is not used while
    // the new one can be read, since that is tried first.
    LegacyUserProfile::Delete(username);
    LegacyUserProfile::Active.reset();
    return true;
}

bool UserProfile::StartAgain(const std::string& username, const std::string& path) {
    // The unusable file is kept like other damaged files; the scores are files of their own and
    // stay. A folder in the file's place has to move aside for the new file.
    const bool folder = FileAccess::DirectoryExists(path);
    // Unlike the searches above, this one also passes over folders, because what is set aside may
    // itself be a folder.
    std::string aside = path + ".damaged";
    for (int n = 2; (FileAccess::Exists(aside) || FileAccess::DirectoryExists(aside)) && n < 1000; ++n)
        aside = path + ".damaged-" + std::to_string(n);
    // A file is copied, so it stays in place until Save replaces it. A folder has to be moved,
    // since no file can be written at its path.
    if (folder ? !FileAccess::Move(path, aside) : !FileAccess::Copy(path, aside, false)) {
        Log::Error("The damaged profile \"" + Printable(path) + "\" could not be kept aside; it is not replaced");
        return false;
    }
    Log::Warning("The damaged file \"" + Printable(path) + "\" was kept as \"" + Printable(aside) + "\"");
    LoadDefault();
    // LoadDefault leaves a placeholder name; without this line Save would write to that name's
    // folder.
    active_->Name = username;
    if (!Save()) {
        if (folder) FileAccess::Move(aside, path);  // as it was, for the next attempt
        active_.reset();
        return false;
    }
    Log::Warning("The profile \"" + Printable(username) + "\" could not be read and starts again from the defaults");
    // Kept until TakeResetNotices collects it, and added only once the fresh profile is on disk.
    resetNotices_.push_back(username);
    LoadLanguage(active_->Language);
    return true;
}

// Returns the names and empties the list in one step, so a notice is handed out once.
std::vector<std::string> UserProfile::TakeResetNotices() { return std::exchange(resetNotices_, {}); }

// Replaces the active profile in memory and writes nothing; changes to the previous one that were
// not saved are not carried over.
void UserProfile::LoadDefault() {
    auto p = std::make_shared<UserProfile>();
    p->Name = "[none]";
    p->Language = LanguageZone::en_gb;
    p->IsFirstTime = true;
    p->IsFirstTimeOpenCoverFlow = true;
    p->IsFirstTimeBonusMusics = true;
    p->DidThisNoteTutorial = false;
    p->UseMelody = false;
    p->UseBacking = true;
    p->UseAmbient = true;
    p->UseSfx = true;
    p->NoteDelay = DefaultNoteDelay;
    p->NoteSpeed = DefaultNoteSpeed;
    p->MusicSpeed = DefaultMusicSpeed;
    p->PlayingOctave = DefaultPlayingOctave;
    p->SongLevelProgress = 1;
    p->SongSublevelProgress = 0;
    p->DudadNameDisplay = DudadNameDisplayType::None;
    // Set directly and not through the setters: a profile just made has no listeners beyond the
    // constructor's empty ones.
    p->recorderType_ = tovrik::RecorderType::German;
    p->gameInputType_ = tovrik::GameInputType::Recorder;
    active_ = std::move(p);
}

// Each failure is thrown to the one handler below, which logs it and returns false, so callers see
// no exception.
bool UserProfile::SaveProfile(const UserProfile& profile) {
    try {
        std::string why;
        if (!IsValidName(profile.Name, &why)) throw std::invalid_argument(why);
        // Made before the folder, so a profile that cannot be turned into text leaves nothing on
        // disk.
        std::string text = Serialize(profile);
        std::string folder = std::string(UsersFolder) + "/" + profile.Name;
        if (!FileAccess::CreateDirectory(folder)) throw std::runtime_error("the folder \"" + folder + "\" cannot be made");
        if (!FileAccess::WriteAllText(ProfilePath(profile.Name), text, true))
            throw std::runtime_error("the file could not be written");
        return true;
    } catch (const std::exception& e) {
        Log::Warning("The profile \"" + Printable(profile.Name) + "\" could not be saved: " + e.what());
        return false;
    }
}

// Writes the profile alone; changed scores need SaveScores.
bool UserProfile::Save() {
    if (!active_) {
        Log::Warning("No profile is active: nothing to save");
        return false;
    }
    return SaveProfile(*active_);
}

std::vector<std::string> UserProfile::ListUsers() {
    std::vector<std::string> users;
    for (const std::string& name : FileAccess::ListDirectories(UsersFolder)) {
        // Either file makes a folder a player's. This comes before the name check, so unrelated
        // folders are skipped without a warning.
        if (!FileAccess::Exists(ProfilePath(name)) && !FileAccess::Exists(LegacyProfilePath(name))) continue;
        std::string why;
        if (!IsValidName(name, &why)) {
            Log::Warning("The profile folder \"" + Printable(name) + "\" is left out: " + why);
            continue;
        }
        users.push_back(name);
    }
    return users;
}

// ---- scores ----

std::array<UserProfile::TableSlot, 3> UserProfile::Tables() {
    // Ties each table to its changed flag, its blocked flag and its file name, so saving and
    // loading can share one loop. The pointers lead into this profile and are valid only as long
    // as it exists.
    return {{
        {&scoresExtra, &dirtyExtra, &blockedExtra_, SongScoreFile::ExtraFileName},
        {&scoresCustom, &dirtyCustom, &blockedCustom_, SongScoreFile::CustomFileName},
        {&scoresMain, &dirtyMain, &blockedMain_, SongScoreFile::MainFileName},
    }};
}

SongScoreTable* UserProfile::TableOf(SongGroup group, bool** dirty) {
    switch (group) {
        case SongGroup::Main: *dirty = &dirtyMain; return &scoresMain;
        case SongGroup::Extra: *dirty = &dirtyExtra; return &scoresExtra;
        case SongGroup::Custom: *dirty = &dirtyCustom; return &scoresCustom;
    }
    // For a value outside the three groups the caller's pointer is left as it was, so the result
    // must be tested before dirty is used.
    return nullptr;
}

std::optional<SongScore> UserProfile::GetScore(const SongInfo& song) const {
    bool* dirty = nullptr;
    // TableOf hands out pointers for writing and is therefore not const; here the table is only
    // read.
    const SongScoreTable* table = const_cast<UserProfile*>(this)->TableOf(song.Group, &dirty);
    if (!table) return std::nullopt;
    auto it = table->find(song.name);
    if (it == table->end()) return std::nullopt;
    return it->second;
}

// Replaces what is stored without comparing; Progress::UpdateWith decides beforehand whether the
// result is better. Only memory changes until SaveScores.
void UserProfile::SetScore(const SongInfo& song, SongScore score) {
    bool* dirty = nullptr;
    SongScoreTable* table = TableOf(song.Group, &dirty);
    if (!table) return;
    // The score came by value, so the stamp does not reach the caller's copy.
    score.Version = SongScore::CurrentVersion;
    (*table)[song.name] = score;
    *dirty = true;
}

std::string UserProfile::ScoresFolder(tovrik::GameInputType mode) const {
    std::string folder = std::string(UsersFolder) + "/" + Name + "/Scores";
    if (mode == tovrik::GameInputType::Buttons) folder += " (No Recorder)";
    return folder;
}

// A table is marked written only once its file is in place: a failed write is tried
// again at the next save. The changes go to the folder the tables were loaded from, so a
// change of input mode in between never mixes the two modes' results.
bool UserProfile::SaveScores() {
    bool allWritten = true;
    std::string why;
    if (!IsValidName(Name, &why)) {
        // With a name that cannot be a folder, only pending changes make this a failure; with none
        // there is nothing to lose.
        if (dirtyMain || dirtyExtra || dirtyCustom) {
            Log::Error("The scores of \"" + Printable(Name) + "\" cannot be saved: " + why);
            return false;
        }
        return true;
    }
    // If LoadScores has not run yet, there is no remembered mode and the current one decides.
    const std::string folder = ScoresFolder(scoresMode_.value_or(gameInputType_));
    for (const TableSlot& slot : Tables()) {
        if (!*slot.dirty) continue;
        const std::string path = folder + "/" + slot.fileName;
        // The table stays marked as changed, so later saves report failure too, until LoadScores
        // lifts the block.
        if (*slot.blocked) {
            Log::Error("The scores in \"" + path + "\" are not written: the file there could not be read nor kept aside");
            allWritten = false;
            continue;
        }
        // A failure does not end the loop: the remaining tables still get their chance.
        if (SongScoreFile::Write(path, *slot.table)) *slot.dirty = false;
        else allWritten = false;
    }
    return allWritten;
}

bool UserProfile::LoadScores() {
    // Changes not yet written belong to the tables about to be replaced.
    if ((dirtyMain || dirtyExtra || dirtyCustom) && !SaveScores())
        Log::Error("Unsaved scores of \"" + Name + "\" were lost while the scores were reloaded");
    // Must follow the save above, which still needs the earlier mode. After a switch from Recorder
    // to Buttons, setting it first would put the recorder results into the "(No Recorder)" folder.
    scoresMode_ = gameInputType_;
    const std::string folder = ScoresFolder(gameInputType_);
    // The result speaks for the main table alone: a main file that is missing or unreadable gives
    // false, whatever happened to the other two.
    bool mainRead = false;
    for (const TableSlot& slot : Tables()) {
        // Emptied first, so a missing or unreadable file leaves an empty table and not the results
        // of the earlier mode.
        slot.table->clear();
        *slot.dirty = false;
        *slot.blocked = false;
        const std::string path = folder + "/" + slot.fileName;
        bool read = false;
        if (IsValidName(Name) && FileAccess::Exists(path)) {
            auto text = FileAccess::ReadAllText(path);
            if (text) {
                try {
                    *slot.table = SongScoreFile::Parse(SongScoreFile::Unscramble(*text));
                    // Reached only when both unscrambling and parsing succeeded; an exception
                    // skips the assignment and the table stays empty.
                    read = true;
                } catch (const std::exception& e) {
                    Log::Warning("The scores in \"" + path + "\" could not be read: " + e.what());
                }
            }
            // A file that cannot be read is kept, never overwritten by the next result.
            if (!read && !SetAside(path)) {
                Log::Error("The unreadable scores in \"" + path + "\" could not be kept aside; they are not overwritten");
                *slot.blocked = true;
            }
        }
        if (slot.table == &scoresMain) mainRead = read;
    }
    return mainRead;
}

}  // namespace tovrik
