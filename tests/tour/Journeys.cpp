/*
 * Plays the game in scripted visits and takes a named picture at each stop. A script starts the
 * game afresh or as a prepared profile, then alternates input with waits: WaitScene, WaitDialog
 * and Until hold it until the game has got there, and Settle gives animations time before a
 * picture. Objects are looked up by name, so renaming one in the game breaks the scripts that use
 * it. The helpers use a pointer right after reporting that it is null, so they count on
 * Journey::Fail not returning. Chapters ties each script to the names of its pictures.
 */
#include "tests/tour/Journeys.h"

#include <algorithm>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileAccess.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/endscreen/Rating.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/play/SongNoteObject.h"
#include "gameplay/tutorial/FingerTutorialPlaySong.h"
#include "gameplay/tutorial/FingerTutorialScene.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/SongObject.h"
#include "music/notes/LearnedNotes.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongInfo.h"
#include "tests/support/TestHost.h"

namespace tovrik::tour {

namespace {

using engine::GameObject;
using engine::KeyCode;

// Null while the menu's canvas is not there, so a wait can poll it across a change of scene.
MainMenuSceneController* MainMenu() {
    GameObject* go = GameObject::Find("Main Menu Canvas");
    return go ? go->GetComponent<MainMenuSceneController>() : nullptr;
}

// A profile that has reached the level: its notes learned, as the lessons would have taught.
void Advance(UserProfile& p, int level) {
    p.SongLevelProgress = level;
    // The unlock order's length is the limit: if it held 8 notes, level 10 would add those 8 and
    // stop.
    const int notes = std::min<int>(level, int(LearnedNotes::NotesUnlockOrderInt.size()));
    for (int i = 0; i < notes; ++i) {
        p.LearnedNotes.insert(LearnedNotes::NotesUnlockOrderInt[size_t(i)]);
        p.LearnedNotesNoRecorder.insert(LearnedNotes::NotesUnlockOrderInt[size_t(i)]);
    }
}

// Results calls this between MakeProfile and StartAs, so the count is in the profile's folder
// before the game starts.
void WriteRateCounter(Journey& j, const std::string& profile, int wins) {
    const std::string path = std::string(UserProfile::UsersFolder) + "/" + profile + "/" + Rating::CounterFileName;
    if (!engine::FileAccess::WriteAllText(path, std::to_string(wins), false)) j.Fail("the rate counter was not written");
}

// Stands in for the player's recorder: plays each note of the song, or of the exercise, at
// its time, in place of the microphone.
class Recorder {
public:
    // Both start off, and a script can switch them at any time: Results plays one song with
    // playGame on and loses the retry with it off.
    bool playGame = false;
    bool playTutorial = false;

    // The hook holds `this`, so the recorder must stay where it was made until its destructor
    // removes the hook. As a local variable of a script it ends with the script.
    explicit Recorder(Journey&) {
        hook_ = engine::Engine::Get().AddHook(engine::FramePhase::Input, "tour recorder", [this] { Play(); });
    }
    ~Recorder() { engine::Engine::Get().RemoveHook(hook_); }

private:
    // Where the exercise's monster is played: from its arrival at the hit line to past it.
    static constexpr float kBoardFromX = 8.5f, kBoardToX = 39.5f;

    // Index 9 in octave 5 gives 9 + 60 = 69. Without an active profile octave 5 is taken.
    static int Played(int fluteIndex) {
        auto p = UserProfile::Active();
        return fluteIndex + 12 * (p ? p->PlayingOctave : 5);
    }

    // Runs once a frame in the input phase and reports one note, or 0 for silence, to the song and
    // to the exercise separately.
    void Play() {
        if (GameController* game = GameController::instance(); game && playGame) {
            // Checked on each frame, so a microphone that a retry or a new scene sets up is
            // dropped as well.
            if (game->microphone) game->microphone.Reset();
            auto p = UserProfile::Active();
            // The profile keeps the delay in milliseconds: 100 becomes 0.1 s.
            const float delay = p ? float(p->NoteDelay) / 1000.0f : 0.0f;
            const float t = game->SongTime();
            int played = 0;
            for (const SongNote& n : game->song().notes) {
                const float crossing = n.time - delay;
                // A note at 2.0 s lasting 0.5 s, with a delay of 0.1 s, is played from 1.88 to
                // 2.34 s. One that follows directly starts at 2.38 s, so the gap lets a repeated
                // note be heard as two. A note of 0.04 s or less gets no playing time, and of
                // overlapping notes the later in the list wins.
                if (t >= crossing - 0.02f && t < crossing + n.length - 0.06f) played = Played(n.fluteIndex);
            }
            // Silence is reported too; otherwise the last note would seem to be held.
            game->OnPlayedNote(played);
        }
        if (!playTutorial) return;
        GameObject* go = GameObject::Find("Finger Tutorial Scene");
        auto* scene = go ? go->GetComponent<FingerTutorialSceneController>() : nullptr;
        FingerTutorialPlaySong* board = scene ? scene->TutorialPlayer.get() : nullptr;
        // The board is missing outside the exercise and stands still before and after it, and no
        // note is reported then.
        if (!board || !board->IsPlaying()) return;
        if (board->microphone) board->microphone.Reset();
        int played = 0;
        // The positions decide only when to play; which note it is comes from the board, as the
        // exercise practises a single one.
        for (const auto& note : board->noteObjects())
            if (note && !note->IsDestroying() && note->X() > kBoardFromX && note->X() < kBoardToX)
                played = Played(board->FluteIndex());
        board->OnPlayedNote(played);
    }

    int hook_ = 0;
};

// Counts the pages from 1 and gives the last active one, 0 when there is none, and -1 once the
// question is up. The -1 makes leaving the last page count as a change even if that page stays
// active behind the question.
int StoryPageShown() {
    GameObject* sections = GameObject::Find("Story Canvas/Sections");
    int shown = 0;
    if (sections)
        for (int i = 0; i < sections->transform()->childCount(); ++i)
            if (sections->transform()->GetChild(i)->gameObject()->activeSelf()) shown = i + 1;
    if (GameObject::Find("Story Canvas/Question")) shown = -1;
    return shown;
}

// Null when the song selection, its list or the list's scroll area is missing.
engine::ScrollRect* SongListScroll() {
    GameObject* go = GameObject::Find("Music Selection");
    MusicList* list = go ? go->GetComponentInChildren<MusicList>() : nullptr;
    return list ? list->ScrollRect.get() : nullptr;
}

// Turns the wheel over the song list until it shows the normalized position (1 top, 0 end).
void ScrollSongList(Journey& j, float target) {
    // The wheel is turned one way only, down the list, so a target above the present position does
    // nothing. That is why Songs asks for 0.5 before 0.0.
    engine::ScrollRect* scroll = SongListScroll();
    if (!scroll) j.Fail("no song list");
    auto over = engine::UI::ScreenPointOf(scroll->gameObject());
    if (!over) j.Fail("the song list is not on screen");
    // The wheel acts on what is under the pointer, so the pointer goes over the list first and
    // gets a few frames to arrive.
    j.host().MouseMove(*over);
    j.host().Step(3);
    // Lies outside the 0 to 1 range, so the first comparison can't mistake the list for a stopped
    // one.
    float last = 2;
    for (int i = 0; i < 300 && scroll->verticalNormalizedPosition() > target + 0.01f; ++i) {
        j.host().Scroll(-8);
        j.host().Step();
        // Compares the position every 20 frames; a list that has stopped moving short of the
        // target ends the loop early. Reaching neither the target nor a standstill in 300 turns is
        // no failure.
        if (i % 20 == 19) {
            if (std::abs(scroll->verticalNormalizedPosition() - last) < 1e-4f) break;
            last = scroll->verticalNormalizedPosition();
        }
    }
    j.Settle(1.0);
}

// Clicks the row of a built-in song.
void ClickSong(Journey& j, const std::string& folder) {
    GameObject* go = GameObject::Find("Music Selection");
    if (!go) j.Fail("no song selection");
    for (SongObject* row : go->GetComponentsInChildren<SongObject>()) {
        // Rows are told apart by the song's path, not by the title shown, so this works in any
        // language. Rows without a song are passed over.
        if (!row->SongInfo || row->SongInfo->path != std::string(SongInfo::MainFolder) + "/" + folder) continue;
        if (!row->MainButton || !j.host().Click(row->MainButton->gameObject())) j.Fail("the row of " + folder + " cannot be clicked");
        j.host().Step(2);
        return;
    }
    j.Fail("no row for the song " + folder);
}

// Searches depth first and returns the first match. Inactive objects are skipped with all that
// lies below them, so a hidden control of the same name is not found. The root's own name is not
// compared, and a null root gives null, so the result of Find can be passed straight in.
GameObject* FindBelow(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (const auto& child : root->children()) {
        if (!child->activeInHierarchy()) continue;
        if (child->name() == name) return child.get();
        if (GameObject* found = FindBelow(child.get(), name)) return found;
    }
    return nullptr;
}

// Clicks a control by name anywhere below an object.
void ClickBelow(Journey& j, const std::string& root, const std::string& name) {
    if (!j.host().Click(FindBelow(GameObject::Find(root), name))) j.Fail("nothing to click at " + name + " in " + root);
    j.host().Step(2);
}

// Confirms whichever dialog is open, by its confirm button.
void ConfirmAnyDialog(Journey& j) {
    // Tries the names in this order and confirms one dialog at most; if two are open, the earlier
    // name wins.
    for (const char* name : {"Information Dialog", "Confirmation Dialog", "Error Dialog"})
        if (GameObject* button = FindBelow(GameObject::Find(name), "Confirm Button")) {
            if (!j.host().Click(button)) j.Fail(std::string("the confirm button of the ") + name + " cannot be clicked");
            j.Settle(0.7);
            return;
        }
    j.Fail("no dialog to confirm");
}

void WaitMainMenuReady(Journey& j) {
    // The canvas can exist before its buttons take input, so both are waited for.
    j.Until([] { return MainMenu() && MainMenu()->hasEnabledObjects(); }, "the main menu's buttons");
    // The blurred background fades in.
    j.Settle(2.0);
}

// A new player: the language, the privacy policy, the opening and the first profile.
void FirstRun(Journey& j) {
    // There is no profile yet to start as, so the game is started directly.
    Game::Start();
    j.WaitDialog("Languages Menu Dialog");
    j.Shoot("language-chooser");
    // The item's name is built from the tour's own language, so the same script serves each
    // language.
    j.Click("Language Item " + LanguageTypeExtensions::ToZoneName(j.options().zone));

    j.WaitDialog("Privacy Policy Dialog");
    j.Shoot("privacy-policy");
    j.Click("Privacy Policy Dialog/Panel/Accept Toggle");
    j.Click("Privacy Policy Dialog/Panel/Confirm Button");

    j.WaitScene(SceneId::OpeningLogos);
    j.Settle(1.5);
    j.Shoot("opening-logos");
    j.WaitScene(SceneId::QmrSplashscreen);
    // The three splash pictures are moments of one running animation, about 1.2, 2.4 and 4.6
    // seconds after the scene appears. The waits add up, so changing one moves the later pictures
    // too.
    j.Settle(1.2);
    j.Shoot("family-splash");
    j.Settle(1.2);
    j.Shoot("family-splash-parade");
    j.Settle(2.2);
    j.Shoot("family-splash-logo");

    j.WaitScene(SceneId::ProfileChooser);
    j.WaitDialog("Username Input Dialog");
    j.Shoot("name-dialog");
    // The click puts the field in charge of the typing; the text arrives with the next frame,
    // hence the steps before the picture.
    j.Click("Username Input Dialog/Panel/Input Field");
    j.host().TypeText("Ada");
    j.host().Step(2);
    j.Shoot("name-dialog-typed");
    j.Click("Username Input Dialog/Panel/Confirm Button");
    j.WaitScene(SceneId::MainMenu);
    WaitMainMenuReady(j);
    j.Shoot("main-menu-new-player");
}

// A returning player around the main menu and the dialogs it opens.
void Menus(Journey& j) {
    j.MakeProfile("Ada");
    // A second profile gives the chooser at the end of this script more than one to show.
    j.MakeProfile("Ben");
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Shoot("main-menu");

    j.Click("Main Menu Canvas/Menu Buttons/Options Button");
    j.WaitDialog("Options Menu");
    j.Shoot("options-top");
    // The wheel over the rows, as far as it goes.
    j.host().MouseMove(j.Middle());
    for (int i = 0; i < 20; ++i) {
        j.host().Scroll(-1);
        j.host().Step();
    }
    j.Settle(0.5);
    j.Shoot("options-bottom");
    ClickBelow(j, "Options Menu", "Back Button");
    // The object is gone once the menu has closed; going on earlier could put the next click on a
    // menu that is still there.
    j.Until([] { return GameObject::Find("Options Menu") == nullptr; }, "the options to close", 5);
    // The greeting slides back out from behind the player button.
    j.Settle(1.5);

    j.Click("Main Menu Canvas/Menu Buttons/Login Button");
    j.WaitDialog("Login Dialog Menu");
    j.Shoot("login-dialog");
    ClickBelow(j, "Login Dialog Menu", "Back Button");
    j.Until([] { return GameObject::Find("Login Dialog Menu") == nullptr; }, "the login dialog to close", 5);

    j.Click("Main Menu Canvas/Menu Buttons/Www Button");
    j.WaitScene(SceneId::QmrScene);
    j.Settle(1.5);
    j.Shoot("family-page");
    j.Click("Quillmere Canvas/Button PD");
    j.WaitDialog("Quillmere App Dialog");
    j.Shoot("sibling-app-dialog");
    j.Click("Quillmere App Dialog/Panel/Close Button");
    j.Until([] { return GameObject::Find("Quillmere App Dialog") == nullptr; }, "the app dialog to close", 5);
    j.Click("Quillmere Canvas/Back Button");
    j.WaitScene(SceneId::MainMenu);
    // The menu was left for another scene, so its buttons have to be waited for again.
    WaitMainMenuReady(j);

    j.ClickExpecting(
        "Main Menu Canvas/Choose Profile Button",
        [] { return Journey::ActiveScene() == SceneIdExtensions::ToSceneName(SceneId::ProfileChooser); },
        "the profile chooser", std::nullopt);
    j.WaitScene(SceneId::ProfileChooser);
    j.Settle(1.5);
    j.Shoot("profile-chooser");
}

// A new profile's first start: the story and its question.
void Story(Journey& j) {
    // The flag is what makes the start button lead to the story; the other profiles here go
    // straight to the song list.
    j.MakeProfile("Ada", [](UserProfile& p) { p.IsFirstTime = true; });
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Start Button");
    j.WaitScene(SceneId::Story);
    for (int page = 1; page <= 4; ++page) {
        j.Settle(1.5);
        j.Shoot("story-" + std::to_string(page));
        // Waits for the page to differ from the one just pictured, so the next round can't picture
        // the same page twice. After page 4 the question's -1 meets the condition.
        j.ClickExpecting(j.Middle(), [page] { return StoryPageShown() != page; }, "the story's next page",
                         KeyCode::RightArrow);
    }
    j.Until([] { return GameObject::Find("Story Canvas/Question") != nullptr; }, "the story's question", 5);
    j.Settle(1.0);
    j.Shoot("story-question");
    j.Click("Story Canvas/Question/Panel/Recorder Choice Button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    j.Shoot("song-selection-first-visit");
}

// The song list at every level, and the pack cover flow.
void Songs(Journey& j) {
    j.MakeProfile("Ada", [](UserProfile& p) { Advance(p, 10); });
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Start Button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    j.Shoot("song-list-top");
    // The middle comes before the end because ScrollSongList can't go back up.
    ScrollSongList(j, 0.5f);
    j.Shoot("song-list-middle");
    ScrollSongList(j, 0.0f);
    j.Shoot("song-list-end");
    j.Click("Music Selection/Global Objects/Dlc List Button");
    j.Settle(2.0);
    j.Shoot("cover-flow");
}

// A newcomer's first song: the finger tutorial for its new note, the tower, the play scene.
void Lesson(Journey& j) {
    // The profile has learned no notes, so choosing the first song leads to the finger lesson
    // instead of the song.
    j.MakeProfile("Ada");
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Start Button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    ClickSong(j, "first-note");
    j.WaitScene(SceneId::FingerTutorial);
    j.Settle(2.0);
    j.Shoot("finger-chart");
    j.Click("To Tutorial Button");
    j.Settle(1.5);
    j.Shoot("finger-explanation");
    ConfirmAnyDialog(j);
    // Made after the explanation is confirmed, so the chart and the explanation are pictured with
    // no note sounding.
    Recorder recorder(j);
    recorder.playTutorial = true;
    // Set already here because the song follows the exercise; it has no effect while there is no
    // GameController.
    recorder.playGame = true;
    j.Settle(3.0);
    j.Shoot("finger-exercise");
    // The exercise ends either with a dialog or directly in the tower scene, so whichever comes
    // first is taken. The "finger-learned" picture is made only when the dialog appears.
    j.Until([] { return Journey::ActiveScene() == SceneIdExtensions::ToSceneName(SceneId::GameTowerAnimation) ||
                        GameObject::Find("Information Dialog") != nullptr; },
            "the note to be learned", 60);
    if (GameObject::Find("Information Dialog")) {
        j.Settle(1.0);
        j.Shoot("finger-learned");
        ConfirmAnyDialog(j);
    }
    j.WaitScene(SceneId::GameTowerAnimation);
    j.Settle(2.0);
    j.Shoot("tower-cut-scene");
    // The scene's name alone is not enough: the controller may not exist yet, or the song may not
    // be running.
    j.Until([] { return Journey::ActiveScene() == GameScene::SceneName && GameController::instance() &&
                        GameController::instance()->IsPlaying(); },
            "the song to start", 60);
    j.Settle(1.0);
    j.Shoot("play-start");
    // Measured to the start of the last note: with that at 50 s, the picture is taken after 20 s.
    // A song without notes counts as 10 s.
    const float length = GameController::instance()->song().notes.empty()
                             ? 10.0f
                             : GameController::instance()->song().notes.back().time;
    j.Until([length] { return GameController::instance() && GameController::instance()->SongTime() > length * 0.4f; },
            "the middle of the song", 120);
    j.Shoot("play-mid-song");

    j.Click("Forward");
    j.Settle(0.5);
    j.Shoot("training-popup");
    j.Settle(3.0);

    j.Click("Pause Button");
    j.Settle(1.0);
    j.Shoot("pause-menu");
    j.Click("Sheet");
    j.Settle(1.5);
    j.Shoot("pause-sheet-music");
    ClickBelow(j, "Music Sheet Menu", "Sheet Back Button");
    // The resume button belongs to the menu beneath, so the sheet music has to be gone before it
    // is clicked.
    j.Until([] { return GameObject::Find("Music Sheet Menu") == nullptr; }, "the sheet music to close", 5);
    j.Settle(0.5);
    // Read while the song stands still. Paused at 12.0 s, the song counts as resumed once it is
    // past 12.5 s, which a menu that merely closes would not bring about.
    const float pausedAt = GameController::instance()->SongTime();
    j.ClickExpecting(
        "Resume", [pausedAt] { return GameController::instance() && GameController::instance()->SongTime() > pausedAt + 0.5f; },
        "the song to go on", KeyCode::Escape);
}

// A won song (with the rating prompt a keen player sees) and a lost one.
void Results(Journey& j) {
    j.MakeProfile("Ada", [](UserProfile& p) { Advance(p, 5); });
    // With nine wins on file, the win below brings up the rating prompt this script waits for.
    WriteRateCounter(j, "Ada", 9);
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Start Button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    // In place before the song is chosen, so that the first note is played as well.
    Recorder recorder(j);
    recorder.playGame = true;
    ClickSong(j, "monster-march");
    j.WaitScene(SceneId::Game);
    // The prompt comes up when the song has been won, so it also serves as the sign that the song
    // is over.
    j.Until([] { return GameObject::Find("Rate Menu") != nullptr; }, "the end of the song", 120);
    j.Settle(1.5);
    j.Shoot("rating-prompt");
    // The button is found by name below the menu and turned into the path that ClickExpecting is
    // given.
    j.ClickExpecting(PathOf(FindBelow(GameObject::Find("Rate Menu"), "Button Ask Later")),
                     [] { return GameObject::Find("Rate Menu") == nullptr; }, "the rating prompt to close", std::nullopt);
    j.Settle(3.0);
    j.Shoot("end-screen-won");

    // From here the recorder reports nothing, so the notes of the retry are missed and the song is
    // lost.
    recorder.playGame = false;
    ClickBelow(j, "Song End Screen", "End Retry");
    // The retry must be seen running first; otherwise the next wait could be met by the end screen
    // of the song just won.
    j.Until([] { return GameController::instance() && GameController::instance()->IsPlaying(); }, "the retry", 30);
    j.Until([] { auto* go = GameObject::Find("Song End Screen"); return go != nullptr; }, "the song to be lost", 120);
    j.Settle(3.0);
    j.Shoot("end-screen-lost");
}

// A player without a microphone.
void NoMicrophone(Journey& j) {
    // No Recorder is made in this script, since it would drop the microphone and report notes
    // itself.
    j.MakeProfile("Ada", [](UserProfile& p) { Advance(p, 1); });
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Start Button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    ClickSong(j, "monster-march");
    j.WaitScene(SceneId::Game);
    j.WaitDialog("Confirmation Dialog");
    // The song waits for the player's answer.
    auto playing = [] { return GameController::instance() && GameController::instance()->IsPlaying(); };
    // The song's clock is looked at as well as its state, so a song that ran for more than half a
    // second and then stopped is caught too.
    if (playing() || GameController::instance()->SongTime() > 0.5f) j.Fail("the song runs behind the microphone question");
    j.Shoot("no-microphone-dialog");
    // Declined: the song still waits while the player reads that it plays unheard.
    j.Click("Confirmation Dialog/Panel/Cancel Button");
    j.WaitDialog("Error Dialog");
    if (playing()) j.Fail("the song runs behind the no-microphone message");
    j.Shoot("no-microphone-error");
    j.Click("Error Dialog/Panel/Confirm Button");
    // The same test that had to fail twice above must now hold, within ten seconds.
    j.Until(playing, "the song to start without the microphone", 10);
}

// The ending a player reaches after the last level, and the credits.
void Ending(Journey& j) {
    j.MakeProfile("Ada", [](UserProfile& p) { Advance(p, 10); });
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Ending Button");
    j.WaitScene(SceneId::GameCompleted);
    j.Settle(3.0);
    j.Shoot("game-completed");
    // The book opens into the certificate once it has been shown for four seconds.
    j.Settle(1.5);
    // Together the two waits make 4.5 seconds, just past the four the book needs before the key
    // opens it.
    j.Key(KeyCode::Space);
    j.Settle(1.5);
    j.Shoot("game-completed-certificate");
    j.Key(KeyCode::Escape);
    j.WaitScene(SceneId::MainMenu);
    WaitMainMenuReady(j);
    j.Click("Main Menu Canvas/Menu Buttons/Credits Button");
    j.WaitScene(SceneId::Credits);
    // The names start rolling after ten seconds.
    j.Settle(14.0);
    // After 14 seconds the names have been rolling for about four, so the picture shows them on
    // their way.
    j.Shoot("credits");
}

// ---- The keyboard alone ----

GameObject* Chosen() {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

// Moves the keys' choice to a control with the arrows, towards it from wherever it is.
void ChooseWithArrows(Journey& j, GameObject* target, const std::string& what) {
    if (!target) j.Fail("no " + what + " to choose with the keys in scene \"" + Journey::ActiveScene() + "\"");
    // Gives up after 30 presses. The way is worked out again after each one, as the choice may
    // land somewhere other than straight ahead.
    for (int i = 0; i < 30 && Chosen() != target; ++i) {
        // Used when nothing is chosen yet or a position is not known; a first press is then needed
        // to get a choice at all.
        KeyCode key = KeyCode::DownArrow;
        const auto from = Chosen() ? engine::UI::ScreenPointOf(Chosen()) : std::nullopt;
        const auto to = engine::UI::ScreenPointOf(target);
        if (from && to) {
            const float dx = to->x - from->x, dy = to->y - from->y;
            // Goes along the longer distance, with y pointing up: 40 to the right and 200 down
            // gives the down arrow. Equal distances go up or down.
            key = std::abs(dx) > std::abs(dy) ? (dx > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow)
                                              : (dy > 0 ? KeyCode::UpArrow : KeyCode::DownArrow);
        }
        j.Key(key);
    }
    // The loop ends on success and on running out of presses alike, so the choice is checked once
    // more.
    if (Chosen() != target) j.Fail("the arrows do not reach " + what + " in scene \"" + Journey::ActiveScene() + "\"");
}

// Fails before Return is pressed if the arrows don't reach the control, so a wrong one is not set
// off.
void PressWithKeys(Journey& j, GameObject* target, const std::string& what) {
    ChooseWithArrows(j, target, what);
    j.Key(KeyCode::Return);
}

// A new player with the keys only: the language, the privacy policy, a name, the story.
void KeysFirstRun(Journey& j) {
    Game::Start();
    j.WaitDialog("Languages Menu Dialog");
    // The choice starts wherever the dialog puts it; the arrows find the language from there.
    ChooseWithArrows(j, GameObject::Find("Language Item " + LanguageTypeExtensions::ToZoneName(j.options().zone)),
                     "the language");
    j.Settle(0.3);
    j.Shoot("keys-language-chooser");
    j.Key(KeyCode::Return);

    j.WaitDialog("Privacy Policy Dialog");
    PressWithKeys(j, GameObject::Find("Privacy Policy Dialog/Panel/Accept Toggle"), "the accept box");
    PressWithKeys(j, GameObject::Find("Privacy Policy Dialog/Panel/Confirm Button"), "the confirm button");

    j.WaitScene(SceneId::OpeningLogos);
    // Leaves the opening with a key instead of sitting through it as FirstRun does; the name
    // dialog then has up to 60 seconds to come.
    j.Key(KeyCode::Escape);
    j.WaitDialog("Username Input Dialog", 60);
    // The field takes the typing at once, no arrow first; Return gives the name.
    if (Chosen() != GameObject::Find("Username Input Dialog/Panel/Input Field"))
        j.Fail("the name field does not take the keys when its dialog opens");
    j.host().TypeText("Ada");
    j.host().Step(2);
    j.Key(KeyCode::Return);
    // Checked before the scene, so a Return the field did not take is reported as such and not as
    // a missing main menu.
    j.Until([] { return GameObject::Find("Username Input Dialog") == nullptr; }, "the name to be taken by Return", 5);
    j.WaitScene(SceneId::MainMenu);
    WaitMainMenuReady(j);
    ChooseWithArrows(j, GameObject::Find("Main Menu Canvas/Menu Buttons/Start Button"), "the start button");
    j.Settle(0.3);
    j.Shoot("keys-main-menu");
    j.Key(KeyCode::Return);

    j.WaitScene(SceneId::Story);
    // Up to eight presses for four pages leaves room for one that comes while a page is still
    // turning. The question is looked for before each press, so no arrow is sent once it is up.
    for (int page = 0; page < 8 && !GameObject::Find("Story Canvas/Question"); ++page) {
        j.Settle(0.5);
        j.Key(KeyCode::RightArrow);
    }
    j.Until([] { return GameObject::Find("Story Canvas/Question") != nullptr; }, "the story's question", 5);
    j.Settle(1.0);
    j.Shoot("keys-story-question");
    PressWithKeys(j, GameObject::Find("Story Canvas/Question/Panel/Recorder Choice Button"), "the recorder answer");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    j.Shoot("keys-song-list");
    // Escape alone must lead back from the song list to the main menu.
    j.Key(KeyCode::Escape);
    j.WaitScene(SceneId::MainMenu);
}

// A returning player with the keys only: to a song, its pause menu, and back to the main menu.
void KeysSong(Journey& j) {
    j.MakeProfile("Ada", [](UserProfile& p) { Advance(p, 1); });
    j.StartAs("Ada");
    WaitMainMenuReady(j);
    PressWithKeys(j, GameObject::Find("Main Menu Canvas/Menu Buttons/Start Button"), "the start button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    // Takes whichever song the first arrow lands on, not a named one, so what follows accepts both
    // the tower scene and the song itself.
    j.Key(KeyCode::DownArrow);
    j.Key(KeyCode::Return);
    j.Until([] { return Journey::ActiveScene() == SceneIdExtensions::ToSceneName(SceneId::GameTowerAnimation) ||
                        Journey::ActiveScene() == GameScene::SceneName; },
            "a song chosen with Return", 30);
    // When the tower comes first, Return is pressed there; when the song is already open, that
    // press is left out so that it can't act on the play scene.
    if (Journey::ActiveScene() != GameScene::SceneName) {
        j.Settle(0.5);
        j.Key(KeyCode::Return);
    }
    j.Until([] { return Journey::ActiveScene() == GameScene::SceneName && GameController::instance() &&
                        GameController::instance()->IsPlaying(); },
            "the song to start", 60);
    j.Settle(1.0);
    j.Key(KeyCode::Escape);
    // The controller must still exist and have stopped: a scene that was left would also have no
    // song playing.
    j.Until([] { return GameController::instance() && !GameController::instance()->IsPlaying(); }, "Escape to pause", 5);
    j.Settle(1.0);
    j.Shoot("keys-pause-menu");
    // Reached by the arrows from the pause menu's own choice, so this also checks that the paused
    // game can be steered by keys.
    PressWithKeys(j, GameObject::Find("Playlist"), "the song list button");
    j.WaitScene(SceneId::MusicSelection);
    j.Settle(2.0);
    j.Key(KeyCode::Escape);
    j.WaitScene(SceneId::MainMenu);
    WaitMainMenuReady(j);
    j.Shoot("keys-back-at-main-menu");
}

}  // namespace

const std::vector<Chapter>& Chapters() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Each entry gives a name, its pictures in the order the script takes them, and the
    // script. A picture added to a script, renamed or moved there has to be changed here too. The
    // "no microphone" entry alone sets the last field to false; the others leave it at its
    // default.
    static const std::vector<Chapter> chapters = {
        {"first run",
         {"language-chooser", "privacy-policy", "opening-logos", "family-splash", "family-splash-parade",
          "family-splash-logo", "name-dialog", "name-dialog-typed", "main-menu-new-player"},
         &FirstRun},
        {"menus",
         {"main-menu", "options-top", "options-bottom", "login-dialog", "family-page", "sibling-app-dialog",
          "profile-chooser"},
         &Menus},
        {"story", {"story-1", "story-2", "story-3", "story-4", "story-question", "song-selection-first-visit"}, &Story},
        {"songs", {"song-list-top", "song-list-middle", "song-list-end", "cover-flow"}, &Songs},
        {"lesson",
         {"finger-chart", "finger-explanation", "finger-exercise", "finger-learned", "tower-cut-scene", "play-start",
          "play-mid-song", "training-popup", "pause-menu", "pause-sheet-music"},
         &Lesson},
        {"results", {"rating-prompt", "end-screen-won", "end-screen-lost"}, &Results},
        {"no microphone", {"no-microphone-dialog", "no-microphone-error"}, &NoMicrophone, false},
        {"ending", {"game-completed", "game-completed-certificate", "credits"}, &Ending},
        {"keys first run", {"keys-language-chooser", "keys-main-menu", "keys-story-question", "keys-song-list"},
         &KeysFirstRun},
        {"keys song", {"keys-pause-menu", "keys-back-at-main-menu"}, &KeysSong},
    };
    return chapters;
}

}  // namespace tovrik::tour
