/*
 * Builds and runs the note-learning screen, where a fingering chart gives way to a practice board
 * and back. BuildScene creates the cameras, canvases, board and exercise player in code and wires
 * them into one controller, whose Start loads the chart from its template. A click on the play
 * button prepares the exercise, slides the board in and begins play only once that animation, and
 * on the first opening a dialog, has finished. Closing runs the reverse animation and stops the
 * exercise at once. One sequence slot and one click flag keep the two animations from overlapping,
 * and Overlord::NotesToLearn decides which note is practised, whether skipping is offered and
 * where leaving the chart leads.
 */
#include "gameplay/tutorial/FingerTutorialScene.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/events/Events.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/widgets/AspectRatioFitters.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScreenCanvas.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/play/PlaySongWithButtonsMode.h"
#include "gameplay/play/TailParticleSystemController.h"
#include "gameplay/play/TowerFlames.h"
#include "music/notes/Flute.h"
#include "gameplay/tutorial/TutorialDialogs.h"
#include "gameplay/tutorial/TutorialUI.h"
#include "music/notes/LearnedNotes.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "util/collections/ListExtensions.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::Image;
using engine::Vector2;
using engine::Vector3;
using TutorialUI::ImageObject;
using TutorialUI::MenuSprite;
using TutorialUI::TextObject;
using TutorialUI::UIObject;

constexpr float kFadeOut = SceneLoaderConfiguration::FadeOutSceneDuration;
constexpr float kFadeIn = SceneLoaderConfiguration::FadeInSceneDuration;

// Reads the profile afresh on each call, so a changed input type counts from the next call.
// Without an active profile the answer is false, which selects the recorder behaviour.
bool IsButtonsMode() {
    auto profile = UserProfile::Active();
    return profile && profile->GetGameInputType() == GameInputType::Buttons;
}

// The image is also the button's target graphic, so the caller can move, resize or fade the
// returned image and the clickable button goes with it.
Image* ButtonImage(const std::string& name, engine::Transform* parent, Vector2 position, const std::string& sprite,
                   std::function<void()> onClick) {
    Image* image = ImageObject(name, parent, position, {150, 150}, MenuSprite(sprite));
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic.Reset(image);
    ButtonAddons::AddTo(image->gameObject());
    button->onClick.Add(std::move(onClick));
    return image;
}

// With the anchors on the parent's opposite corners, the size delta is measured against the
// parent's size, so zero means exactly as large as the parent, even after the parent is resized.
Image* Stretch(Image* image) {
    auto* rt = image->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
    return image;
}

// Anchored to a corner of its parent, at `position` from it.
Image* Corner(Image* image, Vector2 corner) {
    auto* rt = image->rectTransform();
    // Read before the anchors change and written back after them, so the same numbers now count
    // from the corner. A position of {-110, 110} with corner {1, 0} ends up 110 left of and 110
    // above the bottom right corner.
    const Vector2 at = rt->anchoredPosition();
    rt->setAnchorMin(corner);
    rt->setAnchorMax(corner);
    rt->setAnchoredPosition(at);
    return image;
}

// Leaves the colour channels as they are and ignores a null image.
void SetAlpha(Image* image, float a) {
    if (image) image->setColor(image->color().WithAlpha(a));
}
}  // namespace

// ---- HintsController ----

engine::Button* HintsController::TipButton() const {
    // Looks on the text's own object. It returns null when the text is gone or has no button, so
    // callers must test the result.
    return hintsText ? hintsText->GetComponent<engine::Button>() : nullptr;
}

// Runs each time the board starts, so the list is rebuilt, reshuffled and shown from its first
// entry again. In button mode the tip is not clickable and the list holds the explanation alone.
void HintsController::SetupHints() {
    hints_.clear();
    engine::Button* button = TipButton();
    if (IsButtonsMode()) {
        if (button) button->setEnabled(false);
    } else {
        hints_ = Language::GetList("tovrik/hints/hint");
        hints_.push_back(Language::Get("tovrik/hints/hint-click"));
        ListExtensions::Shuffle(hints_);
        // The flag keeps repeated setups from adding a second listener, which would make one click
        // skip over a tip.
        if (button && !clickConnected) {
            clickId = button->onClick.Add([this] { OnTipClick(); });
            clickConnected = true;
        }
    }
    // Added after the shuffle, so the explanation closes each round of tips. It also means the
    // list has at least one entry in either mode.
    hints_.push_back(Language::Get("tovrik/finger-tutorial/explanation"));
    tipIndex_ = 0;
    ShowNextTip();
}

void HintsController::ShowNextTip() {
    if (hints_.empty() || !hintsText) return;
    hintsText->setText(hints_[static_cast<size_t>(tipIndex_)]);
    // Advances past the tip just shown and wraps round: with 4 tips, index 3 is followed by 0.
    tipIndex_ = (tipIndex_ + 1) % static_cast<int>(hints_.size());
    // The single text of button mode stays put, with no pop-in and no timer.
    if (IsButtonsMode()) return;
    engine::Transform* t = hintsText->transform();
    // Finishes a pop-in that is still running before the scale is read. Otherwise a quick second
    // click would take a half-grown scale as the target, and the text would stay smaller with each
    // such click.
    engine::DOComplete(t);
    const Vector3 scale = t->localScale();
    t->setLocalScale(Vector3::zero());
    engine::DOScale(t, scale, durationAnimationHintsAppear);
    // One timer at a time, however often the tips are set up.
    setNextTipRoutine.Stop();
    setNextTipRoutine = StartCoroutine(TimedSetNextTip());
}

// Waits once and shows one tip. The cycle goes on because ShowNextTip starts the next wait itself.
engine::Routine HintsController::TimedSetNextTip() {
    co_await engine::WaitForSeconds{nextTipDelta};
    ShowNextTip();
}

// The new tip gets a full waiting time of its own, rather than what was left of the previous one.
void HintsController::OnTipClick() {
    setNextTipRoutine.Stop();
    ShowNextTip();
}

// Stops the timer only. The tips and the shown text stay as they are until the next SetupHints.
void HintsController::ResetHints() { setNextTipRoutine.Stop(); }

// The timer, the click listener and the scale tween could each still act after this object is
// gone, so all three are ended here. The button may already have been destroyed, hence the test.
void HintsController::OnDestroy() {
    setNextTipRoutine.Stop();
    if (engine::Button* button = TipButton(); button && clickConnected) button->onClick.Remove(clickId);
    if (hintsText) engine::DOKill(hintsText->transform());
}

// ---- FingerTutorialSceneController ----

bool FingerTutorialSceneController::ButtonsMode() const { return IsButtonsMode(); }

// Without a pending note it falls back to the one loaded in the chart, and to 0 when there is no
// chart.
int FingerTutorialSceneController::NoteToPractise() const {
    // A note to learn is practised even when the chart has no toggle for it (above A6).
    if (Overlord::NotesToLearn && !Overlord::NotesToLearn->empty()) return Overlord::NotesToLearn->front();
    return fingerTutorial_ ? fingerTutorial_->LoadedFluteIndex() : 0;
}

// Listening begins before the chart exists, so a selection made during the setup below can already
// be heard.
void FingerTutorialSceneController::Start() {
    Events::AddListener<FluteNoteTutorialButtonClickedEvent>(this, &FingerTutorialSceneController::OnNoteSelected);
    listening_ = true;

    GameObject* chart = engine::Templates::Instantiate(ChartTemplate, chartParent.get());
    // A missing template leaves the chart reference empty. The scene then logs an error and
    // carries on, which is why the other methods test fingerTutorial_ before using it.
    if (chart) fingerTutorial_.Reset(chart->GetComponent<FingerTutorialController>());
    if (FingerTutorialController* c = fingerTutorial_.get()) {
        exitId_ = c->OnExit.Add([this] { OnChartExit(); });
        c->OnToggleShowAllNotes.Add([](bool) {});
        if (c->InputContext) c->InputContext->Enable();
    } else {
        engine::Log::Error("The finger tutorial's chart template " + ChartTemplate + " is missing");
    }

    // With notes to learn, the first one is selected at once. Otherwise the play button stays
    // hidden until OnNoteSelected reports a choice.
    if (Overlord::NotesToLearn && !Overlord::NotesToLearn->empty()) {
        if (fingerTutorial_)
            fingerTutorial_->SelectNote(Flute::FluteIndexToName(Overlord::NotesToLearn->front(), true, '#'));
    } else if (toTutorialButton) {
        toTutorialButton->gameObject()->SetActive(false);
    }
    canClickToOpenRightMenu = true;
    isFirstTimeOpenRightMenu = true;
}

// The flag covers an object destroyed before Start ran, which has no listener to remove. The
// sequence has to be killed because its callbacks hold a pointer to this controller.
void FingerTutorialSceneController::OnDestroy() {
    if (listening_)
        Events::RemoveListener<FluteNoteTutorialButtonClickedEvent>(this, &FingerTutorialSceneController::OnNoteSelected);
    listening_ = false;
    if (fingerTutorial_) fingerTutorial_->OnExit.Remove(exitId_);
    boardSequence_.Kill();
}

void FingerTutorialSceneController::OnNoteSelected(const FluteNoteTutorialButtonClickedEvent&) {
    if (toTutorialButton && !toTutorialButton->gameObject()->activeSelf()) {
        toTutorialButton->gameObject()->SetActive(true);
        // Activating alone would not be enough after the board has been open, since the opening
        // sequence fades this button to 0 before hiding it.
        SetAlpha(toTutorialButton.get(), 1);
    }
}

// A set list, even an empty one, means the player came here to learn notes for a song: the list is
// dropped and the music selection loads. Without a list the way back is the main menu.
void FingerTutorialSceneController::OnChartExit() {
    if (Overlord::NotesToLearn) {
        Overlord::NotesToLearn.reset();
        SceneLoader::LoadScene(SceneId::MusicSelection, false, kFadeOut, kFadeIn);
    } else {
        SceneLoader::LoadScene(SceneId::MainMenu, false, kFadeOut, kFadeIn);
    }
}

void FingerTutorialSceneController::OnToTutorialButtonClick() {
    // The flag is down from the click until StartBoard or the end of the closing sequence, so
    // clicks during the animations have no effect.
    if (!canClickToOpenRightMenu) return;
    const int note = NoteToPractise();
    // Button mode offers just the notes 9 and 11. This test comes before the flag is lowered, so
    // after the message the button still works.
    if (ButtonsMode() && note != 9 && note != 11) {
        TutorialDialogs::Information(Language::Get("cant-learn-note-in-no-recorder-mode"), nullptr);
        return;
    }
    canClickToOpenRightMenu = false;
    // At this point the board's objects are still inactive; OpeningSequence activates them just
    // after. Prepare therefore must not depend on them being active, and actual play waits for
    // Begin in StartBoard.
    if (TutorialPlayer) TutorialPlayer->Prepare(note);
    // Jumps an earlier sequence to its end, callbacks included. OpeningSequence reads the current
    // positions as resting places, so it must not start from a half-moved board.
    boardSequence_.Complete(true);
    boardSequence_ = OpeningSequence();
    boardSequence_.OnComplete([this] {
        // On the first opening with a recorder, play waits for the explanation dialog's callback.
        // Openings in button mode do not use up this first time.
        if (isFirstTimeOpenRightMenu && !ButtonsMode()) {
            isFirstTimeOpenRightMenu = false;
            TutorialDialogs::Information(Language::Get("tovrik/finger-tutorial/explanation"), [this] { StartBoard(); },
                                         "tovrik/finger-tutorial/explanation-title");
        } else {
            StartBoard();
        }
    });
}

// Last step of opening. The click flag is raised only here, so the board cannot be closed or the
// note skipped while it is still sliding in or the explanation is showing.
void FingerTutorialSceneController::StartBoard() {
    if (hintsParent) engine::DOFade(hintsParent.get(), 1.0f, hintsAnimationDuration);
    if (hintsController) hintsController->SetupHints();
    if (TutorialPlayer) TutorialPlayer->Begin();
    canClickToOpenRightMenu = true;
}

// Prepares the hidden start state immediately and returns the animation towards the open state.
// The joined tweens all run side by side.
engine::Sequence FingerTutorialSceneController::OpeningSequence() {
    const float d = animationToSwitchMenusDuration;
    const float f = buttonsFadeDuration;
    // Input changes hands when the animation is built, not when it ends, so the chart no longer
    // reacts while it slides away.
    if (fingerTutorial_ && fingerTutorial_->InputContext) fingerTutorial_->InputContext->Disable();
    if (TutorialPlayer && TutorialPlayer->InputContext) TutorialPlayer->InputContext->Enable();
    engine::Sequence s = engine::DOTween::Sequence();
    // Skipping is offered only in recorder mode, with a note pending that is not the first in the
    // unlock order. That first note has to be played.
    const bool offerSkip = !ButtonsMode() && Overlord::NotesToLearn && !Overlord::NotesToLearn->empty() &&
                           Overlord::NotesToLearn->front() != LearnedNotes::NotesUnlockOrderInt[0];
    if (offerSkip && skipButton) {
        skipButton->gameObject()->SetActive(true);
        s.Join(engine::DOFade(skipButton.get(), 1.0f, f));
    }
    if (toBoardButton) toBoardButton->gameObject()->SetActive(true);
    if (engine::Transform* ui = menuRightUIParent.get()) {
        ui->gameObject()->SetActive(true);
        // The current x is taken as the resting place, then the panel is put at its hidden x and
        // slides back. This relies on the panel being at rest beforehand, which the last callback
        // of ClosingSequence ensures.
        const float place = ui->localPosition().x;
        Vector3 p = ui->localPosition();
        ui->setLocalPosition({RightUIHiddenX, p.y, p.z});
        s.Join(engine::DOLocalMoveX(ui, place, d));
        if (auto* group = ui->gameObject()->GetComponent<engine::CanvasGroup>()) s.Join(engine::DOFade(group, 1.0f, d));
    }
    if (engine::Transform* game = menuRightGameParent.get()) {
        game->gameObject()->SetActive(true);
        const float place = game->localPosition().x;
        Vector3 p = game->localPosition();
        game->setLocalPosition({RightGameHiddenX, p.y, p.z});
        s.Join(engine::DOLocalMoveX(game, place, d));
    }
    if (menuRightBackgroundImage) s.Join(engine::DOFade(menuRightBackgroundImage.get(), 1.0f, d));
    if (toTutorialButton) {
        s.Join(engine::DOFade(toTutorialButton.get(), 0.0f, f));
        // Deactivated once its fade is over, so the invisible button takes no clicks.
        s.InsertCallback(f, [this] {
            if (toTutorialButton) toTutorialButton->gameObject()->SetActive(false);
        });
    }
    if (toBoardButton) s.Join(engine::DOFade(toBoardButton.get(), 1.0f, f));
    if (fingerTutorial_) s.Join(fingerTutorial_->AnimateOut(d, f));
    return s;
}

// Mirror of OpeningSequence: input returns to the chart at once, and the board's objects stay
// active until they have moved out of sight.
engine::Sequence FingerTutorialSceneController::ClosingSequence() {
    const float d = animationToSwitchMenusDuration;
    const float f = buttonsFadeDuration;
    if (fingerTutorial_ && fingerTutorial_->InputContext) fingerTutorial_->InputContext->Enable();
    if (TutorialPlayer && TutorialPlayer->InputContext) TutorialPlayer->InputContext->Disable();
    // Has to be active before its fade-in below, because the opening sequence switched it off.
    if (toTutorialButton) toTutorialButton->gameObject()->SetActive(true);
    engine::Sequence s = engine::DOTween::Sequence();
    if (engine::Transform* ui = menuRightUIParent.get()) {
        s.Join(engine::DOLocalMoveX(ui, RightUIHiddenX, d));
        if (auto* group = ui->gameObject()->GetComponent<engine::CanvasGroup>()) s.Join(engine::DOFade(group, 0.0f, d));
    }
    if (menuRightGameParent) s.Join(engine::DOLocalMoveX(menuRightGameParent.get(), RightGameHiddenX, d));
    if (menuRightBackgroundImage) s.Join(engine::DOFade(menuRightBackgroundImage.get(), 0.0f, d));
    if (toTutorialButton) s.Join(engine::DOFade(toTutorialButton.get(), 1.0f, f));
    for (Image* button : {skipButton.get(), toBoardButton.get()})
        if (button) s.Join(engine::DOFade(button, 0.0f, f));
    // The two board buttons go as soon as their fade of length f is done, independently of the
    // slide of length d.
    s.InsertCallback(f, [this] {
        if (skipButton) skipButton->gameObject()->SetActive(false);
        if (toBoardButton) toBoardButton->gameObject()->SetActive(false);
    });
    if (fingerTutorial_) s.Join(fingerTutorial_->AnimateIn(d, f));
    // Appended, so it runs after every joined tween. It puts x back to 0 before hiding the panels;
    // if they were left at the hidden x, the next opening would read that as the resting place and
    // slide them from there to the same spot.
    s.AppendCallback([this] {
        for (engine::Transform* t : {menuRightUIParent.get(), menuRightGameParent.get()}) {
            if (!t) continue;
            Vector3 p = t->localPosition();
            t->setLocalPosition({0, p.y, p.z});
            t->gameObject()->SetActive(false);
        }
    });
    return s;
}

void FingerTutorialSceneController::OnToBoardButtonClick() {
    if (!canClickToOpenRightMenu) return;
    CloseBoard();
}

// Also called by SkipConfirmed, which does not test the click flag, so the method lowers the flag
// itself. The closing sequence raises it again when done.
void FingerTutorialSceneController::CloseBoard() {
    canClickToOpenRightMenu = false;
    boardSequence_.Complete(true);
    boardSequence_ = ClosingSequence();
    boardSequence_.OnComplete([this] {
        canClickToOpenRightMenu = true;
        if (hintsController) hintsController->ResetHints();
    });
    if (hintsParent) {
        // Brings a running fade-in to its end first, so that two tweens do not drive the same
        // alpha in opposite directions.
        engine::DOComplete(hintsParent.get());
        engine::DOFade(hintsParent.get(), 0.0f, hintsAnimationDuration);
    }
    if (TutorialPlayer) {
        // The exercise stops straight away, while the board is still sliding out.
        TutorialPlayer->Reset();
        TutorialPlayer->End();
    }
}

void FingerTutorialSceneController::OnSkipButtonClick() {
    if (!canClickToOpenRightMenu) return;
    TutorialDialogs::Confirmation(Language::Get("tovrik/finger-tutorial/skip-warning"), [this] { SkipConfirmed(); });
}

// Reached only through the confirmation dialog, so the list is tested again here. With notes 9 and
// 11 pending, skipping stores 9 as learned and leaves 11 as the next one to practise.
void FingerTutorialSceneController::SkipConfirmed() {
    if (!Overlord::NotesToLearn || Overlord::NotesToLearn->empty()) {
        engine::Log::Error("There is no note to skip");
        return;
    }
    auto& notes = *Overlord::NotesToLearn;
    const int skipped = notes.front();
    // A failed save is logged and the flow goes on. Without a profile nothing is stored, but the
    // note still leaves the list.
    if (auto profile = UserProfile::Active()) {
        profile->AddLearnedNote(skipped);
        if (!UserProfile::Save()) engine::Log::Error("The skipped note could not be saved");
    }
    notes.erase(notes.begin());
    if (notes.empty()) {
        // The list is cleared, not left empty, because OnChartExit takes any set list as a
        // learning visit.
        Overlord::NotesToLearn.reset();
        TutorialFlow::LoadTowerOrGame();
        return;
    }
    // The chart moves to the next note and the board closes, so the player sees the new fingering
    // before opening the board again. NoteToPractise then returns this same note.
    if (fingerTutorial_) fingerTutorial_->SelectNote(Flute::FluteIndexToName(notes.front(), true, '#'));
    CloseBoard();
}

// ---- The scene ----

namespace {
// The board's play area in the world: in front of the scene's canvas (which the main camera
// draws behind every sprite) and under the board's own canvas (coaching text, indicator,
// hints and note buttons), which a camera of its own draws over the world.
constexpr float kBoardScale = 0.6f;
// With the scale of 0.6, a board x of 10 lies at 10 * 0.6 + 1.6 = 7.6 in the world once the panel
// is at rest.
constexpr engine::Vector3 kBoardOrigin{1.6f, 0.1f, 0};
// Must stay below the sorting orders of the board's sprites, which go down to -30 for the lanes.
constexpr int kSceneCanvasOrder = -1000;
const engine::Color kBoardSky{0.42f, 0.62f, 0.86f, 1};

// The raycaster is what lets the buttons on this canvas receive clicks.
void CameraCanvas(GameObject* go, engine::Camera* camera, int order) {
    ScreenCanvas::AddTo(go, camera)->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
}

// Position and scale are local to the parent, so for the board they are given in units before
// kBoardScale applies.
GameObject* FieldSprite(const std::string& name, engine::Transform* parent, const std::string& sprite, Vector3 at,
                        Vector3 scale, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Sprite>("Textures/Play Field/" + sprite))
        ->sortingOrder = order;
    go->transform()->setLocalPosition(at);
    go->transform()->setLocalScale(scale);
    return go;
}

// Works from the bottom up: cameras and canvases, then the board's parts, then the player and
// finally the controller, since each later part holds references to earlier ones.
void BuildScene(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    cameraObject->transform()->setLocalPosition({0, 0, -10});
    cameraObject->AddComponent<AspectRatioFitterByOrthographicSize>()->minAspectRatioUpperBound = 16.0f / 9.0f;

    GameObject* eventSystem = GameObject::Create("EventSystem");
    eventSystem->AddComponent<engine::EventSystem>();
    eventSystem->AddComponent<engine::StandaloneInputModule>();

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    CameraCanvas(canvasObject, camera, kSceneCanvasOrder);
    engine::Transform* canvas = canvasObject->transform();
    Stretch(ImageObject("Background", canvas, {0, 0}, {0, 0}, MenuSprite("Background")));
    // The chart fits itself into the screen.
    GameObject* chartParent = UIObject("Chart Parent", canvas, {0, 0}, {0, 0});
    DialogTemplates::Stretch(chartParent);

    // The board's sky, behind its lanes.
    Image* boardBackground = Stretch(ImageObject("Board Background", canvas, {0, 0}, {0, 0}));
    boardBackground->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Play Field/Sky"));
    boardBackground->setColor(kBoardSky);
    // The sky covers the whole canvas even at alpha 0. As a raycast target it would catch the
    // clicks meant for the chart beneath it.
    boardBackground->raycastTarget = false;
    SetAlpha(boardBackground, 0);

    // The board's own canvas, over the world, seen by a camera far from the play area.
    GameObject* boardCameraObject = GameObject::Create("Board Canvas Camera");
    // Far above the play area, so this camera sees its own canvas and none of the board's sprites.
    boardCameraObject->transform()->setLocalPosition({0, 1000, -10});
    auto* boardCamera = boardCameraObject->AddComponent<engine::Camera>();
    // Drawn after the main camera, and clearing only depth, so the world's picture stays visible
    // beneath the board's canvas.
    boardCamera->depth = 1;
    boardCamera->clearFlags = engine::CameraClearFlags::Depth;
    GameObject* boardCanvasObject = GameObject::CreateUI("Board Canvas");
    CameraCanvas(boardCanvasObject, boardCamera, 0);
    GameObject* rightUI = UIObject("Menu Right UI", boardCanvasObject->transform(), {0, 0}, {1920, 1080});
    // Starts transparent and inactive; OpeningSequence activates the panel and fades this group
    // in.
    rightUI->AddComponent<engine::CanvasGroup>()->setAlpha(0);
    rightUI->SetActive(false);
    engine::TextUGUI* helper = TextObject("Play Helper Text", rightUI->transform(), {300, 330}, {900, 120}, 56);
    helper->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);

    // Used twice, with both indicators at the same place. The player receives one for the recorder
    // and one for the buttons.
    auto filler = [&](const std::string& name) {
        GameObject* root = UIObject(name, rightUI->transform(), {-580, 0}, {100, 400});
        root->AddComponent<engine::CanvasGroup>()->setAlpha(0);
        Image* frame = ImageObject("Frame", root->transform(), {0, 0}, {100, 400}, MenuSprite("Slider Track"));
        frame->raycastTarget = false;
        Image* fill = ImageObject("Fill", root->transform(), {0, 0}, {80, 380}, MenuSprite("Slider Fill"));
        // A filled image shows only a share of its height: an amount of 0.5 uncovers 190 of the
        // 380 units.
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Vertical;
        fill->setFillAmount(0);
        fill->raycastTarget = false;
        Image* glow = ImageObject("Glow", root->transform(), {0, 0}, {120, 420}, MenuSprite("Row Selected"));
        glow->raycastTarget = false;
        SetAlpha(glow, 0);
        auto* f = root->AddComponent<PlayingIndicatorFiller>();
        f->filler.Reset(fill);
        f->glow.Reset(glow);
        return f;
    };
    PlayingIndicatorFiller* recorderFiller = filler("Filler Recorder");
    PlayingIndicatorFiller* buttonsFiller = filler("Filler Buttons");

    // Narrow enough to stay on a 4:3 screen.
    GameObject* hintsPanel = UIObject("Hints", rightUI->transform(), {270, -400}, {1000, 160});
    auto* hintsGroup = hintsPanel->AddComponent<engine::CanvasGroup>();
    hintsGroup->setAlpha(0);
    ImageObject("Hints Background", hintsPanel->transform(), {0, 0}, {1000, 160}, MenuSprite("Tooltip"))->raycastTarget = false;
    // Well inside the bubble's rim; long tips wrap and shrink, down to a readable size.
    engine::TextUGUI* hintText = TextObject("Hint Text", hintsPanel->transform(), {0, 8}, {880, 104}, 30);
    hintText->settings().autoSize = true;
    hintText->settings().fontSizeMin = 22;
    hintText->settings().fontSizeMax = 30;
    hintText->SetDirty();
    hintText->setColor({0.227f, 0.141f, 0.094f, 1});
    hintText->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    // A click on the tip shows the next one.
    hintText->raycastTarget = true;
    // The button has to be on the text's own object, because that is where
    // HintsController::TipButton looks for it.
    hintText->gameObject()->AddComponent<engine::Button>()->targetGraphic.Reset(hintText);
    auto* hints = hintsPanel->AddComponent<HintsController>();
    hints->hintsText.Reset(hintText);

    // The note buttons of the button input mode: B on top, then A, beside the indicator.
    GameObject* noteButtons = UIObject("Note Buttons", rightUI->transform(), {-710, 0}, {120, 520});
    // Buttons are 130 apart and 110 high, which leaves a gap of 20: button 0 is centred at y 120,
    // button 1 at -10.
    for (int i = 0; i < PlaySongWithButtonsMode::NButtons; ++i) {
        Image* b = ImageObject("Note Button " + std::to_string(i), noteButtons->transform(),
                               {0, 120.0f - 130.0f * static_cast<float>(i)}, {110, 110},
                               engine::Resources::Load<engine::Sprite>("Textures/Play Field/Note Button"));
        const int note = PlaySongWithButtonsMode::ButtonRecorderNote(i);
        const engine::Color32 c = Flute::FluteIndexToColor(note);
        // Mixes the note's colour 55 percent towards white: a channel of 0 becomes 0.55 and one of
        // 1 stays 1. The dark name is drawn on this pale tint.
        b->setColor(engine::Color::Lerp(engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1), engine::Color::white(), 0.55f));
        engine::TextUGUI* name = TextObject("Name", b->transform(), {0, 0}, {100, 80}, 46);
        name->setColor({0.227f, 0.141f, 0.094f, 1});
        name->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
        name->setText(Flute::FluteIndexToLocalizedName(DudadNameDisplayType::Name, note, 0));
    }
    noteButtons->SetActive(false);

    // The play area: lanes, playing spots and the tower's flames.
    GameObject* rightGame = GameObject::Create("Menu Right Game");
    // Stays off, with everything built under it, until OpeningSequence switches it on.
    rightGame->SetActive(false);
    GameObject* container = GameObject::Create("GraphicsContainer", rightGame->transform());
    container->transform()->setLocalPosition(kBoardOrigin);
    container->transform()->setLocalScale({kBoardScale, kBoardScale, 1});
    auto* positions = container->AddComponent<GamePositions>();
    constexpr float start = FingerTutorialScene::NoteStartX, hit = FingerTutorialScene::HitLineX;
    for (int lane = 0; lane < GamePositions::NLanes; ++lane) {
        // Lane 0 is the top one and each further lane lies one spacing lower.
        const float y = FingerTutorialScene::TopLaneY - static_cast<float>(lane) * FingerTutorialScene::LaneSpacing;
        // The lane is centred halfway between start and hit line and stretched by their distance.
        // With start at -10 and hit at 6, say, the centre is -2 and the width 16. This needs hit
        // to be greater than start, and a sprite one unit wide.
        FieldSprite("Lane " + std::to_string(lane), container->transform(), "Lane", {(start + hit) / 2, y, 0},
                    {hit - start, 1, 1}, -30);
        GameObject* spot = FieldSprite("Playing Spot " + std::to_string(lane), container->transform(), "Playing Spot",
                                       {hit, y, 0}, {1, 1, 1}, -20);
        // Spots are added in lane order, so a spot's index in the list equals its lane number.
        positions->FrontPlayingSpots.emplace_back(spot->transform());
    }
    // Makes empty objects that only mark an x position on the board.
    auto anchor = [&](const char* name, float x) {
        GameObject* go = GameObject::Create(name, container->transform());
        go->transform()->setLocalPosition({x, 0, 0});
        return go->transform();
    };
    positions->BackPlayingSpot.Reset(
        FieldSprite("Back Playing Spot", container->transform(), "Playing Spot Back", {hit + 1.5f, 0, 0}, {1, 1, 1}, -20)
            ->transform());
    positions->NoteStartSpot.Reset(anchor("Note Start Spot", start));
    // At x 60 it lies beyond FingerTutorialPlaySong::NoteEndX, which is 50, the point where a note
    // has left the board.
    positions->OffScreenSpot.Reset(anchor("Off Screen Spot", 60.0f));
    GameObject* flamesObject = GameObject::Create("Tower Flames", rightGame->transform());
    auto* flames = flamesObject->AddComponent<TowerFlames>();
    flames->PlayingPositionsContainer.Reset(container->transform());
    flames->gamePositions.Reset(positions);

    GameObject* board = GameObject::Create("Tutorial Player", rightGame->transform());
    auto* notePlayer = board->AddComponent<DudadNotePlayer>();
    notePlayer->gamePositions.Reset(positions);
    GameObject* particlesObject = GameObject::Create("Tail Particles", container->transform());
    auto* particles = particlesObject->AddComponent<TailParticleSystemController>();
    particles->NotePlayer.Reset(notePlayer);
    particles->TailParticleSystemsParent.Reset(particlesObject->transform());
    particles->gamePositions.Reset(positions);
    GameObject* micObject = GameObject::Create("Microphone", board->transform());
    auto* mic = micObject->AddComponent<MicrophoneManager>();
    auto* context = board->AddComponent<InputContextComponent>();
    // The chart owns the input first. OpeningSequence enables this context and ClosingSequence
    // disables it.
    context->enableOnAwake = false;
    GameObject* buttonsHost = GameObject::Create("Note Buttons Mode", board->transform());
    auto* buttons = buttonsHost->AddComponent<PlaySongWithButtonsMode>();
    buttons->noRecorderModeButtonsParent.Reset(noteButtons->transform());

    auto* player = board->AddComponent<FingerTutorialPlaySong>();
    player->microphone.Reset(mic);
    player->GraphicsContainer.Reset(container->transform());
    player->PlayingPositions.Reset(flames);
    player->tailParticles.Reset(particles);
    player->buttonsMode.Reset(buttons);
    player->fillerForRecorder.Reset(recorderFiller);
    player->fillerForButtons.Reset(buttonsFiller);
    player->notePlayer.Reset(notePlayer);
    player->gamePositions.Reset(positions);
    player->playHelperText.Reset(helper);
    player->InputContext.Reset(context);
    // The player's Register is empty, so being listed here adds no bindings.
    context->inputMappers.emplace_back(player);

    GameObject* controllerObject = GameObject::Create("Finger Tutorial Scene");
    auto* controller = controllerObject->AddComponent<FingerTutorialSceneController>();
    // These references must all be in place before the controller's Start runs, which already uses
    // chartParent and toTutorialButton.
    controller->chartParent.Reset(chartParent->transform());
    controller->hintsController.Reset(hints);
    controller->TutorialPlayer.Reset(player);
    controller->menuRightUIParent.Reset(rightUI->transform());
    controller->menuRightGameParent.Reset(rightGame->transform());
    controller->menuRightBackgroundImage.Reset(boardBackground);
    controller->hintsParent.Reset(hintsGroup);
    // The board's buttons on the board's canvas, the chart's on the scene's.
    controller->toTutorialButton.Reset(Corner(ButtonImage("To Tutorial Button", canvas, {-110, 110}, "Button Play",
                                                          [controller] { controller->OnToTutorialButtonClick(); }),
                                              {1, 0}));
    // Over the chart's back button, which stays where it is while the board is open.
    Image* toBoard = Corner(ButtonImage("To Board Button", boardCanvasObject->transform(), {100, 100}, "Button Back",
                                        [controller] { controller->OnToBoardButtonClick(); }),
                            {0, 0});
    // Hidden and transparent from the start, the state that the opening sequence's fade-in
    // expects.
    toBoard->gameObject()->SetActive(false);
    SetAlpha(toBoard, 0);
    controller->toBoardButton.Reset(toBoard);
    Image* skip = Corner(ButtonImage("Skip Button", boardCanvasObject->transform(), {-170, 90}, "Button Orange",
                                     [controller] { controller->OnSkipButtonClick(); }),
                         {1, 0});
    // Replaces the square size given by ButtonImage. Since Corner put both anchors on one point,
    // the size delta is the real size here, 256 by 96.
    skip->rectTransform()->setSizeDelta({256, 96});
    skip->gameObject()->SetActive(false);
    SetAlpha(skip, 0);
    controller->skipButton.Reset(skip);
}
}  // namespace

void FingerTutorialScene::RegisterTemplates() {
    FingerTutorialController::RegisterTemplates();
    // The exercise's monsters, tails and effects are the play scene's.
    if (!engine::Templates::Has("Prefabs/Dudad Note")) GameScene::RegisterTemplates();
}

// Templates come first, because the scene's Start instantiates the chart from one. BuildScene is
// only handed over here, not called.
void FingerTutorialScene::Register() {
    RegisterTemplates();
    SceneIdExtensions::Register(SceneId::FingerTutorial, BuildScene);
}

}  // namespace tovrik
