// The finger-tutorial scene headless: opening the board, learning a note by holding it into
// the judge, skipping, the hints, and the ways out of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/mic/Microphone.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UICamera.h"
#include "framework/events/Events.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/play/TowerFlames.h"
#include "gameplay/tutorial/FingerTutorialScene.h"
#include "gameplay/tutorial/TutorialDialogs.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/gameplay/play/RecorderTake.h"
#include "tests/support/Skip.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// The value is 71, and 71 % 12 = 11 gives back B's flute index.
constexpr int kPlayedB = 11 + 12 * 5;  // B5 as the analyser reports it at octave 5

// Opens the scene with the dialogs replaced by recording functions and, on request, a scripted
// player that feeds notes frame by frame. Tests set the notes to learn first, then call Open and
// OpenBoard, and read the outcome from the recorded dialogs, the loaded scenes and the profile.
struct TutorialScene : ::testing::Test {
    test::TestHost host;
    engine::Ref<FingerTutorialSceneController> scene;
    engine::Ref<FingerTutorialPlaySong> player;
    // Texts of the dialogs in the order they were asked for, and the names of the scenes loaded
    // since the last Open.
    std::vector<std::string> infos, confirmations, loaded;
    std::function<void()> lastConfirm;
    // When false, an information dialog stays unanswered, so a test can watch what the scene does
    // by itself.
    bool confirmInformation = true;
    bool playing = false;  // the scripted player holds every monster through the hit line
    int played = 0;
    int hook = 0, loadedId = 0;

    void SetUp() override {
        test::ResetGameState();
        Language::Load(LanguageZone::en_gb);
        UserProfile::LoadDefault();
        TutorialDialogs::ResetHooks();
        // Takes the place of the real dialog: the text is noted and, unless a test prevents it,
        // the answer comes back within the same call.
        TutorialDialogs::ShowInformation = [this](const std::string& text, std::function<void()> confirm) {
            infos.push_back(text);
            lastConfirm = confirm;
            if (confirmInformation && confirm) confirm();
        };
        // Every confirmation is accepted at once; the refusing callback is ignored.
        TutorialDialogs::ShowConfirmation = [this](const std::string& text, std::function<void()> ok,
                                                   std::function<void()>) {
            confirmations.push_back(text);
            ok();
        };
        SceneLoader::RegisterTemplate();
        // The loader has to survive the scene changes it carries out.
        engine::Object::DontDestroyOnLoad(engine::Templates::Instantiate(SceneLoader::TemplatePath));
        // These are the ways out of the scene; each needs a registered scene, or the change could
        // not be observed.
        for (SceneId id : {SceneId::MainMenu, SceneId::MusicSelection, SceneId::Game})
            SceneIdExtensions::Register(id, [](engine::Scene&) { engine::GameObject::Create("Stand-in"); });
        FingerTutorialScene::Register();
        loadedId = engine::SceneManager::sceneLoaded.Add(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
        // Runs in the input phase of every frame, so the note is in place before that frame's
        // later phases use it.
        hook = engine::Engine::Get().AddHook(engine::FramePhase::Input, "played notes", [this] {
            if (!playing || !player) return;
            int n = 0;
            // B sounds while some living monster lies between 8.5 and 39.5, otherwise 0 for
            // silence. Being reported every frame, the note is also let go as soon as the monster
            // has passed.
            for (const auto& note : player->noteObjects())
                if (note && !note->IsDestroying() && note->X() > 8.5f && note->X() < 39.5f) n = kPlayedB;
            player->OnPlayedNote(n);
            ++played;
        });
    }
    // The hook and the scene handler capture this fixture and are held by the engine, so they must
    // be removed before the fixture goes.
    void TearDown() override {
        engine::Engine::Get().RemoveHook(hook);
        engine::SceneManager::sceneLoaded.Remove(loadedId);
        TutorialDialogs::ResetHooks();
        test::ResetGameState();
    }
    void Open() {
        engine::SceneManager::LoadScene(FingerTutorialScene::SceneName);
        host.Step(2);
        engine::GameObject* go = engine::GameObject::Find("Finger Tutorial Scene");
        ASSERT_NE(go, nullptr);
        scene.Reset(go->GetComponent<FingerTutorialSceneController>());
        player = scene->TutorialPlayer;
        // Drops the opening itself, so a later entry with this scene's name means a reload.
        loaded.clear();
    }
    // The explanation dialog is answered by the recording function, so confirmInformation has to
    // be true up to here. A test that expects the board to stay closed cannot use this, because it
    // asserts that the exercise runs.
    void OpenBoard() {
        scene->OnToTutorialButtonClick();
        host.Step();
        // Has to come after the click and the step, by which time the player may have taken hold
        // of a microphone whose silence would compete with the script.
        player->microphone.Reset();  // the script plays instead
        // Allows for the board's opening movement; the exercise must run by the end of it.
        host.StepSeconds(1.1);
        ASSERT_TRUE(player->IsPlaying());
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(loaded.begin(), loaded.end(), name)); }
    // Gives an empty text when no profile was saved, so a search in it fails instead of the read.
    std::string ProfileText() {
        std::ifstream in(host.storage() / "Users" / UserProfile::Active()->Name / "profile.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TutorialScene, TwoHeldNotesLearnTheLastNoteStoreItAndLeadIntoTheGame) {
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    EXPECT_EQ(scene->fingerTutorial()->LoadedFluteIndex(), 11);
    OpenBoard();
    EXPECT_EQ(infos, std::vector<std::string>{Language::Get("tovrik/finger-tutorial/explanation")});
    // Leaves the learned dialog open, so the way into the game below is taken without an answer.
    confirmInformation = false;
    playing = true;
    int completes = 0;
    scene->TutorialPlayer->notePlayer->OnTailComplete.Add([&](SongNoteTailObject*) { ++completes; });

    ASSERT_TRUE(host.StepUntil([&] { return completes == 1; }, 60 * 10));
    // One complete tail fills a little over half, so a second held note reaches the top before its
    // tail ends. That is why the count of completed tails is still 1 when the note is learned.
    const float afterOne = player->Filler()->Fill();
    EXPECT_GT(afterOne, 0.5f);
    EXPECT_LT(afterOne, 0.6f);
    EXPECT_TRUE(UserProfile::Active()->LearnedNotes.empty());

    ASSERT_TRUE(host.StepUntil([&] { return player->IsLearnedRoutineRunning(); }, 60 * 6));
    EXPECT_EQ(completes, 1);  // learned while the second tail is held
    EXPECT_EQ(UserProfile::Active()->LearnedNotes, std::set<int>{11});
    EXPECT_TRUE(UserProfile::Active()->DidThisNoteTutorial);
    EXPECT_NE(ProfileText().find("11"), std::string::npos);
    // The list is still there but empty at this point; it is dropped altogether by the time the
    // game is loaded.
    EXPECT_TRUE(Overlord::NotesToLearn && Overlord::NotesToLearn->empty());

    // The dialog comes a moment after the routine begins, which is later than the storing checked
    // above.
    host.StepSeconds(0.6);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_NE(infos[1].find(Language::Get("tovrik/finger-tutorial/note-learned-final")), std::string::npos);
    EXPECT_FALSE(player->IsPlaying());
    // Nobody confirms, so the scene has to move on by itself within this time.
    host.StepSeconds(4.5);
    EXPECT_FALSE(Overlord::NotesToLearn.has_value());
    EXPECT_EQ(Count("Game"), 1);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Warning, "tower cut scene"));
}

TEST_F(TutorialScene, WhileANoteIsHeldItsMonsterStaysInSightAtThePlayingSpot) {
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    OpenBoard();
    playing = true;
    int completes = 0;
    player->notePlayer->OnTailComplete.Add([&](SongNoteTailObject*) { ++completes; });
    ASSERT_TRUE(host.StepUntil([&] { return player->playHelperState() == PlayHelperState::Hold; }, 60 * 10));
    // Held for a second: the note itself flew on, its monster is still shown where it is played.
    host.StepSeconds(1);
    // The tail must still be running, or the held monster would rightly be gone already.
    ASSERT_EQ(completes, 0);
    engine::GameObject* held = player->HeldDudad();
    ASSERT_NE(held, nullptr);
    auto* body = held->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(body && body->isActiveAndEnabled() && body->sprite());
    // Being active is not enough: a monster shrunk to almost nothing would pass the checks above.
    EXPECT_GT(held->transform()->localScale().x, 0.5f);
    const GamePositions* positions = player->gamePositions.get();
    EXPECT_FLOAT_EQ(held->transform()->localPosition().x, positions->PlayingSpotsPosition());
    // Index 11 is turned into its lane first, as the height belongs to the lane and not to the
    // note number.
    EXPECT_FLOAT_EQ(held->transform()->localPosition().y,
                    positions->GetPlayingSpotPosition(Flute::FluteIndexToLaneGerman(11)).y);

    ASSERT_TRUE(host.StepUntil([&] { return completes == 1; }, 60 * 5));
    // Time for the monster to vanish; afterwards both the player's reference and the object under
    // the board must be gone.
    host.StepSeconds(0.4);
    EXPECT_EQ(player->HeldDudad(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Menu Right Game/GraphicsContainer/Held Dudad"), nullptr) << "popped away";
}

TEST_F(TutorialScene, ConfirmingTheLearnedDialogEarlyReloadsTheSceneOnceForTheNextNote) {
    // B comes first; the 9 behind it is what makes the scene reload instead of going to the game.
    Overlord::NotesToLearn = std::vector<int>{11, 9};
    Open();
    OpenBoard();
    playing = true;
    // The first text is the explanation, the second the learned dialog, which is confirmed the
    // moment it appears.
    ASSERT_TRUE(host.StepUntil([&] { return infos.size() == 2; }, 60 * 20));
    EXPECT_EQ(Overlord::NotesToLearn, std::vector<int>{9});
    // The script must stop here, or it would go on playing in the reloaded scene.
    playing = false;
    // Longer than the wait after which an unanswered dialog moves on, so a timer left running
    // after the early answer would show up as a second load.
    host.StepSeconds(6);
    EXPECT_EQ(Count(FingerTutorialScene::SceneName), 1);
    EXPECT_EQ(Count("Game"), 0);
}

TEST_F(TutorialScene, PractisingFromTheMainMenuStoresNothingAndSameNotesAreIgnored) {
    Open();
    // With no notes to learn and none chosen there is nothing to practise, so the button stays
    // hidden until a note is picked on the chart.
    EXPECT_FALSE(scene->toTutorialButton->gameObject()->activeSelf());
    Events::Raise(FluteNoteTutorialButtonClickedEvent{"B"});
    EXPECT_TRUE(scene->toTutorialButton->gameObject()->activeSelf());
    OpenBoard();
    // Without notes to learn there is no progress to fill, and so nothing that could be learned.
    EXPECT_FALSE(player->Filler()->IsSetUp());

    int shown = 0, cleared = 0;
    player->OnPositionFlames.Add([&](const FingerPositions& row) {
        EXPECT_EQ(row, Flute::GetFingerPositions(RecorderType::German, 11));
        ++shown;
    });
    player->OnClearFlamePositions.Add([&] { ++cleared; });
    // No frame is stepped between these calls, so the counts come from them alone. B twice lights
    // the flames once and silence twice clears them once, because a note equal to the last one is
    // passed over.
    player->OnPlayedNote(kPlayedB);
    player->OnPlayedNote(kPlayedB);
    player->OnPlayedNote(0);
    player->OnPlayedNote(0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(cleared, 1);

    playing = true;
    // Time for several monsters to be held, in which a note that was to be learned would have been
    // filled and stored.
    host.StepSeconds(14);
    EXPECT_TRUE(UserProfile::Active()->LearnedNotes.empty());
    EXPECT_FALSE(player->IsLearnedRoutineRunning());
    EXPECT_FALSE(std::filesystem::exists(host.storage() / "Users" / UserProfile::Active()->Name / "profile.json"));
}

TEST_F(TutorialScene, ClosingTheBoardResetsAndEndsTheExercise) {
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    OpenBoard();
    playing = true;
    host.StepSeconds(4);
    // Makes sure that there is something to clear away when the board closes.
    ASSERT_FALSE(player->noteObjects().empty());
    scene->OnToBoardButtonClick();
    // The board needs time to move out before its parts are hidden and it can be opened again.
    host.StepSeconds(1.2);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(scene->menuRightUIParent->gameObject()->activeSelf());
    EXPECT_TRUE(scene->CanClickToOpenRightMenu());
    EXPECT_FLOAT_EQ(player->Filler()->Fill(), 0.0f);
    // Only the board itself is left: no monster, tail or effect.
    engine::Transform* board = player->GraphicsContainer.get();
    for (int i = 0; i < board->childCount(); ++i) {
        engine::GameObject* child = board->GetChild(i)->gameObject();
        EXPECT_FALSE(child->GetComponent<SongNoteObject>() || child->GetComponent<SongNoteTailObject>() ||
                     child->name() == "Note Hit" || child->name() == "Flame Burst" || child->name() == "Held Dudad")
            << child->name();
    }
}

TEST_F(TutorialScene, SkippingTheLastNoteStoresItAndGoesStraightToTheGame) {
    Overlord::NotesToLearn = std::vector<int>{9};
    Open();
    OpenBoard();
    EXPECT_TRUE(scene->skipButton->gameObject()->activeSelf());
    // Forgets the explanation, so the empty list at the end proves that skipping shows no learned
    // dialog.
    infos.clear();
    // The question is accepted within this call, which is why the note is already stored in the
    // next lines, before any frame is stepped.
    scene->OnSkipButtonClick();
    EXPECT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(UserProfile::Active()->LearnedNotes, std::set<int>{9});
    EXPECT_NE(ProfileText().find("9"), std::string::npos);
    host.StepSeconds(1);
    EXPECT_EQ(Count("Game"), 1);
    EXPECT_TRUE(infos.empty());
}

TEST_F(TutorialScene, NoSkipForTheFirstNoteOfTheUnlockOrder) {
    // Index 11 is B, the first note to be unlocked; a 9 in front, as in the test before, does
    // offer the skip.
    Overlord::NotesToLearn = std::vector<int>{11, 9};
    Open();
    OpenBoard();
    EXPECT_FALSE(scene->skipButton->gameObject()->activeSelf());
}

TEST_F(TutorialScene, TheButtonModeTeachesOnlyAAndB) {
    UserProfile::Active()->SetGameInputType(GameInputType::Buttons);
    Overlord::NotesToLearn = std::vector<int>{4};
    Open();
    // Clicked directly, since the board is expected to refuse note 4: the buttons play index 9 and
    // 11.
    scene->OnToTutorialButtonClick();
    host.StepSeconds(1.2);
    // The refusal takes the place of the explanation, so it is the one text shown.
    EXPECT_EQ(infos, std::vector<std::string>{Language::Get("cant-learn-note-in-no-recorder-mode")});
    EXPECT_FALSE(scene->menuRightUIParent->gameObject()->activeSelf());
    EXPECT_TRUE(scene->CanClickToOpenRightMenu());
}

// Every note selectable: at both ends of the row each monster is shown whole or not at all,
// inside the paper, apart from its neighbours, and a click anywhere on its face selects it.
TEST_F(TutorialScene, TheChartShowsWholeMonstersApartOnThePaperEachClickableOverItsFace) {
    // Enables all 33 notes, so every monster on view can be clicked.
    UserProfile::Active()->SongLevelProgress = 10;
    Open();
    FingerTutorialController* chart = scene->fingerTutorial();
    auto* viewport = static_cast<engine::RectTransform*>(chart->scrollRect->viewRect());
    const engine::Rect view = viewport->rect();
    // A rectangle of an object in the viewport's frame.
    auto bounds = [&](engine::Transform* t, const std::vector<engine::Vector2>& corners) {
        // Begins turned inside out, so the first corner sets all four sides and later ones can
        // only widen them.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (engine::Vector2 c : corners) {
            const engine::Vector3 p = viewport->InverseTransformPoint(t->TransformPoint(engine::Vector3(c)));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return engine::Rect::MinMaxRect(x0, y0, x1, y1);
    };
    auto inView = [&](engine::RectTransform* rt) {
        const engine::Rect r = rt->rect();
        // Two opposite corners are enough while the object is not turned against the viewport.
        return bounds(rt, {r.min(), r.max()});
    };
    // Where a picture is drawn (a sign keeps its shape inside a square box).
    auto drawn = [&](engine::Image* image) {
        std::vector<engine::UIQuad> quads;
        image->PopulateQuads(quads);
        std::vector<engine::Vector2> corners;
        for (const engine::UIQuad& q : quads) corners.insert(corners.end(), std::begin(q.corners), std::end(q.corners));
        return bounds(image->transform(), corners);
    };
    // Touching edges count as inside.
    auto inside = [](const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() >= b.xMin() && a.xMax() <= b.xMax() && a.yMin() >= b.yMin() && a.yMax() <= b.yMax();
    };
    // A gap along one axis is enough, and touching edges count as apart.
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
    };
    engine::GameObject* paper = engine::GameObject::Find("Canvas/Chart Parent/Finger Tutorial/Chart/Movable/Papyrus");
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(inside(view, inView(paper->rectTransform())));
    for (engine::GameObject* back : {chart->largeBackButton.get(), chart->smallBackButton.get()})
        EXPECT_TRUE(apart(inView(back->rectTransform()), inView(paper->rectTransform()))) << back->name();

    // World positions have to go through the canvas's own camera to become the screen points the
    // mouse uses.
    engine::Camera* camera = chart->GetComponentInParent<engine::Canvas>()->rootCanvas()->worldCamera.get();
    // 0 shows the start of the row and 1 its end, the two places where a view is sure to come to
    // rest.
    for (float end : {0.0f, 1.0f}) {
        chart->scrollRect->setHorizontalNormalizedPosition(end);
        host.Step(2);
        std::vector<std::pair<std::string, engine::Rect>> shown;
        for (const auto& [name, button] : chart->dudadButtons()) {
            bool anyShown = false;
            for (engine::Image* image : button.gameObject->GetComponentsInChildren<engine::Image>()) {
                const engine::Rect r = drawn(image);
                // Judged sideways alone, since the row scrolls that way. A picture not fully out
                // must then lie inside the view in height as well.
                const bool out = r.xMax() <= view.xMin() || r.xMin() >= view.xMax();
                EXPECT_TRUE(out || inside(r, view)) << name << "'s " << image->gameObject()->name() << " is cut at " << end;
                anyShown = anyShown || !out;
            }
            // A monster counts as shown as soon as one of its pictures is, and goes in with the
            // toggle's rectangle, which is the area to be clicked.
            if (anyShown) shown.emplace_back(name, inView(button.gameObject->rectTransform()));
        }
        // Keeps the pair and click checks below from passing on an empty or nearly empty view.
        ASSERT_GE(shown.size(), 8u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE(apart(shown[i].second, shown[j].second)) << shown[i].first << " and " << shown[j].first;
        // Clicked near two opposite corners of its face, through the event system.
        for (const auto& [name, rect] : shown)
            for (engine::Vector2 at : {engine::Vector2{0.1f, 0.1f}, engine::Vector2{0.9f, 0.9f}}) {
                // Switches a different note on, so that the click alone can bring this one on. C
                // cannot serve as the other note for itself, hence D.
                chart->dudadButtons().at(name == "C" ? "D" : "C").toggle->setIsOn(true);  // another one first
                // A tenth in from the left and bottom, then a tenth in from the right and top,
                // taken from the viewport's frame to the world and on to the screen.
                const engine::Vector3 world = viewport->TransformPoint(
                    {rect.xMin() + rect.width * at.x, rect.yMin() + rect.height * at.y, 0});
                const engine::Vector3 screen = engine::uicamera::WorldToScreenPoint(camera, world);
                host.MouseMove({screen.x, screen.y});
                // Press and release fall in separate frames, as the event system handles input
                // once a frame.
                host.MouseButton(0, true);
                host.Step();
                host.MouseButton(0, false);
                host.Step();
                EXPECT_TRUE(chart->dudadButtons().at(name).toggle->isOn()) << name << " clicked at " << at.x << "," << at.y;
            }
    }
}

// At every screen shape the back button keeps to the screen's bottom left corner, as the play
// button keeps to the bottom right, clear of the paper, and a click on it leaves; the fingering
// tag stands clear of the paper's rim.
TEST_F(TutorialScene, TheBackButtonKeepsToTheCornerAndTheFingeringTagClearOfThePaperAtEveryShape) {
    // The screen size is shared by all tests. A destructor restores it even when an assertion
    // leaves the test early.
    struct ScreenBack {
        ~ScreenBack() { engine::Screen::SetSize(1280, 720); }
    } restore;
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Set before the scene opens, so the layout is built for this shape.
        engine::Screen::SetSize(w, h);
        // Needed in every turn: leaving the scene drops the list, and without it the back button
        // leads to the main menu.
        Overlord::NotesToLearn = std::vector<int>{11};
        Open();
        host.Step(2);
        FingerTutorialController* chart = scene->fingerTutorial();
        ASSERT_NE(chart, nullptr);
        engine::Camera* camera = chart->GetComponentInParent<engine::Canvas>()->rootCanvas()->worldCamera.get();
        auto onScreen = [&](engine::GameObject* go) {
            engine::Vector3 c[4];
            // Corners 0 and 2 lie opposite each other, so they span the whole rectangle once
            // projected.
            go->rectTransform()->GetWorldCorners(c);
            const engine::Vector3 a = engine::uicamera::WorldToScreenPoint(camera, c[0]);
            const engine::Vector3 b = engine::uicamera::WorldToScreenPoint(camera, c[2]);
            return engine::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        };
        auto apart = [](const engine::Rect& a, const engine::Rect& b) {
            return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
        };
        const engine::Rect back = onScreen(chart->largeBackButton.get());
        const engine::Rect play = onScreen(scene->toTutorialButton->gameObject());
        const engine::Rect paper = onScreen(engine::GameObject::Find("Canvas/Chart Parent/Finger Tutorial/Chart/Movable/Papyrus"));
        const engine::Rect tag = onScreen(chart->holeStatesRecorder->recorderTypeText->transform()->parent()->gameObject());
        EXPECT_GE(back.xMin(), 0);
        EXPECT_GE(back.yMin(), 0);
        // Left gap against right gap, within 8 pixels: with the play button ending 30 from the
        // right edge, the back button may begin anywhere from 22 to 38.
        EXPECT_NEAR(back.xMin(), w - play.xMax(), 8) << "as far from its side as the play button";
        EXPECT_NEAR(back.yMin(), play.yMin(), 8);
        EXPECT_TRUE(apart(back, paper));
        EXPECT_TRUE(apart(back, play));
        EXPECT_TRUE(apart(tag, paper)) << "tag from " << tag.yMin() << " to " << tag.yMax() << ", paper from " << paper.yMin();
        EXPECT_TRUE(tag.xMin() >= 0 && tag.xMax() <= w && tag.yMin() >= 0 && tag.yMax() <= h);

        // The pointer arrives a frame ahead of the press, so the button is already under it when
        // the press comes.
        host.MouseMove(back.center());
        host.Step();
        host.MouseButton(0, true);
        host.Step();
        host.MouseButton(0, false);
        host.StepSeconds(1);
        // Still 1 in later turns, because Open empties the list of loaded scenes.
        EXPECT_EQ(Count("Music Selection"), 1);
    }
}

TEST_F(TutorialScene, TheBackButtonLeadsToTheSongSelectionOrTheMainMenu) {
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    scene->fingerTutorial()->OnBackButtonClick();
    host.StepSeconds(1);
    EXPECT_EQ(Count("Music Selection"), 1);
    // Leaving drops the list, which makes the second opening below one without notes to learn, and
    // that one goes back to the main menu.
    EXPECT_FALSE(Overlord::NotesToLearn.has_value());

    Open();
    scene->fingerTutorial()->OnBackButtonClick();
    host.StepSeconds(1);
    EXPECT_EQ(Count("Main Menu"), 1);
}

TEST_F(TutorialScene, AfterSeveralOpeningsOneTipClickAdvancesOneTip) {
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    HintsController* hints = scene->hintsController.get();
    ASSERT_NE(hints, nullptr);
    OpenBoard();  // the first setting up
    // Setting up twice more would pile up click handlers if each call added one, and the single
    // click below would then advance three tips.
    hints->SetupHints();
    hints->SetupHints();
    ASSERT_GE(hints->hints().size(), 3u);
    EXPECT_EQ(hints->hints().back(), Language::Get("tovrik/finger-tutorial/explanation"));
    EXPECT_EQ(hints->tipIndex(), 1);
    hints->hintsText->GetComponent<engine::Button>()->onClick.Invoke();
    // The index runs one ahead of the text on show: at 2 the tip displayed is entry 1.
    EXPECT_EQ(hints->tipIndex(), 2);
    EXPECT_EQ(hints->hintsText->text(), hints->hints()[1]);
    // Long enough for one automatic change but not for two.
    host.StepSeconds(12.2);
    // The index wraps at the end of the list: with exactly three tips it is 0, with more it is 3.
    EXPECT_EQ(hints->tipIndex(), 3 % static_cast<int>(hints->hints().size()));
}

// A player who tongues B over and over into the microphone, from before the first monster
// arrives: the attack that comes while a monster is at the hit line hits it, and the tail
// holds through the tonguing gaps, so the board fills and the note is learned.
TEST_F(TutorialScene, TonguedNotesIntoTheMicrophoneFillTheBoard) {
    // The take is rendered by a synthesizer that a machine may lack; the test is then skipped
    // rather than failed.
    if (!test::HaveRecorderSynth()) TOVRIK_SKIP_MISSING("needs fluidsynth and fluid-soundfont-gm");
    test::TempDir dir;
    const std::filesystem::path wav = dir.path() / "tongued-b.wav";
    std::vector<test::TakeNote> take;
    // A B of 0.26 s begins every 0.3 s, which leaves a gap of 0.04 s for the tongue. Pitch 83 is
    // B5 in MIDI numbering, and 83 % 12 = 11.
    for (float t = 0.3f; t < 16.0f; t += 0.3f) take.push_back({83, t, 0.26f});
    ASSERT_TRUE(test::RenderRecorderTake(take, wav));
    // The file advances with the game's frame time, so the take keeps step with stepped frames
    // however fast they run.
    engine::Microphone::SetFile(wav.string(), engine::MicFileClock::FrameTime);

    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    // OpenBoard would not do here, since it takes the player's microphone away.
    scene->OnToTutorialButtonClick();
    int hits = 0;
    player->notePlayer->OnNoteHit.Add([&](SongNoteObject*) { ++hits; });
    // The limit of 18 s reaches past the end of the take, so a failure means that the playing was
    // not enough, not that it was cut short.
    ASSERT_TRUE(host.StepUntil([&] { return player->IsLearnedRoutineRunning(); }, 60 * 18))
        << "fill " << player->Filler()->Fill() << " after " << hits << " hits";
    EXPECT_EQ(UserProfile::Active()->LearnedNotes, std::set<int>{11});
    // One complete note fills little more than half the board, so learning takes at least two.
    EXPECT_GE(hits, 2);
}

}  // namespace
}  // namespace tovrik

namespace tovrik {
namespace {

// Without a recorder: the board opens with a click and shows the note buttons; holding B on
// its button while each monster passes shows B's fingering in the tower flames and learns B.
TEST_F(TutorialScene, WithTheNoteButtonsHoldingBOnItsButtonLearnsB) {
    UserProfile::Active()->SetGameInputType(GameInputType::Buttons);
    Overlord::NotesToLearn = std::vector<int>{11};
    Open();
    // Goes through the pointer and the event system instead of calling the handler, so a covered
    // button would fail here.
    ASSERT_TRUE(host.Click("Canvas/To Tutorial Button"));
    ASSERT_TRUE(host.StepUntil([&] { return player->IsPlaying(); }, 180));
    EXPECT_TRUE(infos.empty()) << "no explanation dialog with the note buttons";
    engine::GameObject* b = engine::GameObject::Find("Board Canvas/Menu Right UI/Note Buttons/Note Button 0");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(engine::GameObject::Find("Board Canvas/Menu Right UI/Note Buttons/Note Button 1"), nullptr)
        << "only B's button to learn B";
    // B is the first note to be unlocked, which is never offered for skipping.
    EXPECT_FALSE(scene->skipButton->gameObject()->activeSelf());
    auto* flames = engine::GameObject::Find("Menu Right Game/Tower Flames")->GetComponent<TowerFlames>();
    // Counts the flames that are switched on, passing over empty places in the list.
    auto litFlames = [&] {
        int n = 0;
        for (auto& f : flames->flameTransforms) n += f && f->gameObject()->activeSelf();
        return n;
    };
    // The pointer rests on the button from here on; playing is then just pressing and releasing.
    host.MouseMove(engine::InputScript::ScreenPointOf(b));
    // The learned dialog stays unanswered, so the scene is still there for the checks at the end.
    confirmInformation = false;
    bool held = false, flamesSeen = false;
    const bool learned = host.StepUntil(
        [&] {
            bool inZone = false;
            for (const auto& note : player->noteObjects())
                if (note && !note->IsDestroying() && note->X() > 8.5f && note->X() < 39.5f) inZone = true;
            // The button is sent on a change alone: pressed as a monster enters the zone, released
            // when the zone is empty.
            if (inZone != held) {
                host.MouseButton(0, inZone);
                held = inZone;
            }
            // Assigned anew in every held frame with flames, so the last such frame decides.
            // Frames without flames are passed over, as the fingering may light up later than the
            // press.
            if (held && litFlames() > 0) flamesSeen = litFlames() == 2;  // the thumb and L1
            // No dialog was shown on opening, so the first text to appear is the one for the
            // learned note.
            return !infos.empty();
        },
        60 * 40);
    // Released whether or not the note was learned, so that no pressed button is left behind.
    host.MouseButton(0, false);
    host.Step();
    ASSERT_TRUE(learned);
    EXPECT_TRUE(flamesSeen);
    // Tested as a prefix, since more text may follow in the same dialog.
    EXPECT_EQ(infos.front().rfind(Language::Get("tovrik/finger-tutorial/note-learned"), 0), 0u);
    EXPECT_TRUE(UserProfile::Active()->GetLearnedNotes().count(11));
}

}  // namespace
}  // namespace tovrik
