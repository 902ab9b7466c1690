// Two built-in songs of different levels, played on a recorder into the microphone as a
// player tongues them: FluidSynth's General MIDI recorder renders each note from just before
// its monster reaches the hit line, with a 40 ms tonguing gap before the next. The game
// starts in a fresh storage folder, goes through the menus to the song and hears the take
// through the file-fed microphone. "Bell Tower" repeats its notes; "Seesaw" tongues from one
// note to the other. (Both are rows the song list shows without scrolling.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/SplashScreen.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "gameplay/play/GameController.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongObject.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongInfo.h"
#include "music/songs/SongReader.h"
#include "tests/gameplay/play/PlayFixture.h"
#include "tests/gameplay/play/RecorderTake.h"
#include "tests/support/Skip.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;

constexpr float kTongueGap = 0.04f;
constexpr float kEarly = 0.06f;  // the player starts a note this much before its crossing

std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// The take: every note from kEarly before its crossing. A note that the next one follows
// without a rest sounds until kTongueGap before the next one starts (the song's notes are
// stored a little shorter than they are written); any other note for its stored length.
std::vector<test::TakeNote> TonguedTake(const Song& song, const PlayOptions& options) {
    const float quarter = 60.0f / song.bpm;
    std::vector<test::TakeNote> take;
    for (size_t i = 0; i < song.notes.size(); ++i) {
        const SongNote& n = song.notes[i];
        const float start = test::CrossingTime(n, options) - kEarly;
        float end = start + n.length;
        if (i + 1 < song.notes.size() && song.notes[i + 1].time - (n.time + n.length) < 0.5f * quarter)
            end = test::CrossingTime(song.notes[i + 1], options) - kEarly - kTongueGap;
        take.push_back({n.fluteIndex + 12 * (options.PlayingOctave + 1), start, end - start});
    }
    return take;
}

struct SongCase {
    const char* folder;
    int level;
    int repeats;  // at least this many notes follow one of the same pitch
};

class TonguedSong : public ::testing::TestWithParam<SongCase> {};

TEST_P(TonguedSong, PlayedFromAFreshStartThroughTheMenusIsAWin) {
    if (!test::HaveRecorderSynth()) TOVRIK_SKIP_MISSING("needs fluidsynth and fluid-soundfont-gm");
    const SongCase& c = GetParam();
    const std::string path = std::string("Songs/Main/") + c.folder;
    SongInfoPtr info;
    for (const auto& s : SongInfo::LoadMain())
        if (s->path == path) info = s;
    ASSERT_TRUE(info);
    ASSERT_EQ(info->level, c.level);
    const Song song = SongReader::LoadSong(*SongFilesReader::LoadScore(*info));
    int repeats = 0;
    for (size_t i = 1; i < song.notes.size(); ++i) repeats += song.notes[i].fluteIndex == song.notes[i - 1].fluteIndex;
    EXPECT_GE(repeats, c.repeats) << "tongued repeats of one note";

    test::TempDir takeDir;
    const fs::path wav = takeDir.path() / "take.wav";
    ASSERT_TRUE(test::RenderRecorderTake(TonguedTake(song, PlayOptions{}), wav));

    test::TestHost::Config config;
    config.micFile = wav.string();
    test::TestHost host(config);
    engine::Screen::SetSize(1280, 720);
    engine::SplashScreen::SetFinishedOverride(true);
    Overlord::ResetForTests();
    Language::ResetForTests();
    InputContextManager::Reset();
    Dialog::ResetStacks();
    SceneLoader::ResetStatics();
    AppStartup::StartOnlineChecks = false;

    // A player at the song's level who knows its notes: the song goes straight to the game.
    UserProfile::LoadDefault();
    UserProfile& player = *UserProfile::Active();
    player.Name = "Ada";
    player.IsFirstTime = false;
    player.SongLevelProgress = c.level;
    for (const SongNote& n : song.notes) player.LearnedNotes.insert(n.fluteIndex);
    ASSERT_TRUE(UserProfile::Save());
    UserProfile::UnLoad();
    ASSERT_TRUE(engine::FileAccess::CreateDirectory("Internal"));
    ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/last_user.txt", "Ada", false));
    ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false));

    Game::Start();
    auto settled = [](const char* scene) {
        return [scene] { return ActiveScene() == scene && !SceneLoader::IsTransitioning(); };
    };
    ASSERT_TRUE(host.StepUntil(settled("Main Menu"), 1500)) << "stuck in " << ActiveScene();
    auto* menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(host.StepUntil([&] { return menu->hasEnabledObjects(); }, 600));
    // The buttons fly in: click once the start button has come to rest.
    const std::string start = "Main Menu Canvas/Menu Buttons/Start Button";
    engine::Vector2 last{-1, -1};
    ASSERT_TRUE(host.StepUntil([&] {
        engine::Vector2 now = engine::InputScript::ScreenPointOf(engine::GameObject::Find(start));
        const bool still = now.x == last.x && now.y == last.y;
        last = now;
        return still;
    }, 600));
    ASSERT_TRUE(host.Click(start));
    ASSERT_TRUE(host.StepUntil(settled("Music Selection"), 600)) << "stuck in " << ActiveScene();

    auto* selection = engine::GameObject::Find("Music Selection")->GetComponent<MusicSelectionSceneController>();
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(selection->mainMusicList(), nullptr);
    SongObject* row = nullptr;
    for (const auto& r : selection->mainMusicList()->songs())
        if (r && r->SongInfo && r->SongInfo->path == path) row = r.get();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(host.Click(row->gameObject()->name()));
    ASSERT_TRUE(host.StepUntil([] { return GameController::instance() != nullptr; }, 600)) << "stuck in " << ActiveScene();
    GameController* controller = GameController::instance();
    std::vector<test::PlayedEnd> ends;
    controller->OnSongEnd.Add([&](EndgameScreenType type, const SongScore& r) { ends.push_back({type, r, 0}); });

    ASSERT_TRUE(host.StepUntil([&] { return !ends.empty(); }, 60 * 180));
    const SongScore& r = ends[0].result;
    std::printf("[ %s, level %d ] %s: score %.1f of %.1f, notes hit %d of %d\n", c.folder, c.level,
                ends[0].type == EndgameScreenType::Winner ? "Winner" : "not a win", static_cast<double>(r.Score),
                static_cast<double>(r.MaxScore), r.NotesHit, r.MaxNotesHit);
    EXPECT_EQ(ends[0].type, EndgameScreenType::Winner);
    EXPECT_GE(r.Score, 0.9f * r.MaxScore) << "hit " << r.NotesHit << " of " << r.MaxNotesHit;
    EXPECT_TRUE(engine::FileAccess::Exists("Users/Ada/Scores/" + std::string(SongScoreFile::MainFileName)));
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);

    engine::SplashScreen::SetFinishedOverride(std::nullopt);
    UserProfile::UnLoad();
}

INSTANTIATE_TEST_SUITE_P(Songs, TonguedSong, ::testing::Values(SongCase{"bell-tower", 1, 10}, SongCase{"seesaw", 2, 0}),
                         [](const auto& info) {
                             std::string name = info.param.folder;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace tovrik
