/*
 * Builds the sheet-music panel as a tree of UI objects and runs it: showing a song, sliding the
 * panel, playing its audio alongside the score, and closing. BuildPanel creates the objects and
 * fills the controller's references, and RegisterTemplate makes it available under TemplatePath.
 * LoadSong draws the score at once but sets hasLoadedSong only when the audio arrives, and play,
 * pause and restart do nothing before that. While the melody sounds, a watch routine waits for its
 * end to stop the score and bring the play button back. Closing ends with OnExit, which leaves
 * hiding or destroying the panel to the listener.
 */
#include "sheet/MusicSheetController.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRenderers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/IInputContext.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/MouseSimulator.h"
#include "framework/localization/Language.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "music/profiles/Overlord.h"
#include "music/songaudio/SongAudioReader.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongIllustrationReader.h"
#include "framework/input/KeyState.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetPlayer.h"
#include "sheet/SheetSprites.h"

namespace tovrik {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

void SetActive(const engine::Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Of the screen the panel takes at most, so its rolls keep clear of the edges.
constexpr float kFitShare = 0.96f;

// The panel is laid out at one design size and scaled, whole, to fit its parent's rectangle.
class FitIntoParent : public engine::Component {
public:
    Vector2 designSize{1240, 700};
    // Fitting again after each frame's updates lets the panel follow a change of its parent's
    // size.
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit() {
        auto* parent = dynamic_cast<RectTransform*>(transform()->parent());
        if (!parent || designSize.x <= 0 || designSize.y <= 0) return;
        const Vector2 size = parent->rect().size();
        if (size.x <= 0 || size.y <= 0) return;  // not laid out yet: a scale of 0 would spoil the layout
        // The smaller ratio wins, so both sides fit. In a parent of 1920 by 1080 the ratios are
        // about 1.548 and 1.543, and the scale becomes 1.543 * 0.96, about 1.48.
        const float k = std::min(size.x / designSize.x, size.y / designSize.y) * kFitShare;
        transform()->setLocalScale({k, k, 1});
    }
};

constexpr Vector2 kPanelSize{1240, 700};
constexpr Vector2 kPaperSize{1180, 636};
// The paper's drawn border lies about 550 across and 300 up from its middle: the view, its bar
// and the illustration keep inside it.
constexpr Vector2 kViewSize{970, 510};
constexpr Vector2 kViewAt{15, -37};
// The sheet is drawn at the layout's own sizes (a staff 180 high) and shown at this scale.
constexpr float kSheetScale = 0.8f;
constexpr float kTopPadding = 110, kBottomPadding = 40;
constexpr float kButtonColumnX = -530, kButtonSize = 84;
const engine::Color kPaper{1, 0.957f, 0.863f, 1};
constexpr float kDimAlpha = 0.65f;
const engine::Color kInk{0x3A / 255.0f, 0x24 / 255.0f, 0x18 / 255.0f, 1};

std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Textures/Menus/" + name);
}

RectTransform* Place(GameObject* go, Vector2 at, Vector2 size) {
    DialogTemplates::PlaceCentered(go, {at.x, at.y, size.x, size.y});
    return go->rectTransform();
}

// Raycasts are off by default, so decorative images let the pointer through to what lies under
// them. Images that must take clicks or drags pass true.
engine::Image* AddImage(GameObject* go, const std::string& sprite, bool raycast = false) {
    auto* image = go->AddComponent<engine::Image>();
    if (!sprite.empty()) image->setSprite(MenuSprite(sprite));
    image->raycastTarget = raycast;
    return image;
}

engine::Button* AddButton(Transform* parent, const std::string& name, const std::string& icon, Vector2 at, float size,
                          std::function<void()> onClick) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Place(go, at, {size, size});
    auto* button = go->AddComponent<engine::Button>();
    // The button's own image has to be a raycast target, or clicks would never reach the button.
    // It is also the graphic whose sprite is swapped while pressed.
    button->targetGraphic = engine::Ref<engine::Graphic>(AddImage(go, "Button " + icon, true));
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressedSprite = MenuSprite("Button " + icon + " Pressed");
    go->AddComponent<ButtonAddons>();
    button->onClick.Add(std::move(onClick));
    return button;
}

// Creates the whole panel under `parent` and returns its root. Siblings made later draw over
// earlier ones, so the order of creation matters: the rolls come after the paper they cover.
GameObject* BuildPanel(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Music Sheet Menu", parent);
    DialogTemplates::Stretch(root);
    auto* c = root->AddComponent<MusicSheetController>();
    engine::Ref<MusicSheetController> ref(c);
    // Wraps a member function as a click callback. It holds a Ref instead of a bare pointer, so a
    // callback that runs after the controller is gone does nothing.
    auto call = [ref](void (MusicSheetController::*f)()) {
        return [ref, f] {
            if (ref) (ref.get()->*f)();
        };
    };
    // Dims what lies behind the panel and takes the pointer off it.
    auto* dim = AddImage(root, "", true);
    // The dimmer starts fully transparent, and MoveSheet fades it to kDimAlpha or back to 0. Only
    // the alpha changes, so the black set here stays.
    dim->setColor({0, 0, 0, 0});
    c->Background = engine::Ref<engine::Image>(dim);

    GameObject* fit = GameObject::CreateUI("Fit", root->transform());
    Place(fit, {0, 0}, kPanelSize);
    // The fitting scale sits on its own object above the panel. MoveSheet animates the panel's
    // scale, and FitIntoParent would overwrite that every frame if both used one transform.
    // Nested, the two scales multiply.
    fit->AddComponent<FitIntoParent>()->designSize = kPanelSize;
    GameObject* panel = GameObject::CreateUI("Panel", fit->transform());
    c->Panel = engine::Ref<RectTransform>(Place(panel, {0, 0}, kPanelSize));

    GameObject* mask = GameObject::CreateUI("Mask", panel->transform());
    c->Mask = engine::Ref<RectTransform>(Place(mask, {0, 0}, kPaperSize));
    AddImage(mask, "Papyrus");
    // The mask clips the paper and everything on it, so animating the mask's height in Start is
    // enough to unroll the sheet.
    mask->AddComponent<engine::RectMask2D>();
    Transform* paper = mask->transform();

    GameObject* title = GameObject::CreateUI("Title", paper);
    Place(title, {0, 270}, {820, 64});
    auto* titleText = title->AddComponent<engine::TextUGUI>();
    titleText->setFontSize(40);
    titleText->setColor(kInk);
    titleText->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    titleText->raycastTarget = false;
    c->titleText = engine::Ref<engine::TextUGUI>(titleText);

    GameObject* picture = GameObject::CreateUI("Illustration", paper);
    Place(picture, {494, 257}, {76, 76});
    auto* illustration = AddImage(picture, "");
    illustration->preserveAspect = true;
    c->Illustration = engine::Ref<engine::Image>(illustration);

    // The sheet: a vertical scroll view whose content is the sheet area; the sheet's sprites
    // and texts hang under a canvas host that draws them inside the view.
    GameObject* scroll = GameObject::CreateUI("Sheet Scroll View", paper);
    Place(scroll, kViewAt, kViewSize);
    auto* scrollRect = scroll->AddComponent<engine::ScrollRect>();
    scrollRect->horizontal = false;
    scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
    GameObject* viewport = GameObject::CreateUI("Viewport", scroll->transform());
    DialogTemplates::Stretch(viewport);
    viewport->AddComponent<engine::RectMask2D>();
    // Plain paper under the staves: the scroll's own paper has ruled lines.
    AddImage(viewport, "", true)->setColor(kPaper);
    GameObject* area = GameObject::CreateUI("Sheet Area", viewport->transform());
    RectTransform* areaRect = area->rectTransform();
    // Anchors and pivot at the top centre keep the top edge in place when the area's height
    // changes, so a longer score grows downwards.
    areaRect->setAnchorMin({0.5f, 1});
    areaRect->setAnchorMax({0.5f, 1});
    areaRect->setPivot({0.5f, 1});
    areaRect->setAnchoredPosition({0, 0});
    // Dividing by the scale cancels the scaling below: 970 / 0.8 = 1212.5 and 510 / 0.8 = 637.5
    // units, which show as exactly the view's 970 by 510.
    areaRect->setSizeDelta({kViewSize.x / kSheetScale, kViewSize.y / kSheetScale});
    areaRect->setLocalScale({kSheetScale, kSheetScale, 1});
    GameObject* elements = GameObject::CreateUI("Sheet Elements", area->transform());
    RectTransform* elementsRect = elements->rectTransform();
    elementsRect->setAnchorMin({0.5f, 1});
    elementsRect->setAnchorMax({0.5f, 1});
    // Moves the elements' origin down by the same padding that the instantiator is given below.
    // The two must stay equal for the first staff to sit where the area's height allows for it.
    elementsRect->setAnchoredPosition({0, -kTopPadding});
    elementsRect->setSizeDelta({0, 0});
    elements->AddComponent<engine::CanvasRenderers>();
    scrollRect->viewport = engine::Ref<RectTransform>(viewport->rectTransform());
    scrollRect->content = engine::Ref<RectTransform>(areaRect);

    auto* view = scroll->AddComponent<tovrik::SheetInstantiator>();
    auto* player = scroll->AddComponent<SheetPlayer>();
    view->SheetArea = engine::Ref<RectTransform>(areaRect);
    view->SheetElementsParent = engine::Ref<Transform>(elements->transform());
    view->ScrollRect = engine::Ref<engine::ScrollRect>(scrollRect);
    view->SheetPlayer = engine::Ref<SheetPlayer>(player);
    view->SheetAreaTopPadding = kTopPadding;
    view->SheetAreaBottomPadding = kBottomPadding;
    // Room between the lines for the notes and ties under one staff and the volta and chord
    // symbols over the next.
    view->SheetConfig.StaffSpacingY = 110;
    // Plain bar lines a little heavier than the staff's lines, well apart from the thick ones.
    view->SheetConfig.ThinSeparatorXScale = 3;
    c->SheetInstantiator = engine::Ref<tovrik::SheetInstantiator>(view);

    GameObject* bar = GameObject::CreateUI("Sheet Scroll Bar", paper);
    // The bar's centre lies 25 past the view's right edge: 15 + 485 + 25 = 525. With a width of 22
    // that leaves a gap of 14 between them.
    Place(bar, {kViewAt.x + kViewSize.x / 2 + 25, kViewAt.y}, {22, kViewSize.y});
    AddImage(bar, "Scrollbar Track", true);
    // The handle travels inside an area shorter by its own height, so it never sticks out.
    constexpr float kHandleHeight = 56;
    GameObject* slideArea = GameObject::CreateUI("Handle Slide Area", bar->transform());
    DialogTemplates::Stretch(slideArea);
    // The area is stretched over the bar, so a negative size delta shortens it: 510 - 56 leaves
    // 454 units of travel for the handle's centre.
    slideArea->rectTransform()->setSizeDelta({0, -kHandleHeight});
    GameObject* handle = GameObject::CreateUI("Handle", slideArea->transform());
    handle->rectTransform()->setSizeDelta({8, kHandleHeight});
    AddImage(handle, "Scrollbar Handle");
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->handleRect = engine::Ref<RectTransform>(handle->rectTransform());
    slider->setDirection(engine::Slider::Direction::BottomToTop);
    // With the direction running from bottom to top, 1 is the top of the sheet, so the view opens
    // on the first staff.
    slider->setValue(1);
    scroll->AddComponent<ScrollRectSliderExtension>()->VerticalSlider = engine::Ref<engine::Slider>(slider);
    c->SheetScrollBar = engine::Ref<engine::Slider>(slider);

    // Play and pause take turns in one place.
    engine::Button* play = AddButton(paper, "Sheet Play Button", "Play", {kButtonColumnX, -10}, kButtonSize, [ref] {
        MusicSheetController* m = ref.get();
        if (!m) return;
        m->OnSheetPlayButtonClick();
        // The click handler returns early while the song's audio is not loaded. Swapping the
        // buttons under the same condition keeps the pause button from appearing when nothing has
        // started.
        if (m->HasLoadedSong()) m->ShowPlayButton(false);
    });
    engine::Button* pause = AddButton(paper, "Sheet Pause Button", "Pause", {kButtonColumnX, -10}, kButtonSize, [ref] {
        MusicSheetController* m = ref.get();
        if (!m) return;
        m->OnSheetPauseButtonClick();
        if (m->HasLoadedSong()) m->ShowPlayButton(true);
    });
    pause->gameObject()->SetActive(false);
    engine::Button* restart =
        AddButton(paper, "Sheet Restart Button", "Restart", {kButtonColumnX, 120}, kButtonSize,
                  call(&MusicSheetController::OnSheetRestartButtonClick));
    engine::Button* colors =
        AddButton(paper, "Sheet Colors Button", "Colors", {kButtonColumnX, -140}, kButtonSize,
                  call(&MusicSheetController::OnSheetColorsButtonClick));
    engine::Button* back =
        AddButton(paper, "Sheet Back Button", "Back", {kButtonColumnX, 262}, kButtonSize,
                  call(&MusicSheetController::OnSheetBackButtonClick));
    c->SheetPlayButton = engine::Ref<GameObject>(play->gameObject());
    c->SheetPauseButton = engine::Ref<GameObject>(pause->gameObject());
    c->SheetRestartButton = engine::Ref<GameObject>(restart->gameObject());
    c->SheetColorsButton = engine::Ref<GameObject>(colors->gameObject());
    c->SheetBackButton = engine::Ref<engine::Button>(back);

    GameObject* top = GameObject::CreateUI("Papyrus Top", panel->transform());
    // The rolls hang under the panel and not under the mask, which would clip them. Their centres
    // lie at 318 + 14 = 332 above and below the middle, so each 60-high roll covers one edge of
    // the paper.
    c->PapyrusTop = engine::Ref<RectTransform>(Place(top, {0, kPaperSize.y / 2 + 14}, {kPanelSize.x, 60}));
    AddImage(top, "Papyrus Roll");
    GameObject* bottom = GameObject::CreateUI("Papyrus Bottom", panel->transform());
    c->PapyrusBottom = engine::Ref<RectTransform>(Place(bottom, {0, -kPaperSize.y / 2 - 14}, {kPanelSize.x, 60}));
    AddImage(bottom, "Papyrus Roll");

    auto source = [&](const char* name, float volume) {
        auto* s = GameObject::Create(name, root->transform())->AddComponent<engine::AudioSource>();
        // Sound must wait for the play button, as the clips arrive later from LoadSong.
        s->playOnAwake = false;
        s->setVolume(volume);
        return engine::Ref<engine::AudioSource>(s);
    };
    c->MelodyPlayer = source("Melody Player", 0.8f);
    c->BackingPlayer = source("Backing Player", 0.6f);

    auto* context = root->AddComponent<InputContextComponent>();
    // The context does not take keys just because the panel was created. It is exclusive, so an
    // enabled context on a hidden panel would keep keys from the rest of the game.
    context->enableOnAwake = false;
    context->priority = InputContextPriority::Level5;
    // Keys stop here: nothing behind the panel (the song list, the pause menu) reacts to them.
    context->isExclusive = true;
    context->inputMappers.emplace_back(c);
    c->InputContext = engine::Ref<InputContextComponent>(context);
    return root;
}

}  // namespace

void MusicSheetController::RegisterTemplate() { engine::Templates::Register(TemplatePath, BuildPanel); }

void MusicSheetController::ShowPlayButton(bool playShown) { PlayPauseShown(playShown); }

// ---- showing a song ----------------------------------------------------------------------

void MusicSheetController::LoadSong(const SongInfoPtr& songInfo) {
    if (!songInfo) return;
    // Songs are compared by path, so a different SongInfo object for the same file counts as the
    // same song. Closing the panel unloads the sheet's sprites, which is why they are loaded again
    // although the drawn sheet is kept.
    if (loadedSongInfo && loadedSongInfo->path == songInfo->path) {
        loadedSongInfo = songInfo;
        SheetSprites::Load();
        return;
    }
    loadedSongInfo = songInfo;
    // The layout measures texts in world units: the panel is at full size while it builds.
    RectTransform* panel = Panel.get();
    // The panel may be at scale 0 here, after a slide out, and texts measured then would have no
    // size. The old scale is put back at the end of this method.
    const engine::Vector3 scale = panel ? panel->localScale() : engine::Vector3{1, 1, 1};
    if (panel) panel->setLocalScale({1, 1, 1});

    if (engine::Image* picture = Illustration.get()) {
        std::shared_ptr<engine::Texture> texture = SongIllustrationReader::Load(*songInfo);
        picture->setSprite(texture ? engine::Sprite::Create(texture, {0, 0, static_cast<float>(texture->width()),
                                                                       static_cast<float>(texture->height())})
                                   : nullptr);
    }
    // A score that fails to load stays null and is still passed to the instantiator. The error is
    // logged and caught here, so the title and the audio are set up all the same.
    std::shared_ptr<MusicXml::ScorePartWise> score;
    try {
        score = songInfo == Overlord::SongInfo ? Overlord::GetOrLoadScore() : SongFilesReader::LoadScore(*songInfo);
    } catch (const std::exception& e) {
        engine::Log::Error("The sheet music of \"" + songInfo->path + "\" cannot be read: " + e.what());
    }
    if (SheetInstantiator) SheetInstantiator->LoadScore(score);
    if (titleText) titleText->setText(songInfo->GetTranslatedName());

    // Cleared before the loading starts, so the play, pause and restart handlers ignore clicks
    // until the new clips are in place. If the audio fails it stays false, and the sheet can only
    // be looked at.
    hasLoadedSong = false;
    // The audio may arrive after the controller is destroyed, so the callback holds a Ref and
    // checks it before touching any member.
    engine::Ref<MusicSheetController> self(this);
    SongAudioReader::LoadWithStreaming(
        songInfo, this,
        [self, songInfo](engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr) {
            MusicSheetController* c = self.get();
            if (!c || c->loadedSongInfo != songInfo) return;  // another song came meanwhile
            if (c->MelodyPlayer) c->MelodyPlayer->setClip(std::move(melody));
            if (c->BackingPlayer) c->BackingPlayer->setClip(std::move(backing));
            c->hasLoadedSong = true;
        },
        [songInfo](const std::string& error, SongInfoPtr) {
            engine::Log::Error("The sheet music of \"" + songInfo->path + "\" cannot play: " + error);
        });
    if (panel) panel->setLocalScale(scale);
}

// ---- sliding in and out ------------------------------------------------------------------

void MusicSheetController::MoveSheet(float targetX, float targetScale, float duration, int numFramesDelay) {
    // The back button is locked for the length of the slide, so the panel cannot be closed
    // halfway. The completion callback unlocks it.
    if (SheetBackButton) SheetBackButton->setInteractable(false);
    moveSequence.Kill();
    engine::Sequence sequence = engine::DOTween::Sequence();
    if (RectTransform* panel = Panel.get()) {
        sequence.Insert(0, engine::DOAnchorPosX(panel, targetX, duration));
        sequence.Insert(0, engine::DOScale(panel, targetScale, duration));
    }
    // Every slide, in or out, also scrolls the sheet back to its top.
    if (engine::Slider* slider = SheetScrollBar.get()) sequence.Insert(0, engine::DOValue(slider, 1.0f, duration));
    if (engine::Image* dim = Background.get()) sequence.Insert(0, engine::DOFade(dim, targetScale > 0 ? kDimAlpha : 0.0f, duration));
    if (!Panel && !SheetScrollBar) sequence.AppendInterval(duration);
    engine::Ref<MusicSheetController> self(this);
    sequence.OnComplete([self, sequence, targetScale] {
        MusicSheetController* c = self.get();
        // Only the sequence still stored in moveSequence may finish the slide. Otherwise a
        // replaced slide out could deactivate a panel that has since been told to slide in.
        if (!c || !(c->moveSequence == sequence)) return;
        c->moveSequence = {};
        if (c->SheetBackButton) c->SheetBackButton->setInteractable(true);
        // An exact comparison with 0 works because this is the caller's argument, not the animated
        // value.
        if (targetScale == 0) c->gameObject()->SetActive(false);
    });
    // Held back so that it cannot run during the frame delay. It is then started either right
    // below or by StartAfterFrames.
    sequence.Pause();
    moveSequence = sequence;
    if (numFramesDelay <= 0) sequence.Play();
    else StartCoroutine(StartAfterFrames(sequence, numFramesDelay));
}

engine::Routine MusicSheetController::StartAfterFrames(engine::Sequence sequence, int frames) {
    for (int k = 0; k < frames; ++k) co_await engine::NextFrame{};
    // Another MoveSheet or OnDestroy may have come during the wait. Only a sequence that is still
    // the current one is started.
    if (sequence == moveSequence) sequence.Play();
}

// ---- the opening of the scroll -----------------------------------------------------------

void MusicSheetController::Start() {
    if (RectTransform* top = PapyrusTop.get()) {
        // The built position is read before it is overwritten, as it is the tween's target.
        const float y = top->localPosition().y;
        top->setLocalPosition({top->localPosition().x, 35, top->localPosition().z});
        engine::DOLocalMoveY(top, y, 1).SetEase(engine::Ease::OutBounce);
    }
    if (RectTransform* bottom = PapyrusBottom.get()) {
        const float y = bottom->localPosition().y;
        bottom->setLocalPosition({bottom->localPosition().x, -35, bottom->localPosition().z});
        engine::DOLocalMoveY(bottom, y, 1).SetEase(engine::Ease::OutBounce);
    }
    if (RectTransform* mask = Mask.get()) {
        const Vector2 size = mask->sizeDelta();
        mask->setSizeDelta({size.x, 120});
        engine::DOSizeDelta(mask, size, 1).SetEase(engine::Ease::OutBounce);
    }
    engine::Ref<MusicSheetController> self(this);
    // The title is set from the song again whenever the language changes. The returned id is kept
    // for OnDestroy, where 0 means that no listener was added.
    languageListener = Language::OnLanguageChanged().Add([self] {
        MusicSheetController* c = self.get();
        if (c && c->loadedSongInfo && c->titleText) c->titleText->setText(c->loadedSongInfo->GetTranslatedName());
    });
}

void MusicSheetController::OnDestroy() {
    if (languageListener) Language::OnLanguageChanged().Remove(languageListener);
    languageListener = 0;
    // Stops a running slide from animating objects that are going away with the panel.
    moveSequence.Kill();
}

// ---- the buttons -------------------------------------------------------------------------

void MusicSheetController::PlayPauseShown(bool playShown) {
    SetActive(SheetPlayButton, playShown);
    SetActive(SheetPauseButton, !playShown);
}

// Callers must make sure that no watch is running, because the handle is overwritten here and an
// older routine could no longer be cancelled. Play checks for one first, and restart cancels it.
void MusicSheetController::StartMelodyWatch() {
    waitForAudioSourcesRoutine = StartCoroutine(WaitForAudioSources());
}

void MusicSheetController::CancelMelodyWatch() {
    if (waitForAudioSourcesRoutine.IsRunning()) StopCoroutine(waitForAudioSourcesRoutine);
    waitForAudioSourcesRoutine = {};
}

// Checks once a frame whether the melody still plays, then stops the score and shows the play
// button. The backing is not consulted, so the melody alone decides when the song is over.
engine::Routine MusicSheetController::WaitForAudioSources() {
    while (MelodyPlayer && MelodyPlayer->isPlaying()) co_await engine::NextFrame{};
    if (SheetInstantiator) SheetInstantiator->StopScore();
    PlayPauseShown(true);
    waitForAudioSourcesRoutine = {};
}

void MusicSheetController::OnSheetPlayButtonClick() {
    if (!hasLoadedSong) return;
    if (tovrik::SheetInstantiator* view = SheetInstantiator.get()) {
        // A melody at time 0 has not begun or has run to its end, so the score starts from its
        // beginning too. At any other time a score that is merely paused goes on from where it
        // was.
        if (MelodyPlayer && MelodyPlayer->time() == 0) view->RestartScore();
        else if (!view->IsScoreStopped()) view->PlayScore();
    }
    if (MelodyPlayer) MelodyPlayer->Play();
    if (BackingPlayer) BackingPlayer->Play();
    // A second press while the song plays must not start a second watch.
    if (!waitForAudioSourcesRoutine.IsRunning()) StartMelodyWatch();
}

void MusicSheetController::OnSheetPauseButtonClick() {
    if (!hasLoadedSong) return;
    // The watch goes first: a paused melody no longer counts as playing, and the watch would take
    // that for the end and stop the score instead of leaving it paused.
    CancelMelodyWatch();
    if (MelodyPlayer) MelodyPlayer->Pause();
    if (BackingPlayer) BackingPlayer->Pause();
    if (SheetInstantiator) SheetInstantiator->PauseScore();
}

void MusicSheetController::OnSheetRestartButtonClick() {
    if (!hasLoadedSong) return;
    CancelMelodyWatch();
    for (engine::AudioSource* source : {MelodyPlayer.get(), BackingPlayer.get()})
        if (source) {
            // Stop rewinds the source, so Play begins at 0 even when the song was paused in the
            // middle.
            source->Stop();
            source->Play();
        }
    PlayPauseShown(false);
    if (SheetInstantiator) SheetInstantiator->RestartScore();
    // The watch starts only after the melody is playing. Started earlier, it would find silence
    // and end the score at once.
    StartMelodyWatch();
}

void MusicSheetController::OnSheetColorsButtonClick() {
    // Colours need only the drawn sheet, so this button works before the audio is loaded or when
    // it fails.
    if (SheetInstantiator) SheetInstantiator->ToggleColors();
}

void MusicSheetController::OnSheetBackButtonClick() { StartCoroutine(CloseAtEndOfFrame()); }

// Silences the audio, stops the score and returns the buttons to their first state. The song stays
// in loadedSongInfo, so opening the same one again can reuse the drawn sheet.
engine::Routine MusicSheetController::CloseAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    CancelMelodyWatch();
    if (MelodyPlayer) MelodyPlayer->Stop();
    if (BackingPlayer) BackingPlayer->Stop();
    SheetSprites::Unload();
    if (SheetInstantiator) SheetInstantiator->StopScore();
    PlayPauseShown(true);
    // Raised last because a listener may destroy the panel, so no member is touched after it.
    OnExit.Invoke();
}

// ---- keys --------------------------------------------------------------------------------

void MusicSheetController::Register(IInputContext& context) {
    const KeyCallback callback(this, &MusicSheetController::OnKey);
    // Up and down repeat while held, for continuous scrolling. Left reacts to the press alone, so
    // holding it does not ask to close again and again.
    context.AddKeyListener(engine::KeyCode::UpArrow, KeyState::Stay, callback);
    context.AddKeyListener(engine::KeyCode::DownArrow, KeyState::Stay, callback);
    context.AddKeyListener(engine::KeyCode::LeftArrow, KeyState::Down, callback);
}

// Returns true for the keys it deals with, even if the button or slider is missing, and false for
// others.
bool MusicSheetController::OnKey(engine::KeyCode key, KeyState) {
    switch (key) {
        case engine::KeyCode::LeftArrow:
            if (SheetBackButton)
                StartCoroutine(MouseSimulator::SimulateClickAfterDelay(
                    engine::Ref<GameObject>(SheetBackButton->gameObject()), BackKeyClickDelay));
            return true;
        case engine::KeyCode::UpArrow:
        case engine::KeyCode::DownArrow:
            if (engine::Slider* slider = SheetScrollBar.get()) {
                // A held key comes here repeatedly, so the previous scroll tween is killed before
                // a new one starts and the two do not pull the slider apart. Each target counts
                // from the current value: from 0.50, up aims at 0.58 and down at 0.42.
                engine::DOTween::Kill(slider);
                const float step = key == engine::KeyCode::UpArrow ? ScrollStep : -ScrollStep;
                engine::DOValue(slider, slider->value() + step, 1).SetEase(engine::Ease::OutQuint);
            }
            return true;
        default: return false;
    }
}

}  // namespace tovrik
