// A newcomer's first lesson on a real recorder: from a stored player at level 1 through the
// song list into the finger tutorial, with clicks only; the explanation and the learned-note
// dialogs show their headings, and a take of tongued Bs heard through the file-fed microphone
// keeps the held note's monster in sight and teaches B, which leads on into the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/tutorial/FingerTutorialPlaySong.h"
#include "gameplay/tutorial/FingerTutorialScene.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongObject.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongInfo.h"
#include "tests/e2e/StartFixture.h"
#include "tests/gameplay/play/RecorderTake.h"
#include "tests/support/GameState.h"
#include "tests/support/Skip.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Bs of half a second with a tongued gap between them, for longer than the lesson takes:
// every gap is a fresh attack, and the hold rides over the gaps.
std::vector<test::TakeNote> TonguedBs(float seconds) {
    std::vector<test::TakeNote> take;
    for (float t = 0; t < seconds; t += 0.5f) take.push_back({83, t, 0.46f});
    return take;
}

// The open information dialog whose message begins with the text of the key.
InformationDialog* OpenDialog(const std::string& key) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i)->GetRootGameObjects())
            for (InformationDialog* d : root->GetComponentsInChildren<InformationDialog>())
                if (d->Text().rfind(Language::Get(key), 0) == 0) return d;
    for (engine::GameObject* root : engine::SceneManager::DontDestroyOnLoadScene()->GetRootGameObjects())
        for (InformationDialog* d : root->GetComponentsInChildren<InformationDialog>())
            if (d->Text().rfind(Language::Get(key), 0) == 0) return d;
    return nullptr;
}

std::string TitleOf(InformationDialog* dialog) {
    engine::Transform* title = dialog->DialogTransform ? dialog->DialogTransform->Find("Title") : nullptr;
    auto* text = title ? title->gameObject()->GetComponent<engine::TextUGUI>() : nullptr;
    return text ? text->text() : std::string();
}

TEST(FirstLesson, ARecorderPlayerLearnsBThroughTheBoardAndGoesOnToTheSong) {
    if (!test::HaveRecorderSynth()) TOVRIK_SKIP_MISSING("needs fluidsynth and fluid-soundfont-gm");
    test::TempDir takeDir;
    const std::filesystem::path wav = takeDir.path() / "bs.wav";
    ASSERT_TRUE(test::RenderRecorderTake(TonguedBs(240), wav));
    test::TestHost::Config config;
    config.micFile = wav.string();
    test::TestHost host(config);
    ASSERT_TRUE(test::PrepareStartWithProfile("Ada", [](UserProfile& p) { p.IsFirstTime = false; }));
    ASSERT_TRUE(test::StartIntoTheSongSelection(host));

    auto* selection = engine::GameObject::Find("Music Selection")->GetComponent<MusicSelectionSceneController>();
    ASSERT_TRUE(selection && selection->mainMusicList());
    SongObject* row = nullptr;
    for (const auto& r : selection->mainMusicList()->songs())
        if (r && r->SongInfo && r->SongInfo->path == std::string(SongInfo::MainFolder) + "/first-note") row = r.get();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(test::ClickSongRow(host, *selection->mainMusicList(), *row));
    ASSERT_TRUE(host.StepUntil([] { return test::ActiveScene() == FingerTutorialScene::SceneName; }, 600))
        << "stuck in " << test::ActiveScene();
    host.StepSeconds(2.0);
    ASSERT_TRUE(host.Click("Canvas/To Tutorial Button"));

    InformationDialog* explanation = nullptr;
    ASSERT_TRUE(host.StepUntil([&] { return (explanation = OpenDialog("tovrik/finger-tutorial/explanation")) != nullptr; }, 600));
    engine::GameObject* boardObject = engine::GameObject::Find("Menu Right Game/Tutorial Player");
    ASSERT_NE(boardObject, nullptr) << "the board opens under the explanation";
    auto* board = boardObject->GetComponent<FingerTutorialPlaySong>();
    EXPECT_EQ(TitleOf(explanation), Language::Get("tovrik/finger-tutorial/explanation-title"));
    ASSERT_TRUE(host.StepUntil([&] { return explanation->IsInteractive(); }, 300));
    host.StepSeconds(0.5);  // the panel has grown to its size
    ASSERT_TRUE(host.Click(explanation->ConfirmButton->gameObject()));
    ASSERT_TRUE(host.StepUntil([&] { return board->IsPlaying(); }, 300)) << "the board never started";

    bool heldSeen = false;
    InformationDialog* learned = nullptr;
    ASSERT_TRUE(host.StepUntil(
        [&] {
            if (engine::GameObject* held = board->HeldDudad())
                if (auto* body = held->GetComponent<engine::SpriteRenderer>(); body && body->sprite())
                    heldSeen = true;
            return (learned = OpenDialog("tovrik/finger-tutorial/note-learned")) != nullptr;
        },
        60 * 60))
        << "B never learned; playing " << board->IsPlaying() << " fill " << (board->Filler() ? board->Filler()->Fill() : -1.0f)
        << " learned " << UserProfile::Active()->GetLearnedNotes().count(11) << " scene " << test::ActiveScene();
    EXPECT_TRUE(heldSeen) << "the held note's monster was never in sight";
    EXPECT_TRUE(UserProfile::Active()->GetLearnedNotes().count(11));
    EXPECT_EQ(TitleOf(learned), Language::Get("tovrik/finger-tutorial/note-learned-title"));
    ASSERT_TRUE(host.StepUntil([&] { return learned->IsInteractive(); }, 300));
    ASSERT_TRUE(host.Click(learned->ConfirmButton->gameObject()));
    ASSERT_TRUE(host.StepUntil([] { return test::ActiveScene() == GameScene::SceneName; }, 60 * 30))
        << "stuck in " << test::ActiveScene();
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);

    test::ResetGameState();
}

}  // namespace
}  // namespace tovrik
