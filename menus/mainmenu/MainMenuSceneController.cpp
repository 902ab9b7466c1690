/*
 * Builds the main menu scene in code and runs it. RegisterScene stores the builder; BuildScene
 * creates the canvas, hands the controller references to its parts and ties the buttons to its
 * handlers. Start then chooses between playing the intro and jumping to its end, and
 * EnableObjectsAfterDelay brings in the logo, banner, profile area and ending button in that
 * order. Until that routine sets hasEnabledObjects_, the keyboard handlers refuse keys. Most
 * buttons leave through Load, which changes the scene with a fade.
 */
#include "menus/mainmenu/MainMenuSceneController.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/IInputContext.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScreenCanvas.h"
#include "framework/widgets/TooltipsManager.h"
#include "framework/widgets/UIHelpers.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/mainmenu/LocalizedFlagButton.h"
#include "menus/mainmenu/MainThemeBehaviour.h"
#include "menus/mainmenu/ProfileAreaAnimator.h"
#include "menus/startup/MenuCanvas.h"
#include "music/profiles/Overlord.h"
#include "online/account/LoginDialogController.h"
#include "music/profiles/UserProfile.h"
#include "music/songaudio/AudioOverlord.h"
#include "online/showcase/BannerController.h"

namespace tovrik {

using engine::GameObject;
using engine::KeyCode;
using engine::Log;

namespace {

// The path of the general logo. UpdateLogo adds a space and the zone name to look for a localized
// one.
constexpr const char* kLogo = "Textures/Logo/Tovrik Logo";
constexpr float kFaderFade = 1.0f;
constexpr float kBlurFade = 1.5f;
constexpr float kEndingGrow = 1.0f;

void Load(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

// Without an active profile this is false, so the start button then leads to the music selection
// and not to the story.
bool IsFirstTime() {
    auto p = UserProfile::Active();
    return p && p->IsFirstTime;
}

// Progress has to be at least 10. At 9, or without an active profile, the ending button stays
// hidden.
bool CompletedAllLevels() {
    auto p = UserProfile::Active();
    return p && p->SongLevelProgress > 9;
}

// Only the alpha is tweened; the colour is read afresh at each step, so a colour set meanwhile is
// kept. The checked reference lets the tween outlive its image without harm. SetTarget is what
// lets OnDestroy find the fade by its image.
engine::Tweener<float> FadeImage(engine::Image* image, float to, float duration) {
    engine::Ref<engine::Image> ref(image);
    return engine::DOTween::To([ref] { return ref ? ref->color().a : 0.0f; },
                               [ref](float a) {
                                   if (!ref) return;
                                   engine::Color c = ref->color();
                                   c.a = a;
                                   ref->setColor(c);
                               },
                               to, duration)
        .SetTarget(image);
}

// The image must not be null; callers check it first.
void SetAlpha(engine::Image* image, float a) {
    engine::Color c = image->color();
    c.a = a;
    image->setColor(c);
}

}  // namespace

void MainMenuSceneController::OnStartButtonClick() { Load(IsFirstTime() ? SceneId::Story : SceneId::MusicSelection); }
// The tutorial also leads a first-time profile through the story before anything else.
void MainMenuSceneController::OnTutorialButtonClick() { Load(IsFirstTime() ? SceneId::Story : SceneId::FingerTutorial); }

void MainMenuSceneController::OnOptionsButtonClick() {
    // OpenOptionsMenu is a hook filled in from elsewhere, so the click only logs a warning while
    // it is empty.
    if (!OpenOptionsMenu) {
        Log::Warning("The options menu is not available yet");
        return;
    }
    OpenOptionsMenu();
}

void MainMenuSceneController::OnCreditsButtonClick() { Load(SceneId::Credits); }
void MainMenuSceneController::OnWwwButtonClick() { Load(SceneId::QmrScene); }

void MainMenuSceneController::OnEndingButtonClick() {
    // Records where the player came from, and is set before the scene change starts.
    Overlord::CameFromMainMenu = true;
    Load(SceneId::GameCompleted);
}

void MainMenuSceneController::OnProfileButtonClick() {
    Overlord::CameFromMainMenu = true;
    Load(SceneId::ProfileChooser);
}

void MainMenuSceneController::OnLoginButtonClick() {
    if (!OpenLoginDialog) {
        Log::Warning("The login dialog is not available yet");
        return;
    }
    // The callback loads the main menu again, so that it is rebuilt for the profile that is active
    // after the logout.
    OpenLoginDialog([] { Load(SceneId::MainMenu); });
}

void MainMenuSceneController::OnExitButtonClick() {
    std::string text = Language::Get("tovrik/main-menu/exit");
    // The app's name fills the first {0}; a translation without it is shown unchanged. Quitting
    // happens only in the confirm callback.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Language::Get("app-name"));
    ConfirmationDialog::Create(text, [] { engine::Application::Quit(); });
}

void MainMenuSceneController::OnLanguageButtonClick() {
    LanguageChooserDialog::Create([] {
        // The chooser wrote the language into the profile; keep it.
        if (UserProfile::Active()) UserProfile::Save();
    });
}

// Moves the states of the intro's animation to their last frame. The monsters then stand at x =
// 1400, past the right edge, so a return to the menu does not replay their flight.
void MainMenuSceneController::JumpIntroToEnd() {
    engine::GameObject* parent = AnimatedParent.get();
    auto* animation = parent ? parent->GetComponent<engine::Animation>() : nullptr;
    if (!animation) return;
    for (engine::AnimationState* state : animation->states()) state->setNormalizedTime(1.0f);
}

void MainMenuSceneController::UpdateLogo() {
    engine::Image* logo = LogoImage.get();
    if (!logo) return;
    const std::string zoned = std::string(kLogo) + " " + LanguageTypeExtensions::ToZoneName(Language::CurrentZone());
    std::shared_ptr<engine::Sprite> sprite;
    // The path is tested before loading, so a zone without its own logo falls through to the
    // general one. The same happens when the test succeeds but the load gives no sprite.
    if (engine::Resources::Resolve<engine::Sprite>(zoned)) sprite = engine::Resources::Load<engine::Sprite>(zoned);
    if (!sprite) sprite = engine::Resources::Load<engine::Sprite>(kLogo);
    logo->setSprite(sprite);
}

// The mute states are applied before anything else. The rest depends on whether the player comes
// from the opening, which plays the intro, or from another scene, which shows the menu at once.
void MainMenuSceneController::Start() {
    AudioOverlord::SetMuteStatesFromProfile();
    engine::Tweener<float> fader;
    if (engine::Image* f = FaderImage.get()) {
        // The screen starts black and clears within kFaderFade seconds.
        SetAlpha(f, 1.0f);
        fader = FadeImage(f, 0.0f, kFaderFade);
    }
    if (Overlord::CameFromOpening) {
        // The flag is used up here, so the intro plays once and later returns to the menu take the
        // short way.
        Overlord::CameFromOpening = false;
        // No button can be clicked during the intro; EnableObjectsAfterDelay switches the
        // raycaster on again.
        if (raycaster) raycaster->setEnabled(false);
        enableObjectsAfterDelayRoutine_ = StartCoroutine(EnableObjectsAfterDelay(kIntroDelay));
    } else {
        JumpIntroToEnd();
        // Ends the fade at once, so the menu is not black a second time. Without a fader image the
        // tweener was never filled, hence the check.
        if (FaderImage) fader.Complete();
        enableObjectsAfterDelayRoutine_.Stop();
        enableObjectsAfterDelayRoutine_ = StartCoroutine(EnableObjectsAfterDelay(0.0f));
    }
    // The resting height to which ScaleUpLogo returns. The routine started above moves the logo
    // only after a wait of half a second, so the value read here is still the original one.
    if (LogoImage) logoHomeY_ = LogoImage->transform()->localPosition().y;
    keyboardSelector_ = KeyboardItemListSelector(true);
    // The count is taken from the button row, so a button added there is reached by the arrow keys
    // without a change here.
    keyboardSelector_.SetItemCount(MenuButtonsParent ? MenuButtonsParent->childCount() : 0);
    UpdateLogo();
    engine::Ref<MainMenuSceneController> self(this);
    // Language outlives this scene, so the handler checks its reference and the handle is kept for
    // removal in OnDestroy.
    languageListener_ = Language::OnLanguageChanged().Add([self] {
        if (MainMenuSceneController* c = self.get(); c && c->isActiveAndEnabled()) c->UpdateLogo();
    });
    // A profile whose file was damaged started again: the player hears of it once.
    for (const std::string& name : UserProfile::TakeResetNotices()) {
        // Each damaged profile gets its own dialog with its name. The names are taken from the
        // list, not just read.
        std::string text = Language::Get("profile-was-reset");
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
        InformationDialog::Create(text);
    }
}

// Takes back what would reach the controller or its images after they are gone: the language
// listener and running tweens. The zero marks that no listener is registered.
void MainMenuSceneController::OnDestroy() {
    if (languageListener_) Language::OnLanguageChanged().Remove(languageListener_);
    languageListener_ = 0;
    for (engine::Image* image : {FaderImage.get(), BlurredBackgroundImage.get()})
        if (image) engine::DOTween::Kill(image);
    // The scale and move tweens run on the logo's transform, so they are killed through it and not
    // through the image.
    if (LogoImage) engine::DOTween::Kill(LogoImage->transform());
}

bool MainMenuSceneController::ShowsBanner() const {
    // The banner hides itself when the remote flag did not ask for it; the logo then stays.
    return Overlord::ShowZNRScene && _BannerController && _BannerController->gameObject()->activeInHierarchy();
}

// Undoes the move made for the banner. It is passed to the banner's Setup as a callback.
void MainMenuSceneController::ScaleUpLogo() {
    engine::Image* logo = LogoImage.get();
    if (!logo) return;
    engine::DOScale(logo->transform(), {1, 1, 1}, kLogoMoveSeconds);
    engine::DOLocalMoveY(logo->transform(), logoHomeY_, kLogoMoveSeconds);
}

// Brings in the menu step by step. Without a banner and with delay 0 there is one wait, a single
// frame; with a banner the given delay lies between two waits of half a second. The flag checked
// first keeps a second run from repeating it all.
engine::Routine MainMenuSceneController::EnableObjectsAfterDelay(float delay) {
    if (hasEnabledObjects_) co_return;
    // Decided once, so the steps below follow one plan even if the banner changes during the
    // waits. The pointer is still checked after each wait, since the object may be gone by then.
    const bool banner = ShowsBanner();
    if (banner) {
        co_await engine::WaitForSeconds{0.5f};
        if (engine::Image* logo = LogoImage.get()) {
            // With a banner the logo is made transparent after the first wait and fades in over
            // two seconds; without one it is simply shown.
            SetAlpha(logo, 0.0f);
            FadeImage(logo, 1.0f, 2.0f);
        }
    } else if (engine::Image* logo = LogoImage.get()) {
        SetAlpha(logo, 1.0f);
    }
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    if (banner && _BannerController) {
        engine::Ref<MainMenuSceneController> self(this);
        _BannerController->Setup([self] {
            if (self) self->ScaleUpLogo();
        });
        if (engine::Image* logo = LogoImage.get()) {
            // The logo shrinks and moves to its banner position first. The banner enters half a
            // second later, into the space that this opens.
            engine::DOScale(logo->transform(), {kBannerLogoScale, kBannerLogoScale, 1}, kLogoMoveSeconds);
            engine::DOLocalMoveY(logo->transform(), kBannerLogoY, kLogoMoveSeconds);
        }
        co_await engine::WaitForSeconds{0.5f};
        if (_BannerController) _BannerController->EnterAnimation();
    }

    // From here the keyboard handlers work, one frame before the raycaster lets clicks through.
    hasEnabledObjects_ = true;
    if (ProfileArea) ProfileArea->SetActive(true);
    if (ChooseProfileButton) ChooseProfileButton->SetActive(true);
    engine::Image* ending = EndingButtonImage.get();
    if (ending) {
        ending->gameObject()->SetActive(CompletedAllLevels());
        // The ending button becomes active now but its image stays off. Otherwise it would flash
        // at full size for a frame before it starts to grow from zero.
        ending->setEnabled(false);
    }
    co_await engine::NextFrame{};

    if (raycaster) raycaster->setEnabled(true);
    if (engine::Image* blurred = BlurredBackgroundImage.get()) {
        // Copied into the callback, so destroying the intro does not depend on the controller. The
        // intro can go once the blurred picture is fully opaque and hides it; without a blurred
        // image it stays.
        engine::Ref<engine::GameObject> intro = AnimatedParent;
        FadeImage(blurred, 1.0f, kBlurFade).OnComplete([intro] {
            if (intro) engine::Object::Destroy(intro.get());
        });
    }
    if (ending && CompletedAllLevels()) {
        ending->setEnabled(true);
        engine::RectTransform* rt = ending->rectTransform();
        // The built size has to be read before it is set to zero, as it is the target of the
        // growth: 140 by 140 is reached in one second with a bounce at the end.
        const engine::Vector2 size = rt->sizeDelta();
        rt->setSizeDelta({0, 0});
        engine::DOSizeDelta(rt, size, kEndingGrow).SetEase(engine::Ease::OutBounce);
    }
}

// The controller listens for key presses only. Keypad enter and return do the same.
void MainMenuSceneController::Register(IInputContext& context) {
    for (KeyCode k : {KeyCode::DownArrow, KeyCode::UpArrow})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &MainMenuSceneController::HandleArrows));
    for (KeyCode k : {KeyCode::KeypadEnter, KeyCode::Return})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &MainMenuSceneController::HandleEnter));
}

// Returns false while the menu is not ready, and true once the key was used to move the selection.
bool MainMenuSceneController::HandleArrows(KeyCode key, KeyState) {
    if (!hasEnabledObjects_ || !MenuButtonsParent) return false;
    if (key == KeyCode::DownArrow) keyboardSelector_.Next();
    else keyboardSelector_.Previous();
    const int i = keyboardSelector_.SelectedIndex();
    // An index outside the row leaves the current selection alone, though the key still counts as
    // handled.
    if (i >= 0 && i < MenuButtonsParent->childCount())
        if (engine::EventSystem* es = engine::EventSystem::current())
            es->SetSelectedGameObject(MenuButtonsParent->GetChild(i)->gameObject());
    return true;
}

// Sends a submit event to the selected button's object, so enter goes through the button itself
// and needs no table of handlers here. Without a valid selection it returns false.
bool MainMenuSceneController::HandleEnter(KeyCode, KeyState) {
    if (!hasEnabledObjects_ || !MenuButtonsParent) return false;
    const int i = keyboardSelector_.SelectedIndex();
    if (i < 0 || i >= MenuButtonsParent->childCount()) return false;
    engine::BaseEventData data(engine::EventSystem::current());
    engine::ExecuteEvents::Execute<engine::ISubmitHandler>(MenuButtonsParent->GetChild(i)->gameObject(), data,
                                                           engine::ExecuteEvents::submitHandler);
    return true;
}

namespace {

using engine::RectTransform;
using engine::Vector2;

constexpr const char* kMenuSprites = "Textures/Menus/";
// The clip lasts exactly as long as the menu waits when coming from the opening.
constexpr float kIntroLength = MainMenuSceneController::kIntroDelay;

// Placed by its anchor (a corner or the middle) with the given centre offset and size.
GameObject* Anchored(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    // With the default pivot the offset refers to the object's centre. With {0, 1} it refers to
    // its top left corner, which the profile area uses.
    rt->setPivot(pivot);
    rt->setAnchoredPosition(at);
    rt->setSizeDelta(size);
    return go;
}

std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(kMenuSprites + name);
}

// A round icon button: its picture and the pressed picture, a tooltip, and the handler.
engine::Button* IconButton(engine::Transform* parent, const std::string& name, const std::string& icon, Vector2 anchor,
                           Vector2 at, float size, const std::string& tooltip, engine::Ref<MainMenuSceneController> ref,
                           void (MainMenuSceneController::*handler)()) {
    GameObject* go = Anchored(name, parent, anchor, at, {size, size});
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(MenuSprite("Button " + icon));
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // SpriteSwap makes the button use the pressed picture set on the next line.
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressedSprite = MenuSprite("Button " + icon + " Pressed");
    ButtonAddons::AddTo(go, tooltip);
    // The handler is called through a checked reference, so a click after the controller is
    // destroyed does nothing.
    button->onClick.Add([ref, handler] {
        if (MainMenuSceneController* m = ref.get()) (m->*handler)();
    });
    return button;
}

// The intro: note monsters fly across the sky in a wave while the menu waits.
GameObject* BuildIntro(engine::Transform* canvas) {
    // The intro is a point without size in the middle, so the monsters' positions count from the
    // screen's centre.
    GameObject* intro = GameObject::CreateUI("Intro", canvas);
    RectTransform* rt = intro->rectTransform();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setSizeDelta({0, 0});
    engine::AnimationClip clip;
    clip.name = "Intro";
    clip.length = kIntroLength;
    // Holds the last frame after the clip ends, so the monsters stay off screen until the intro is
    // destroyed.
    clip.wrapMode = engine::WrapMode::ClampForever;
    const char* notes[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int i = 0; i < 7; ++i) {
        // The curves below find the monster by this name, so object and curves must use the same
        // string.
        const std::string name = std::string("Monster ") + notes[i];
        GameObject* monster = Anchored(name, intro->transform(), {0.5f, 0.5f}, {-1400, 0}, {130, 130});
        auto* image = monster->AddComponent<engine::Image>();
        if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>(std::string("Textures/Dudad Atlases/") + notes[i]))
            image->setSprite(atlas->GetSprite(std::string(notes[i]) + " " + std::to_string(i % 4)));
        image->preserveAspect = true;
        image->raycastTarget = false;
        // Staggered starts; each crosses from the left edge to past the right one on a wave.
        const float start = 0.25f * static_cast<float>(i);
        // Every flight takes 2.6 seconds and starts a quarter second after the one before. The
        // first runs from 0 to 2.6, the seventh from 1.5 to 4.1.
        const float end = start + 2.6f;
        clip.SetCurve(name, engine::AnimatedProperty::LocalPositionX, engine::AnimationCurve::Linear(start, -1400, end, 1400));
        // Spreads the monsters over three heights in turn, -60, -20 and 20, so neighbours do not
        // fly on one line.
        const float base = -60.0f + 40.0f * static_cast<float>(i % 3);
        engine::AnimationCurve wave;
        for (int k = 0; k <= 8; ++k) {
            // Nine keys split the flight into eight parts of 0.325 seconds, alternately 70 above
            // and 70 below the base. The first monster swings between 10 and -130.
            const float t = start + (end - start) * static_cast<float>(k) / 8.0f;
            wave.AddKey(t, base + (k % 2 == 0 ? 70.0f : -70.0f));
        }
        clip.SetCurve(name, engine::AnimatedProperty::LocalPositionY, wave);
    }
    auto* animation = intro->AddComponent<engine::Animation>();
    animation->AddClip(clip);
    return intro;
}

// Full-screen layers are created from back to front: the sharp background, the intro, the blurred
// picture, then the menu's parts and last the black fader. Moving one changes what it covers.
void BuildScene() {
    GameObject* canvas = ScreenCanvas::Create("Main Menu Canvas");
    ScreenCanvas::FullScreenImage(canvas->transform(), "Background", "Textures/Menus/Background", {1, 1, 1, 1});
    auto* c = canvas->AddComponent<MainMenuSceneController>();
    // Lies between the two backgrounds, so the blurred one hides the intro as it fades in.
    c->AnimatedParent = BuildIntro(canvas->transform());
    // The blurred picture fades in over the sharp one once the menu is ready.
    engine::Image* blurred = ScreenCanvas::FullScreenImage(canvas->transform(), "Blurred Background",
                                                         "Textures/Menus/Background Blurred", {1, 1, 1, 0});
    blurred->raycastTarget = false;
    c->BlurredBackgroundImage = blurred;
    // The raycaster already came with the canvas. Switching it off blocks the clicks of the whole
    // menu at once.
    c->raycaster = canvas->GetComponent<engine::GraphicRaycaster>();
    engine::Ref<MainMenuSceneController> ref(c);

    // The logo rests at kLogoY in a holder at the middle; the banner shrinks it to the top.
    GameObject* logoHolder = Anchored("Logo Holder", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Start reads this height back from the transform as the logo's home. The image gets its
    // sprite in UpdateLogo, since that depends on the language.
    GameObject* logo = Anchored("Logo", logoHolder->transform(), {0.5f, 0.5f}, {0, MainMenuSceneController::kLogoY},
                                {880, 440});
    auto* logoImage = logo->AddComponent<engine::Image>();
    logoImage->preserveAspect = true;
    logoImage->raycastTarget = false;
    c->LogoImage = logoImage;
    c->_BannerController = BannerController::Build(canvas->transform());

    // Seven buttons of 160 with six gaps of 34 take 1120 + 204 = 1324 units, which fits the width
    // of 1400. An eighth would need 1518.
    GameObject* buttons = Anchored("Menu Buttons", canvas->transform(), {0.5f, 0.5f}, {0, -330}, {1400, 170});
    auto* row = buttons->AddComponent<engine::HorizontalLayoutGroup>();
    row->setSpacing(34);
    // The row only places the buttons. If it controlled their size, the 160 given to IconButton
    // would not hold.
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->setChildAlignment(engine::TextAnchor::MiddleCenter);
    c->MenuButtonsParent = buttons->transform();
    struct MenuButton {
        const char* name;
        const char* icon;
        const char* tooltip;
        void (MainMenuSceneController::*handler)();
    };
    // The order here is the order in the row and also that of the arrow keys, as both follow the
    // child order.
    const MenuButton menuButtons[] = {
        {"Start Button", "Play", "tovrik/main-menu/tooltip-start", &MainMenuSceneController::OnStartButtonClick},
        {"Tutorial Button", "Sheet", "tovrik/main-menu/tooltip-tutorial", &MainMenuSceneController::OnTutorialButtonClick},
        {"Options Button", "Options", "tovrik/main-menu/tooltip-options", &MainMenuSceneController::OnOptionsButtonClick},
        {"Credits Button", "Credits", "tovrik/main-menu/tooltip-credits", &MainMenuSceneController::OnCreditsButtonClick},
        {"Www Button", "Home", "tovrik/main-menu/tooltip-www", &MainMenuSceneController::OnWwwButtonClick},
        {"Login Button", "Login", "tovrik/main-menu/tooltip-login", &MainMenuSceneController::OnLoginButtonClick},
        {"Exit Button", "Exit", "tovrik/main-menu/tooltip-exit", &MainMenuSceneController::OnExitButtonClick},
    };
    // The zero offset is only a start, since the layout group sets each button's place.
    for (const MenuButton& b : menuButtons)
        IconButton(buttons->transform(), b.name, b.icon, {0.5f, 0.5f}, {0, 0}, 160, b.tooltip, ref, b.handler);

    // Top left: the player button, and the greeting that slides out from behind it.
    engine::Button* choose = IconButton(canvas->transform(), "Choose Profile Button", "Profile", {0, 1}, {100, -100},
                                        140, "tovrik/main-menu/tooltip-profile", ref,
                                        &MainMenuSceneController::OnProfileButtonClick);
    // Hidden until EnableObjectsAfterDelay shows it together with the profile area.
    choose->gameObject()->SetActive(false);
    c->ChooseProfileButton = choose->gameObject();
    // Its left edge at 185 lies 15 units right of the round button, which ends at 100 + 70 = 170.
    // The mask cuts off whatever part of the area has slid outside it.
    GameObject* holder = Anchored("Profile Area Holder", canvas->transform(), {0, 1}, {185, -40}, {620, 120}, {0, 1});
    holder->AddComponent<engine::RectMask2D>();
    GameObject* area = Anchored("Profile Area", holder->transform(), {0, 1}, {0, 0}, {620, 120}, {0, 1});
    auto* panel = area->AddComponent<engine::Image>();
    panel->setSprite(MenuSprite("Panel"));
    panel->raycastTarget = false;
    engine::TextUGUI* hello = DialogTemplates::AddText(area->transform(), "Profile Name", {0, 0, 570, 100}, 42);
    DialogTemplates::FitText(hello, 24);
    auto* animator = area->AddComponent<ProfileAreaAnimator>();
    animator->profileNameText = hello;
    animator->thisTransform = area->rectTransform();
    // The area starts inactive, which is why the hover handlers below ask isActiveAndEnabled
    // before they start the greeting.
    area->SetActive(false);
    c->ProfileArea = area;
    // The hover events are taken from the player button, but they move the greeting beside it.
    auto* hover = choose->gameObject()->AddComponent<ButtonEventActions>();
    engine::Ref<ProfileAreaAnimator> greeting(animator);
    hover->OnEnter.Add([greeting](engine::PointerEventData&) {
        if (greeting && greeting->isActiveAndEnabled()) greeting->OnPlayerButtonPointerEnter();
    });
    hover->OnExit.Add([greeting](engine::PointerEventData&) {
        if (greeting && greeting->isActiveAndEnabled()) greeting->OnPlayerButtonPointerExit();
    });

    // Top right: the language's flag, and below it the way to the ending once it is earned.
    GameObject* flag = Anchored("Language Button", canvas->transform(), {1, 1}, {-110, -80}, {146, 106});
    auto* flagImage = flag->AddComponent<engine::Image>();
    auto* flagButton = flag->AddComponent<engine::Button>();
    flagButton->targetGraphic = flagImage;
    flagButton->transition = engine::Selectable::Transition::SpriteSwap;
    // Supplies both pictures, normal and pressed, through the button's targetGraphic and
    // spriteState. The graphic therefore has to be assigned to the button, or the flag image would
    // not change.
    flag->AddComponent<LocalizedFlagButton>();
    ButtonAddons::AddTo(flag, "tovrik/main-menu/tooltip-language");
    flagButton->onClick.Add([ref] {
        if (MainMenuSceneController* m = ref.get()) m->OnLanguageButtonClick();
    });
    engine::Button* ending = IconButton(canvas->transform(), "Ending Button", "Ending", {1, 1}, {-110, -240}, 140,
                                        "tovrik/main-menu/tooltip-ending", ref,
                                        &MainMenuSceneController::OnEndingButtonClick);
    // The image is kept and not just the object, because the object is switched on one frame
    // before its picture.
    c->EndingButtonImage = ending->gameObject()->GetComponent<engine::Image>();
    ending->gameObject()->SetActive(false);

    engine::Image* fader = ScreenCanvas::FullScreenImage(canvas->transform(), "Fader", "", {0, 0, 0, 1});
    // The fader lies over the whole menu and stays there when transparent, so it must not take the
    // clicks.
    fader->raycastTarget = false;
    c->FaderImage = fader;
    // Connects the controller to the keyboard; its Register names the keys.
    MenuCanvas::AddInputContext(canvas, c, 0);
    TooltipsManager::CreateInScene();

    // The music has its own object outside the canvas. MainThemeBehaviour gets the source, already
    // set to loop at the menu's volume.
    GameObject* music = GameObject::Create("Main Theme");
    auto* source = music->AddComponent<engine::AudioSource>();
    source->setClip(engine::Resources::Load<engine::AudioClip>("Sounds/Music/Menu"));
    source->setLoop(true);
    source->setVolume(MainThemeBehaviour::kMainMenuVolume);
    music->AddComponent<MainThemeBehaviour>()->audioSource = source;
}

}  // namespace

void MainMenuSceneController::RegisterScene() {
    LoginDialogController::RegisterTemplates();
    // Fills the login hook only when it is empty, so a handler assigned earlier stays in place.
    if (!OpenLoginDialog)
        OpenLoginDialog = [](std::function<void()> afterLogout) {
            LoginDialogController::Create(nullptr, std::move(afterLogout));
        };
    // Only stores the builder; the scene's objects are created when it is called for the main
    // menu.
    SceneIdExtensions::Register(SceneId::MainMenu, [](engine::Scene&) { BuildScene(); });
}

}  // namespace tovrik
