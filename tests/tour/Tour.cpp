/*
 * Plays the tour's chapters one after another, each in a fresh game host, and gathers pictures,
 * audit faults and problems into one result. Run skips a chapter with no wanted stop, and
 * otherwise builds a Journey and hands it to the chapter's function, which drives the game through
 * the waiting and clicking helpers and calls Shoot at each stop. Faults from ignored clicks and
 * new log lines collect between stops and are attached to the next shot. A journey ends by
 * returning or by an exception: Finished when nothing wanted remains, a standard exception when it
 * cannot go on. Either way the shots already taken stay in the result and the next chapter runs.
 */
#include "tests/tour/Tour.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "framework/dialogs/Dialog.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizationSheet.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"
#include "tests/tour/Journeys.h"

namespace tovrik::tour {

namespace {

// A short mono 16-bit WAV of silence, for a microphone that is there but hears nothing.
void WriteSilence(const std::string& path) {
    // A tenth of a second: 4410 samples of two bytes, so 8820 bytes of data.
    constexpr uint32_t rate = 44100, samples = rate / 10;
    std::string wav;
    // Writes the low byte first whatever the host's byte order, as WAV requires.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF)); };
    wav += "RIFF";
    // The RIFF size leaves out its own first eight bytes: 44 bytes of header plus 8820 of data,
    // less 8, gives 8856.
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, and the next field is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 44100 samples of two bytes make 88200. The two fields after it are bytes
    // per sample frame and bits per sample, and all must agree.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    wav.append(samples * 2, '\0');
    std::ofstream(path, std::ios::binary) << wav;
}

}  // namespace

// Pads the number to two digits so that pictures sort in tour order: stop 7 named "menu" gives
// "07-menu.png".
std::string Stop::FileName() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d-", number);
    return buf + name + ".png";
}

// Numbers the stops from 1 straight through all chapters: after a first chapter with three stops,
// the second begins at 4. The list is built once and never changed, so pointers into it stay
// valid, which Find relies on.
const std::vector<Stop>& Stops() {
    static const std::vector<Stop> stops = [] {
        std::vector<Stop> out;
        for (const Chapter& c : Chapters())
            for (const std::string& name : c.stops) out.push_back({int(out.size()) + 1, name});
        return out;
    }();
    return stops;
}

// Picks the offered language whose texts are longest in total. A tie keeps the earlier row of the
// table, and en_gb is the answer when no sheet yields any text.
LanguageZone LongestZone() {
    LanguageZone longest = LanguageZone::en_gb;
    size_t most = 0;
    for (const LanguageZoneRow& row : LanguageZoneTable) {
        if (!row.offered) continue;
        std::ifstream in(std::filesystem::path(TOVRIK_RESOURCES_DIR) / (Language::SheetPath(row.zone) + ".csv"),
                         std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t length = 0;
        const auto rows = LocalizationSheet::ParseRows(text);
        // Row 0 is skipped. Length is counted in decoded characters, not bytes, since otherwise
        // scripts with multi-byte letters would seem longer than they are.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].size() > 1) length += engine::DecodeUtf8(rows[i][1]).size();
        if (length > most) {
            most = length;
            longest = row.zone;
        }
    }
    return longest;
}

// Turns a comma-separated list into a test for stops. An item matches by number when it is all
// digits, and by name prefix in any case: "3,menu" takes stop 3 and every stop whose name starts
// with "menu". An empty list matches nothing.
std::function<bool(const Stop&)> SelectStops(const std::string& list) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        // Empty items are dropped here, as in "3,,5"; an empty prefix would match every stop.
        if (comma > at) items.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return [items](const Stop& stop) {
        for (const std::string& item : items) {
            if (!item.empty() && std::all_of(item.begin(), item.end(), ::isdigit) && std::stoi(item) == stop.number)
                return true;
            // A position of 0 means the name starts with the item.
            if (stop.name.rfind(item, 0) == 0) return true;
        }
        return false;
    };
}

// ---- Journey ----

Journey::Journey(const Options& options, Result& result, const Chapter& chapter)
    : options_(options), result_(result), chapter_(chapter) {
    test::TestHost::Config config;
    config.width = options.size.width;
    config.height = options.size.height;
    if (chapter.microphone) {
        // The folder is kept as a member so that the silent file outlives the host that is given
        // its path.
        micFolder_ = std::make_unique<test::TempDir>();
        config.micFile = (micFolder_->path() / "silence.wav").string();
        WriteSilence(*config.micFile);
    }
    host_ = std::make_unique<test::TestHost>(config);
    engine::Screen::SetSize(options.size.width, options.size.height);
    // What the game logs is the audit's to read.
    engine::Log::SetConsoleLevel(engine::LogLevel::Exception);
    test::PrepareFreshStart();
}

Journey::~Journey() {
    // Game state is reset while the host still exists; the microphone folder goes last, with the
    // members.
    test::ResetGameState();
    host_.reset();
}

const Stop* Journey::Find(const std::string& name) const {
    for (const Stop& s : Stops())
        if (s.name == name) return &s;
    return nullptr;
}

bool Journey::Wanted(const std::string& name) const {
    const Stop* stop = Find(name);
    // An unknown name is never wanted, and an empty filter wants every known stop.
    return stop && (!options_.wanted || options_.wanted(*stop));
}

bool Journey::AnyWantedAfter(const std::string& name) const {
    auto& names = chapter_.stops;
    auto it = std::find(names.begin(), names.end(), name);
    // Starts just past the given stop, or at the chapter's first stop when the name is not one of
    // its own.
    for (it = it == names.end() ? names.begin() : it + 1; it != names.end(); ++it)
        if (Wanted(*it)) return true;
    return false;
}

void Journey::Shoot(const std::string& name) {
    const Stop* stop = Find(name);
    if (!stop) throw std::logic_error("no stop named " + name);
    // An unwanted stop takes no picture, yet the steps after this block still run for it.
    if (Wanted(name)) {
        // The audit and the picture see the frame as laid out and drawn.
        host_->Step();
        Shot shot{*stop, {}, AuditScreen(options_.audit)};
        for (Fault& f : pending_) shot.faults.push_back(std::move(f));
        std::vector<std::string> lines;
        // Only lines logged since the previous stop are audited, so a fault is reported once, at
        // the stop that follows it.
        for (size_t i = logMark_; i < host_->logs().size(); ++i) lines.push_back(host_->logs()[i].text);
        for (Fault& f : AuditLog(lines)) shot.faults.push_back(std::move(f));
        if (!options_.pictures.empty()) {
            auto dir = options_.pictures / LanguageTypeExtensions::ToZoneName(options_.zone) / options_.size.Name();
            std::filesystem::create_directories(dir);
            shot.picture = dir / stop->FileName();
            // The picture of the same stop under an older number goes.
            std::error_code ec;
            for (const auto& old : std::filesystem::directory_iterator(dir, ec)) {
                const std::string file = old.path().filename().string();
                const std::string tail = "-" + stop->name + ".png";
                // The size check allows exactly two characters before the tail. For "menu" it
                // removes "05-menu.png" but spares "05-main-menu.png", which has the same ending.
                if (file != stop->FileName() && file.size() == tail.size() + 2 && file.ends_with(tail))
                    std::filesystem::remove(old.path(), ec);
            }
            // An empty path in the shot tells that no picture was written.
            if (!engine::Renderer::WriteScreenshot(shot.picture.string())) shot.picture.clear();
        }
        if (options_.progress)
            options_.progress(stop->FileName() + (shot.faults.empty() ? "" : "  (" + std::to_string(shot.faults.size()) + " faults)"));
        result_.shots.push_back(std::move(shot));
    }
    // Cleared for unwanted stops too, so their faults and log lines do not count against a later
    // stop.
    pending_.clear();
    logMark_ = host_->logs().size();
    // Leaves the chapter's function from within, so no time goes on the rest of the path. The last
    // stop always ends this way.
    if (!AnyWantedAfter(name)) throw Finished{};
}

// Run catches this, notes it under the chapter's name and goes on with the next chapter.
void Journey::Fail(const std::string& why) { throw std::runtime_error(why); }

void Journey::Until(const std::function<bool()>& done, const std::string& what, double seconds) {
    // The limit is a number of steps at 60 to the second, not wall time: the default 20 seconds
    // allow 1200.
    int frames = int(seconds * 60);
    if (!host_->StepUntil(done, frames)) Fail("gave up waiting for " + what + " in scene \"" + ActiveScene() + "\"");
}

std::string Journey::ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

void Journey::WaitScene(SceneId id, double seconds) {
    const std::string name = SceneIdExtensions::ToSceneName(id);
    // The name alone is not enough, as the scene may be active while the transition still runs.
    Until([&] { return ActiveScene() == name && !SceneLoader::IsTransitioning(); }, "the scene \"" + name + "\"",
          seconds);
}

Dialog* Journey::WaitDialog(const std::string& name, double seconds) {
    Dialog* found = nullptr;
    Until(
        [&] {
            engine::GameObject* go = engine::GameObject::Find(name);
            // Looked up afresh on every check, so a dialog that appears late or is replaced is
            // still found.
            found = go ? go->GetComponent<Dialog>() : nullptr;
            return found && found->IsInteractive();
        },
        "the dialog \"" + name + "\"", seconds);
    // Past the opening animation, where the player sees it.
    Settle();
    return found;
}

void Journey::Click(const std::string& path) {
    if (!host_->Click(path)) Fail("nothing to click at \"" + path + "\" in scene \"" + ActiveScene() + "\"");
    host_->Step(2);
}

void Journey::ClickExpecting(const std::string& path, const std::function<bool()>& done, const std::string& what,
                             std::optional<engine::KeyCode> instead) {
    // A path with nothing to click ends the journey here, even when a key is given.
    Click(path);
    // Allows 120 steps for the click to work before the key is tried.
    if (host_->StepUntil(done, 120)) return;
    if (!instead) Fail("a click on " + path + " did not bring " + what);
    pending_.push_back({Check::ClickIgnored, path, "a click did not bring " + what});
    Key(*instead);
    Until(done, what + " by the key instead", 5);
}

void Journey::ClickExpecting(engine::Vector2 point, const std::function<bool()>& done, const std::string& what,
                             std::optional<engine::KeyCode> instead) {
    // Move, press and release each get a step of their own, so the game sees them in separate
    // frames.
    host_->MouseMove(point);
    host_->Step();
    host_->MouseButton(0, true);
    host_->Step();
    host_->MouseButton(0, false);
    host_->Step();
    if (host_->StepUntil(done, 120)) return;
    char where[48];
    std::snprintf(where, sizeof where, "(%.0f,%.0f)", point.x, point.y);
    if (!instead) Fail(std::string("a click at ") + where + " did not bring " + what);
    pending_.push_back({Check::ClickIgnored, where, "a click did not bring " + what});
    Key(*instead);
    Until(done, what + " by the key instead", 5);
}

engine::Vector2 Journey::Middle() const {
    // Halved as floats, so an odd size keeps its half pixel: 1365 gives 682.5.
    return {float(options_.size.width) / 2, float(options_.size.height) / 2};
}

void Journey::Settle(double seconds) { host_->StepSeconds(seconds); }

void Journey::Key(engine::KeyCode key) {
    host_->PressKey(key);
    host_->Step(2);
}

void Journey::MakeProfile(const std::string& name, const std::function<void(UserProfile&)>& edit) {
    UserProfile::LoadDefault();
    auto p = UserProfile::Active();
    p->Name = name;
    p->Language = options_.zone;
    p->IsFirstTime = false;
    p->IsFirstTimeOpenCoverFlow = false;
    p->IsFirstTimeBonusMusics = false;
    // Runs after the defaults above, so a journey can override any of them before the save.
    if (edit) edit(*p);
    if (!UserProfile::Save()) Fail("the profile " + name + " was not saved");
    UserProfile::UnLoad();
}

void Journey::StartAs(const std::string& name) {
    // These files must be in place before Game::Start. The profile itself is not made here;
    // MakeProfile does that.
    engine::FileAccess::CreateDirectory(AppStartup::InternalFolder);
    if (!engine::FileAccess::WriteAllText(AppStartup::LastUserFilePath, name, false) ||
        !engine::FileAccess::WriteAllText(AppStartup::VersionFilePath, std::to_string(Version::AsInt), false))
        Fail("the start-up files were not written");
    Game::Start();
    // The opening logos and the family splash are toured elsewhere: skip them.
    WaitScene(SceneId::OpeningLogos);
    Key(engine::KeyCode::Escape);
    WaitScene(SceneId::QmrSplashscreen);
    // No key is pressed on the splash; the wait just allows up to 60 seconds for it to pass.
    Until([] { return ActiveScene() == "Main Menu" && !SceneLoader::IsTransitioning(); }, "the main menu", 60);
}

// ---- Run ----

Result Run(const Options& options) {
    Result result;
    for (const Chapter& chapter : Chapters()) {
        bool any = false;
        for (const std::string& name : chapter.stops) {
            // Stops() is built from these same names, so the search always finds one and the
            // result can be dereferenced unchecked.
            auto it = std::find_if(Stops().begin(), Stops().end(), [&](const Stop& s) { return s.name == name; });
            any = any || !options.wanted || options.wanted(*it);
        }
        if (!any) continue;
        const auto began = std::chrono::steady_clock::now();
        try {
            // Lives only inside the try block, so its destructor has reset the game before a
            // handler runs or the next chapter starts.
            Journey journey(options, result, chapter);
            chapter.run(journey);
        } catch (const Journey::Finished&) {
        } catch (const std::exception& e) {
            result.problems.push_back(chapter.name + ": " + e.what());
            if (options.progress) options.progress("  ! " + chapter.name + ": " + e.what());
        }
        if (options.progress) {
            // Covers building and tearing down the host as well as the chapter's own run.
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            char line[96];
            std::snprintf(line, sizeof line, "  (%s: %.1f s)", chapter.name.c_str(), s);
            options.progress(line);
        }
    }
    return result;
}

}  // namespace tovrik::tour
