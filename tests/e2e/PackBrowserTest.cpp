// The pack browser against the real local store (tools/packs/serve.py on 127.0.0.1) with our
// example packs, from a fresh start pointed at it through the player's settings file: the
// welcome, a download with its progress on the cover, a pack song played to the end through
// the microphone, a store that stalls mid-download, an update of a file whose date changed,
// and the deletion of a pack. Screenshots of the browser are kept for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "framework/userdata/ProtectedData.h"
#include "gameplay/play/GameController.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverFlow.h"
#include "menus/coverflow/CoverObject.h"
#include "menus/coverflow/WelcomeCoverFlowDialog.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/startup/AppStartup.h"
#include "menus/startup/ApplicationInitializer.h"
#include "music/notes/LearnedNotes.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Names the scene to wait for. The same words also begin the object paths used below, because the
// scene's root object has that name too.
constexpr const char* kScene = "Music Selection";
constexpr const char* kFlow = "Music Selection/Packs/Cover Flow";
// Must match both the pack's Id, which CoverOf compares, and its folder under tools/packs/songs,
// from which the performance is rendered.
constexpr const char* kPlayedPack = "campfire";
constexpr const char* kPlayedSong = "drunken-sailor";
// This file belongs to the other pack, so the stall leaves the download of kPlayedPack in step 2
// alone and strikes in step 4.
constexpr const char* kStalledFile = "europe/korobeiniki/content";

// Gives an empty string when no scene is active, so failure messages can print it at any moment.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

fs::path Source(const std::string& relative) { return fs::path(TOVRIK_SOURCE_DIR) / relative; }

bool HaveTools() {
    // The shell command returns 0 only when python3 starts and can import zipfile. Its output is
    // thrown away, so a missing tool shows up as a skipped test and not as noise.
    return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0 &&
           fs::exists("/usr/bin/fluidsynth") && fs::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

// The fixture owns what must survive a restart of the game: the storage folder, the store's port
// and the rendered performance. The host is replaced at each Launch, which is how the test plays a
// second start over the files of the first.
class PackBrowserEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp before anything is rendered and the test body does not run.
        // TearDown still does, so it has to cope with a host and a store that were never created.
        if (!HaveTools()) GTEST_SKIP() << "needs python3, fluidsynth and fluid-soundfont-gm";
        RenderPerformance();
    }
    void TearDown() override {
        // The game goes before the store, so it is not left running against a server that has
        // ended.
        Quit();
        store_.reset();
    }

    // The local store, serving a store folder built from our packs; extra arguments go to serve.py.
    void StartStore(const std::vector<std::string>& extra = {}) {
        // The old process is dropped before the new one starts, because from the second call on
        // both use the same port.
        store_.reset();
        // port_ is 0 on the first call, which leaves the choice of port to the system. Later calls
        // pass the port found then, so the address written to the settings file still holds after
        // the store is restarted.
        std::vector<std::string> argv = {"python3", Source("tools/packs/serve.py").string(), "--port",
                                         std::to_string(port_), "--store", (work_.path() / "store").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        store_ = std::make_unique<test::ChildProcess>(argv);
        // The store's first line of output is the sign that it is up. Building the store folder
        // comes before that, hence the long limit.
        std::optional<std::string> line = store_->ReadLine(std::chrono::seconds(120));
        ASSERT_TRUE(line) << "the store did not start";
        std::smatch m;
        // The matches point into the text of line, which therefore has to outlive m. A line that
        // names port 8123 gives m[1] = "8123" and m[0] = the whole address with its closing slash.
        ASSERT_TRUE(std::regex_search(*line, m, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/"))) << *line;
        port_ = std::stoi(m[1]);
        address_ = m[0];
    }

    // A newcomer's profile (past the story, with every note learned) pointed at the store.
    void FreshStorage() {
        {
            // A short-lived host, gone at the end of this block, that writes through the game's
            // own code into storage_. Launch later builds its own host over the same folder and
            // finds these files.
            test::TestHost host(Config());
            UserProfile::LoadDefault();
            auto p = UserProfile::Active();
            p->Name = "Ada";
            p->Language = LanguageZone::en_gb;
            p->IsFirstTime = false;
            p->IsFirstTimeBonusMusics = false;
            p->SongLevelProgress = 9;
            // Adds every note in the unlock order, so that no song holds back the player for a
            // note not yet learned.
            for (int note : LearnedNotes::NotesUnlockOrderInt) p->AddLearnedNote(note);
            // Left at its default on purpose: step 1 expects the welcome dialog, and this flag
            // must still be set for a first visit.
            ASSERT_TRUE(p->IsFirstTimeOpenCoverFlow);
            ASSERT_TRUE(UserProfile::Save());
            UserProfile::UnLoad();
            ASSERT_TRUE(engine::FileAccess::CreateDirectory("Internal"));
            // Has to be the same name as the profile saved above.
            ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/last_user.txt", "Ada", false));
            ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false));
            // address_ is empty until StartStore has read it, so the store must be started before
            // this function is called.
            ASSERT_TRUE(engine::FileAccess::WriteAllText(ProtectedData::SettingsFilePath,
                                                         "{\"DLCBlobLink\": \"" + address_ + "\"}\n", false));
        }
    }

    test::TestHost::Config Config() const {
        test::TestHost::Config c;
        // Each host gets the same folder, so a relaunch sees the profile and the packs that the
        // previous run stored.
        c.storage = storage_.path();
        c.micFile = performance_.string();
        return c;
    }

    // Starts the game as the executable does (without the banner check, which goes elsewhere).
    void Launch() {
        // Ends a running game first, so two hosts never exist at once. Without a running game it
        // does nothing.
        Quit();
        host_ = std::make_unique<test::TestHost>(Config());
        engine::Screen::SetSize(1280, 720);
        test::PrepareFreshStart();
        Game::RegisterAll();
        // Set before the initializer and the startup scene run, so that they already find the
        // online checks switched on.
        AppStartup::StartOnlineChecks = true;
        Game::InstallFrameSteps();
        ApplicationInitializer::Run();
        engine::SceneManager::LoadScene("App Startup");
        ASSERT_TRUE(StepUntilScene("Main Menu", 1800)) << "stuck in " << ActiveScene();
        auto* menu = Find<MainMenuSceneController>("Main Menu Canvas");
        ASSERT_NE(menu, nullptr);
        // The scene being active is not enough: the menu must also have enabled its objects before
        // a click can reach a button.
        ASSERT_TRUE(host_->StepUntil([&] { return menu->hasEnabledObjects(); }, 600));
        host_->Step(2);  // its buttons take clicks from the next frame on
    }
    void Quit() {
        // Returns at once without a host, so the test, Launch and TearDown can each call it
        // without regard to the others. The game state is reset while the host still exists, and
        // the host is released afterwards.
        if (!host_) return;
        test::ResetGameState();
        host_.reset();
    }

    bool StepUntilScene(const std::string& name, int maxFrames = 1200) {
        // The name alone can match while the transition is still under way, so both conditions are
        // needed before the test clicks anything.
        return host_->StepUntil([&] { return ActiveScene() == name && !SceneLoader::IsTransitioning(); }, maxFrames);
    }
    bool Click(const std::string& path) {
        if (!host_->Click(path)) return false;
        // Gives the click a few frames to take effect before the caller looks at the result.
        host_->Step(3);
        return true;
    }
    // Returns null for an object that is missing, inactive or without the component, so a non-null
    // result also shows that the object is active on screen.
    template <typename T>
    T* Find(const std::string& path) const {
        GameObject* go = GameObject::Find(path);
        return go && go->activeInHierarchy() ? go->GetComponent<T>() : nullptr;
    }
    // Looked up afresh on each call. A pointer kept from before a scene change or a relaunch must
    // be replaced, as the test does after the song and after the second start.
    CoverFlow* Flow() const { return Find<CoverFlow>(kFlow); }
    // Null when the browser is not open or has no cover for the pack. Empty slots and covers
    // without pack data are passed over.
    CoverObject* CoverOf(const std::string& pack) const {
        if (CoverFlow* flow = Flow())
            for (const auto& c : flow->Covers())
                if (c && c->PackInfo && c->PackInfo->Id == pack) return c.get();
        return nullptr;
    }
    // A cover's path for a click on its picture (the front cover opens, another comes to the front).
    std::string CoverPath(CoverObject* cover) const {
        // Starts with the picture's own name and puts each parent's name in front until the root
        // is reached: a picture C under B under A gives "A/B/C".
        std::string path = cover->CoverImage->gameObject()->name();
        for (engine::Transform* t = cover->CoverImage->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        return path;
    }
    // Brings a pack's cover to the front and opens it, as a player does with two clicks.
    void OpenPack(const std::string& pack) {
        CoverObject* cover = CoverOf(pack);
        ASSERT_NE(cover, nullptr) << pack;
        CoverFlow* flow = Flow();
        // A click on a cover at the side just brings it to the front. When the pack is in front
        // already this step is left out, since the click would open it and the next one would land
        // on the opened details.
        if (flow->SelectedCoverIndex() != cover->Index) {
            ASSERT_TRUE(Click(CoverPath(cover)));
            ASSERT_TRUE(host_->StepUntil([&] { return flow->CanClick() && flow->SelectedCoverIndex() == cover->Index; }));
        }
        ASSERT_TRUE(Click(CoverPath(cover)));
        // Waits for CanClick as well, because the flow refuses clicks while it is still moving.
        ASSERT_TRUE(host_->StepUntil([&] { return flow->AreCoverDetailsOpen() && flow->CanClick(); }));
    }
    void CloseDetails() {
        ASSERT_TRUE(Click(std::string(kFlow) + "/Back Button"));
        CoverFlow* flow = Flow();
        ASSERT_TRUE(host_->StepUntil([&] { return !flow->AreCoverDetailsOpen() && flow->CanClick(); }));
    }
    // From the main menu into the pack browser, past the welcome dialog when one comes.
    void OpenBrowser(bool expectWelcome) {
        ASSERT_TRUE(Click("Main Menu Canvas/Menu Buttons/Start Button"));
        ASSERT_TRUE(StepUntilScene(kScene)) << "stuck in " << ActiveScene();
        ASSERT_TRUE(host_->StepUntil([] { return GameObject::Find("Music Selection/Global Objects/Dlc List Button") &&
                                                 GameObject::Find("Music Selection/Global Objects/Dlc List Button")
                                                     ->activeInHierarchy(); }));
        ASSERT_TRUE(Click("Music Selection/Global Objects/Dlc List Button"));
        ASSERT_TRUE(host_->StepUntil([&] { return Flow() != nullptr; }));
        WelcomeCoverFlowDialog* welcome = nullptr;
        // The outcome of this wait is not asserted, since having no dialog is right on a later
        // visit. In that case the 120 frames pass, welcome stays null and the next line compares
        // that with what the caller expects.
        host_->StepUntil([&] { return (welcome = Find<WelcomeCoverFlowDialog>("Welcome CoverFlow Dialog")) &&
                                      welcome->IsInteractive(); }, 120);
        ASSERT_EQ(welcome != nullptr, expectWelcome);
        if (welcome) {
            EXPECT_NE(welcome->Text->text().find("Welcome to the Tovrik song gallery!"), std::string::npos);
            host_->StepSeconds(0.6);
            Shot("cover-flow-welcome");
            ASSERT_TRUE(Click("Welcome CoverFlow Dialog/Panel/Confirm Button"));
            // Waits until the dialog is gone, so that later clicks reach the covers behind it.
            ASSERT_TRUE(host_->StepUntil([] { return !GameObject::Find("Welcome CoverFlow Dialog"); }));
        }
    }
    // Network waits pace the frame clock to the wall clock: the store answers in real time.
    bool WaitForDownloads(double wallSeconds = 180) {
        return host_->StepUntilAnswered([] { return MusicDlcManager::HasFinishedAllDownloads(); }, wallSeconds);
    }
    void Shot(const std::string& name) const {
        const std::string file = Source("build/test-artifacts/" + name + ".png").string();
        fs::create_directories(fs::path(file).parent_path());
        // A failed screenshot is reported but does not stop the run, as no later step depends on
        // it.
        EXPECT_TRUE(engine::Renderer::WriteScreenshot(file));
        std::cout << "[ screenshot ] " << file << "\n";
    }

    // Our pack song as a recorder player plays it, for the file-fed microphone.
    void RenderPerformance() {
        const fs::path song = Source(std::string("tools/packs/songs/") + kPlayedPack + "/" + kPlayedSong);
        // An unreadable file becomes an empty text here, and the check on the parsed score is what
        // decides whether to go on.
        auto score = SongFilesReader::ParseScoreXML(engine::FileAccess::ReadAllText(song / "score.xml").value_or(""));
        ASSERT_TRUE(score);
        const Song parsed = SongReader::LoadSong(*score);
        const PlayOptions options;
        const fs::path notes = work_.path() / "notes.txt";
        {
            // The inner block closes the stream, so all notes are on disk before the script reads
            // them.
            std::ofstream out(notes);
            // One line per note: pitch, start and length. The start is moved ahead by the default
            // NoteDelay, in milliseconds, and by a further 0.06 s. With a NoteDelay of 100, a note
            // with fluteIndex 5 at 2.0 s is written as 77 at 1.84.
            for (const SongNote& n : parsed.notes)
                out << n.fluteIndex + 72 << ' ' << n.time - options.NoteDelay / 1000.0f - 0.06f << ' ' << n.length << '\n';
        }
        performance_ = work_.path() / "performance.wav";
        // The single quotes keep a path with spaces together as one argument for the shell.
        const std::string command = "python3 '" + Source("tests/gameplay/play/render_performance.py").string() + "' '" +
                                    performance_.string() + "' '" + notes.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Maps each stored file's path below Music/DLC to its size and write time, such as "1200@"
    // followed by the clock ticks. A file fetched again with the same contents still gets a
    // different stamp. The dlclist file is left out, so rewriting it does not count as a change.
    std::map<std::string, std::string> StoredFiles() const {
        std::map<std::string, std::string> files;
        const fs::path root = storage_.path() / "Music/DLC";
        // The folder is missing until something is downloaded, and iterating over a missing folder
        // would throw.
        if (!fs::exists(root)) return files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().filename() != "dlclist")
                files[fs::relative(e.path(), root).generic_string()] =
                    std::to_string(fs::file_size(e.path())) + "@" +
                    std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
        return files;
    }

    // Declared first and so destroyed last: the host and the store, which use these folders, are
    // gone before the folders are removed.
    test::TempDir work_, storage_;
    fs::path performance_;
    std::unique_ptr<test::ChildProcess> store_;
    std::unique_ptr<test::TestHost> host_;
    int port_ = 0;
    std::string address_;
};

// The steps build on one another and cannot be reordered: the song comes from the download, the
// stall and the update are judged against the files already stored, and the deletion removes that
// same pack.
TEST_F(PackBrowserEndToEnd, DownloadPlayStallUpdateAndDeleteAgainstTheLocalStore) {
    // Slow enough that the progress is seen rising across the browser's polls.
    StartStore({"--stall", kStalledFile, "--rate", "300000"});
    // Comes after StartStore, whose address it writes down, and before Launch, which reads the
    // settings. It is not called again, so the second start keeps all that the first one stored.
    FreshStorage();
    Launch();

    // 1. The browser on a first visit: the welcome, then the covers once the basic files are in.
    OpenBrowser(true);
    CoverFlow* flow = Flow();
    ASSERT_NE(flow, nullptr);
    // There is one cover for each of the two example packs. The covers can be there before the
    // check of the downloads has ended, so both are awaited.
    ASSERT_TRUE(host_->StepUntilAnswered([&] { return flow->Covers().size() == 2 && !flow->IsCheckingDownloads(); }, 120));
    EXPECT_EQ(flow->BackgroundInfoText(), nullptr);
    host_->StepSeconds(1);
    Shot("cover-flow-packs");

    // 2. Download a pack: its progress rises on its cover.
    OpenPack(kPlayedPack);
    Shot("cover-flow-details");
    CoverDetails* details = Find<CoverDetails>(std::string(kFlow) + "/Cover Details");
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(Click(std::string(kFlow) + "/Cover Details/Download"));
    ASSERT_TRUE(host_->StepUntil([&] { return !flow->AreCoverDetailsOpen() && flow->CanClick(); }));
    CoverObject* cover = CoverOf(kPlayedPack);
    std::vector<float> fills;
    bool shot = false;
    // The condition doubles as the sampler, since it runs again and again while the wait goes on.
    // Only changes are kept: readings of 0, 0, 0.2, 0.2, 0.5 leave 0, 0.2, 0.5 in fills.
    ASSERT_TRUE(host_->StepUntilAnswered([&] {
        if (cover->downloadProgress->gameObject()->activeSelf()) {
            const float f = cover->CoverImage->fillAmount();
            if (fills.empty() || f != fills.back()) fills.push_back(f);
            // Taken once, when the cover is visibly part filled.
            if (!shot && f > 0.3f) {
                Shot("cover-flow-downloading");
                shot = true;
            }
        }
        return MusicDlcManager::HasFinishedAllDownloads() && !flow->IsCheckingDownloads();
    }, 180));
    // A single value would mean the bar was seen but never moved. As repeats were dropped, the
    // sorted check below then means that each new value was higher than the last.
    ASSERT_GE(fills.size(), 2u) << "the progress was never seen rising";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_FALSE(cover->downloadProgress->gameObject()->activeSelf());
    EXPECT_EQ(cover->PackInfo->GetPackState(), PackState::Available);

    // 3. Play one of its songs to the end through the microphone.
    OpenPack(kPlayedPack);
    const std::string content = std::string(kFlow) + "/Cover Details/List/Music List/Scroll View/Viewport/Content";
    std::string row;
    if (GameObject* list = GameObject::Find(content))
        for (int i = 0; i < list->transform()->childCount(); ++i) {
            const std::string name = list->transform()->GetChild(i)->gameObject()->name();
            // The row is found by the end of its name, as the part before the title is not fixed
            // here.
            if (name.size() > 14 && name.ends_with(": Drunken Sailor")) row = content + "/" + name + "/Main Button";
        }
    ASSERT_FALSE(row.empty()) << "no row for the song in " << content;
    ASSERT_TRUE(Click(row));
    ASSERT_TRUE(StepUntilScene("Game", 600)) << "stuck in " << ActiveScene();
    GameObject* next = nullptr;
    // Allows 7200 frames, which is two minutes at 60 frames a second, for the whole song and the
    // end screen.
    ASSERT_TRUE(host_->StepUntil([&] { return (next = GameObject::Find("Next")) && next->activeInHierarchy(); },
                                 60 * 120))
        << "the song did not end as a win";
    host_->StepSeconds(3);
    ASSERT_TRUE(host_->Click("Next"));
    ASSERT_TRUE(StepUntilScene(kScene, 600)) << "stuck in " << ActiveScene();
    // Back from the song: the browser reopens on its pack.
    ASSERT_TRUE(host_->StepUntil([&] { return Flow() && Flow()->AreCoverDetailsOpen(); }, 600));
    auto profile = UserProfile::Active();
    ASSERT_TRUE(profile);
    EXPECT_FALSE(Overlord::PackInfo);

    // 4. The store stalls halfway through a file of the other pack: the cover says so and
    // nothing already stored is lost.
    flow = Flow();
    CloseDetails();
    // Taken before the download is started, so it holds the played pack and the basic files but
    // nothing from the attempt that fails.
    const auto before = StoredFiles();
    OpenPack("europe");
    ASSERT_TRUE(Click(std::string(kFlow) + "/Cover Details/Download"));
    CoverObject* stalled = CoverOf("europe");
    ASSERT_TRUE(host_->StepUntilAnswered(
        [&] { return !flow->IsCheckingDownloads() && MusicDlcManager::HasFinishedAllDownloads(); }, 180));
    EXPECT_EQ(stalled->downloadProgress->text(), Language::Get("additional-gallery-pack-download-failed"));
    EXPECT_EQ(stalled->downloadProgress->color(), engine::Color(1, 0, 0, 1));
    Shot("cover-flow-download-failed");
    for (const auto& [file, stamp] : before) {
        // Indexing with a file that has vanished gives an empty string, which matches no stamp, so
        // a lost file fails here just as a changed one does. Files that the failed download added
        // are not looked at.
        auto now = StoredFiles();
        EXPECT_EQ(now[file], stamp) << file << " changed";
    }
    EXPECT_EQ(CoverOf(kPlayedPack)->PackInfo->GetPackState(), PackState::Available);
    // The pack lacks at least the stalled file, so it must not count as complete even if other
    // files of it arrived.
    EXPECT_NE(stalled->PackInfo->GetPackState(), PackState::Available);
    Quit();

    // 5. The maker publishes a new version of one file: the next start offers the update and
    // fetches exactly that file.
    const std::string updated = std::string(kPlayedPack) + "/" + kPlayedSong + "/content";
    // Runs on the same port as before, this time without the stall, so the update can finish.
    StartStore({"--updated", updated, "--rate", "300000"});
    Launch();
    // The welcome was confirmed in the first run, and the profile kept in storage must remember
    // that across the restart.
    OpenBrowser(false);
    flow = Flow();
    ASSERT_TRUE(host_->StepUntilAnswered([&] { return !flow->IsCheckingDownloads() && flow->Covers().size() == 2; }, 120));
    ASSERT_TRUE(Find<engine::Button>(std::string(kFlow) + "/Update Packs")) << "no update offered";
    // Taken after the check for updates but before the click, so any difference found later comes
    // from the update itself.
    const auto beforeUpdate = StoredFiles();
    ASSERT_TRUE(Click(std::string(kFlow) + "/Update Packs"));
    ASSERT_TRUE(WaitForDownloads());
    ASSERT_TRUE(host_->StepUntilAnswered([&] { return !Flow()->IsCheckingDownloads(); }, 60));
    const auto afterUpdate = StoredFiles();
    // The updated file was stored in step 2, so at() finds it. A file that was not there before
    // has nothing to be compared with and is passed over.
    for (const auto& [file, stamp] : afterUpdate)
        if (file == updated) EXPECT_NE(beforeUpdate.at(file), stamp) << file << " was not fetched again";
        else if (beforeUpdate.count(file)) EXPECT_EQ(beforeUpdate.at(file), stamp) << file << " was fetched again";

    // 6. Delete a pack: its song files go, its cover and basic files stay.
    OpenPack(kPlayedPack);
    ASSERT_TRUE(Click(std::string(kFlow) + "/Cover Details/Delete"));
    ASSERT_TRUE(host_->StepUntil([] { return GameObject::Find("Confirmation Dialog") != nullptr; }));
    host_->StepSeconds(0.6);
    ASSERT_TRUE(Click("Confirmation Dialog/Panel/Confirm Button"));
    ASSERT_TRUE(host_->StepUntil([] { return !GameObject::Find("Confirmation Dialog"); }));
    EXPECT_EQ(CoverOf(kPlayedPack)->PackInfo->GetPackState(), PackState::NotDownloaded);
    // The updated path is a song file of the deleted pack, while base belongs to the basic files
    // that keep the cover in the browser.
    EXPECT_FALSE(engine::FileAccess::Exists(std::string("Music/DLC/") + updated));
    EXPECT_TRUE(engine::FileAccess::Exists(std::string("Music/DLC/") + kPlayedPack + "/base"));
    EXPECT_EQ(host_->CountLogs(engine::LogLevel::Exception), 0);
}

}  // namespace
}  // namespace tovrik
