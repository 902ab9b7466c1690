// A player's own song folder, through the real game: behind the song selection's toggle,
// listed beside a damaged folder that is named and left out, and played to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongObject.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"
#include "tests/gameplay/play/PlayFixture.h"
#include "tests/e2e/StartFixture.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Many scores give no metronome mark: a copy of a built-in song with its tempo taken out,
// to be played at MusicXML's default tempo.
void WritePlayerSong(const fs::path& folder) {
    const fs::path builtIn = fs::path(TOVRIK_RESOURCES_DIR) / "Songs/Main/first-note";
    fs::create_directories(folder);
    std::string score = std::regex_replace(ReadText(builtIn / "score.xml"), std::regex("<direction[\\s\\S]*?</direction>"), "");
    ASSERT_EQ(score.find("metronome"), std::string::npos);
    ASSERT_EQ(score.find("tempo"), std::string::npos);
    std::ofstream(folder / "score.xml", std::ios::binary) << score;
    std::ofstream(folder / "info.xml", std::ios::binary)
        << "<song><name>No Mark</name><artist>Me</artist><level>1</level><sublevel>1</sublevel></song>";
    for (const char* f : {"melody.ogg", "backing.ogg"}) fs::copy_file(builtIn / f, folder / f);
}

TEST(PlayerSong, AScoreWithoutATempoMarkIsListedBehindTheToggleAndPlaysToItsEnd) {
    test::TestHost host;
    const fs::path folder = host.storage() / "Music/Custom/no-mark";
    WritePlayerSong(folder);
    fs::create_directories(host.storage() / "Music/Custom/half-copied");  // no info.xml
    const Song expected = SongReader::LoadSong(*SongFilesReader::ParseScoreXML(ReadText(folder / "score.xml")));
    ASSERT_FALSE(expected.notes.empty());
    EXPECT_FLOAT_EQ(expected.bpm, 120);

    // A player who knows the song's notes, so the song goes straight to the play scene.
    ASSERT_TRUE(test::PrepareStartWithProfile("Ada", [&](UserProfile& p) {
        p.IsFirstTime = false;
        p.SongLevelProgress = 1;
        for (const SongNote& n : expected.notes) p.LearnedNotes.insert(n.fluteIndex);
    }));

    ASSERT_TRUE(test::StartIntoTheSongSelection(host));

    auto* selection = engine::GameObject::Find("Music Selection")->GetComponent<MusicSelectionSceneController>();
    ASSERT_NE(selection, nullptr);
    MusicList* list = selection->mainMusicList();
    ASSERT_NE(list, nullptr);
    // The player's list is behind its toggle, shown once the scroll has opened.
    ASSERT_TRUE(selection->customListToggle);
    ASSERT_TRUE(host.StepUntil([&] { return selection->customListToggle->gameObject()->activeInHierarchy(); }, 600));
    ASSERT_TRUE(host.Click("Custom List Toggle"));
    host.Step(3);
    ASSERT_TRUE(selection->customListToggle->isOn());
    // The damaged folder is named to the player; the readable one is listed.
    ASSERT_TRUE(host.StepUntil([] { return engine::GameObject::Find("Information Dialog") != nullptr; }, 300));
    host.StepSeconds(1.0);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        engine::Screen::SetSize(w, h);
        host.Step(2);
        EXPECT_TRUE(engine::Renderer::WriteScreenshot(std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/own-songs-" +
                                                      std::to_string(w) + "x" + std::to_string(h) + ".png"));
    }
    engine::Screen::SetSize(1280, 720);
    ASSERT_TRUE(host.Click("Information Dialog/Panel/Buttons/Confirm Button"));
    ASSERT_TRUE(host.StepUntil([] { return engine::GameObject::Find("Information Dialog") == nullptr; }, 300));
    ASSERT_EQ(list->songs().size(), 1u);
    SongObject* row = list->songs()[0].get();
    EXPECT_EQ(row->SongInfo->path, "Music/Custom/no-mark");
    ASSERT_TRUE(test::ClickSongRow(host, *list, *row));
    ASSERT_TRUE(host.StepUntil([] { return GameController::instance() != nullptr; }, 600)) << "stuck in " << test::ActiveScene();
    GameController* controller = GameController::instance();
    controller->microphone.Reset();  // the notes are played by script below

    // The player plays every note in its hit window.
    std::vector<test::PlayedEnd> ends;
    controller->OnSongEnd.Add([&](EndgameScreenType type, const SongScore& r) { ends.push_back({type, r, 0}); });
    host.Step(1);
    test::SpanScript script{controller->song().notes, PlayOptions::FromProfile(UserProfile::Active().get()), {}, {}};
    const int hook = engine::Engine::Get().AddHook(engine::FramePhase::Input, "played notes", [&] {
        if (GameController* c = GameController::instance()) c->OnPlayedNote(script(c->SongTime()));
    });
    const bool ended = host.StepUntil([&] { return !ends.empty(); }, 60 * 120);
    engine::Engine::Get().RemoveHook(hook);
    ASSERT_TRUE(ended);

    // Played at 120 to a quarter note: the notes follow each other in time, and all were hit.
    const Song& played = controller->song();
    ASSERT_EQ(played.notes.size(), expected.notes.size());
    for (size_t i = 0; i < played.notes.size(); ++i) {
        EXPECT_FLOAT_EQ(played.notes[i].time, expected.notes[i].time);
        if (i > 0) EXPECT_GT(played.notes[i].time, played.notes[i - 1].time);
    }
    EXPECT_FLOAT_EQ(played.notes[0].time, 2.0f) << "after a whole-bar rest at 120";
    EXPECT_EQ(ends[0].type, EndgameScreenType::Winner);
    EXPECT_EQ(ends[0].result.NotesHit, static_cast<int>(expected.notes.size()));
    EXPECT_TRUE(engine::FileAccess::Exists("Users/Ada/Scores/" + std::string(SongScoreFile::CustomFileName)));
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);

    test::ResetGameState();
}

}  // namespace
}  // namespace tovrik
