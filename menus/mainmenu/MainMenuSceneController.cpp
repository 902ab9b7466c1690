#include "menus/mainmenu/MainMenuSceneController.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/IInputContext.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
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

constexpr const char* kLogo = "Textures/Logo/Tovrik Logo";
constexpr float kFaderFade = 1.0f;
constexpr float kBlurFade = 1.5f;
constexpr float kEndingGrow = 1.0f;

void Load(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

bool IsFirstTime() {
    auto p = UserProfile::Active();
    return p && p->IsFirstTime;
}

bool CompletedAllLevels() {
    auto p = UserProfile::Active();
    return p && p->SongLevelProgress > 9;
}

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

void SetAlpha(engine::Image* image, float a) {
    engine::Color c = image->color();
    c.a = a;
    image->setColor(c);
}

}  // namespace

void MainMenuSceneController::OnStartButtonClick() { Load(IsFirstTime() ? SceneId::Story : SceneId::MusicSelection); }
void MainMenuSceneController::OnTutorialButtonClick() { Load(IsFirstTime() ? SceneId::Story : SceneId::FingerTutorial); }

void MainMenuSceneController::OnOptionsButtonClick() {
    if (!OpenOptionsMenu) {
        Log::Warning("The options menu is not available yet");
        return;
    }
    OpenOptionsMenu();
}

void MainMenuSceneController::OnCreditsButtonClick() { Load(SceneId::Credits); }
void MainMenuSceneController::OnWwwButtonClick() { Load(SceneId::QmrScene); }

void MainMenuSceneController::OnEndingButtonClick() {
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
    OpenLoginDialog([] { Load(SceneId::MainMenu); });
}

void MainMenuSceneController::OnExitButtonClick() {
    std::string text = Language::Get("tovrik/main-menu/exit");
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Language::Get("app-name"));
    ConfirmationDialog::Create(text, [] { engine::Application::Quit(); });
}

void MainMenuSceneController::UpdateLogo() {
    engine::Image* logo = LogoImage.get();
    if (!logo) return;
    const std::string zoned = std::string(kLogo) + " " + LanguageTypeExtensions::ToZoneName(Language::CurrentZone());
    std::shared_ptr<engine::Sprite> sprite;
    if (engine::Resources::Resolve<engine::Sprite>(zoned)) sprite = engine::Resources::Load<engine::Sprite>(zoned);
    if (!sprite) sprite = engine::Resources::Load<engine::Sprite>(kLogo);
    logo->setSprite(sprite);
}

void MainMenuSceneController::Start() {
    AudioOverlord::SetMuteStatesFromProfile();
    engine::Tweener<float> fader;
    if (engine::Image* f = FaderImage.get()) {
        SetAlpha(f, 1.0f);
        fader = FadeImage(f, 0.0f, kFaderFade);
    }
    if (Overlord::CameFromOpening) {
        Overlord::CameFromOpening = false;
        if (raycaster) raycaster->setEnabled(false);
        enableObjectsAfterDelayRoutine_ = StartCoroutine(EnableObjectsAfterDelay(kIntroDelay));
    } else {
        if (FaderImage) fader.Complete();
        enableObjectsAfterDelayRoutine_.Stop();
        enableObjectsAfterDelayRoutine_ = StartCoroutine(EnableObjectsAfterDelay(0.0f));
    }
    if (LogoImage) logoHomeY_ = LogoImage->transform()->localPosition().y;
    keyboardSelector_ = KeyboardItemListSelector(true);
    keyboardSelector_.SetItemCount(MenuButtonsParent ? MenuButtonsParent->childCount() : 0);
    UpdateLogo();
    engine::Ref<MainMenuSceneController> self(this);
    languageListener_ = Language::OnLanguageChanged().Add([self] {
        if (MainMenuSceneController* c = self.get(); c && c->isActiveAndEnabled()) c->UpdateLogo();
    });
    // A profile whose file was damaged started again: the player hears of it once.
    for (const std::string& name : UserProfile::TakeResetNotices()) {
        std::string text = Language::Get("profile-was-reset");
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
        InformationDialog::Create(text);
    }
}

void MainMenuSceneController::OnDestroy() {
    if (languageListener_) Language::OnLanguageChanged().Remove(languageListener_);
    languageListener_ = 0;
    for (engine::Image* image : {FaderImage.get(), BlurredBackgroundImage.get()})
        if (image) engine::DOTween::Kill(image);
    if (LogoImage) engine::DOTween::Kill(LogoImage->transform());
}

bool MainMenuSceneController::ShowsBanner() const {
    // The banner hides itself when the remote flag did not ask for it; the logo then stays.
    return Overlord::ShowZNRScene && _BannerController && _BannerController->gameObject()->activeInHierarchy();
}

void MainMenuSceneController::ScaleUpLogo() {
    engine::Image* logo = LogoImage.get();
    if (!logo) return;
    engine::DOScale(logo->transform(), {1, 1, 1}, kLogoMoveSeconds);
    engine::DOLocalMoveY(logo->transform(), logoHomeY_, kLogoMoveSeconds);
}

engine::Routine MainMenuSceneController::EnableObjectsAfterDelay(float delay) {
    if (hasEnabledObjects_) co_return;
    const bool banner = ShowsBanner();
    if (banner) {
        co_await engine::WaitForSeconds{0.5f};
        if (engine::Image* logo = LogoImage.get()) {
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
            engine::DOScale(logo->transform(), {kBannerLogoScale, kBannerLogoScale, 1}, kLogoMoveSeconds);
            engine::DOLocalMoveY(logo->transform(), kBannerLogoY, kLogoMoveSeconds);
        }
        co_await engine::WaitForSeconds{0.5f};
        if (_BannerController) _BannerController->EnterAnimation();
    }

    hasEnabledObjects_ = true;
    if (ProfileArea) ProfileArea->SetActive(true);
    if (ChooseProfileButton) ChooseProfileButton->SetActive(true);
    engine::Image* ending = EndingButtonImage.get();
    if (ending) {
        ending->gameObject()->SetActive(CompletedAllLevels());
        ending->setEnabled(false);
    }
    co_await engine::NextFrame{};

    if (raycaster) raycaster->setEnabled(true);
    if (engine::Image* blurred = BlurredBackgroundImage.get()) FadeImage(blurred, 1.0f, kBlurFade);
    if (ending && CompletedAllLevels()) {
        ending->setEnabled(true);
        engine::RectTransform* rt = ending->rectTransform();
        const engine::Vector2 size = rt->sizeDelta();
        rt->setSizeDelta({0, 0});
        engine::DOSizeDelta(rt, size, kEndingGrow).SetEase(engine::Ease::OutBounce);
    }
}

void MainMenuSceneController::Register(IInputContext& context) {
    for (KeyCode k : {KeyCode::DownArrow, KeyCode::UpArrow})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &MainMenuSceneController::HandleArrows));
    for (KeyCode k : {KeyCode::KeypadEnter, KeyCode::Return})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &MainMenuSceneController::HandleEnter));
}

bool MainMenuSceneController::HandleArrows(KeyCode key, KeyState) {
    if (!hasEnabledObjects_ || !MenuButtonsParent) return false;
    if (key == KeyCode::DownArrow) keyboardSelector_.Next();
    else keyboardSelector_.Previous();
    const int i = keyboardSelector_.SelectedIndex();
    if (i >= 0 && i < MenuButtonsParent->childCount())
        if (engine::EventSystem* es = engine::EventSystem::current())
            es->SetSelectedGameObject(MenuButtonsParent->GetChild(i)->gameObject());
    return true;
}

bool MainMenuSceneController::HandleEnter(KeyCode, KeyState) {
    if (!hasEnabledObjects_ || !MenuButtonsParent) return false;
    const int i = keyboardSelector_.SelectedIndex();
    if (i < 0 || i >= MenuButtonsParent->childCount()) return false;
    engine::BaseEventData data(engine::EventSystem::current());
    engine::ExecuteEvents::Execute<engine::ISubmitHandler>(MenuButtonsParent->GetChild(i)->gameObject(), data,
                                                           engine::ExecuteEvents::submitHandler);
    return true;
}

void MainMenuSceneController::RegisterScene() {
    LoginDialogController::RegisterTemplates();
    if (!OpenLoginDialog)
        OpenLoginDialog = [](std::function<void()> afterLogout) {
            LoginDialogController::Create(nullptr, std::move(afterLogout));
        };
    SceneIdExtensions::Register(SceneId::MainMenu, [](engine::Scene&) {
        GameObject* canvas = MenuCanvas::Create("Main Menu Canvas");
        MenuCanvas::FullScreenImage(canvas->transform(), "Background", "Textures/Menus/Background", {1, 1, 1, 1});
        engine::Image* blurred =
            MenuCanvas::FullScreenImage(canvas->transform(), "Blurred Background", "", {0.1f, 0.07f, 0.05f, 0.0f});
        blurred->raycastTarget = false;
        auto* c = canvas->AddComponent<MainMenuSceneController>();
        c->BlurredBackgroundImage = blurred;
        c->raycaster = canvas->GetComponent<engine::GraphicRaycaster>();
        engine::Ref<MainMenuSceneController> ref(c);

        GameObject* logo = GameObject::CreateUI("Logo", canvas->transform());
        DialogTemplates::PlaceCentered(logo, {0, 300, 900, 400});
        auto* logoImage = logo->AddComponent<engine::Image>();
        logoImage->preserveAspect = true;
        logoImage->raycastTarget = false;
        c->LogoImage = logoImage;
        c->_BannerController = BannerController::Build(canvas->transform());

        GameObject* buttons = GameObject::CreateUI("Menu Buttons", canvas->transform());
        DialogTemplates::PlaceCentered(buttons, {0, -220, 1600, 180});
        auto* row = buttons->AddComponent<engine::HorizontalLayoutGroup>();
        row->setSpacing(30);
        c->MenuButtonsParent = buttons->transform();
        auto button = [&](engine::Transform* parent, const char* name, const char* sprite, engine::Rect rect,
                          void (MainMenuSceneController::*handler)()) {
            engine::Button* b = DialogTemplates::AddButton(parent, name, rect, sprite, nullptr);
            b->onClick.Add([ref, handler] {
                if (MainMenuSceneController* m = ref.get()) (m->*handler)();
            });
            return b;
        };
        const engine::Rect cell{0, 0, 170, 170};
        button(buttons->transform(), "Start Button", "Textures/Menus/Button Play", cell,
               &MainMenuSceneController::OnStartButtonClick);
        button(buttons->transform(), "Tutorial Button", "Textures/Menus/Button Sheet", cell,
               &MainMenuSceneController::OnTutorialButtonClick);
        button(buttons->transform(), "Options Button", "Textures/Menus/Button Options", cell,
               &MainMenuSceneController::OnOptionsButtonClick);
        button(buttons->transform(), "Credits Button", "Textures/Menus/Button Playlist", cell,
               &MainMenuSceneController::OnCreditsButtonClick);
        button(buttons->transform(), "Www Button", "Textures/Menus/Button Home", cell,
               &MainMenuSceneController::OnWwwButtonClick);
        button(buttons->transform(), "Login Button", "Textures/Menus/Button Login", cell,
               &MainMenuSceneController::OnLoginButtonClick);
        button(buttons->transform(), "Exit Button", "Textures/Menus/Button Exit", cell,
               &MainMenuSceneController::OnExitButtonClick);

        engine::Button* ending = button(canvas->transform(), "Ending Button", "Textures/Menus/Button Yes",
                                        {760, 380, 160, 160}, &MainMenuSceneController::OnEndingButtonClick);
        c->EndingButtonImage = ending->gameObject()->GetComponent<engine::Image>();
        ending->gameObject()->SetActive(false);

        GameObject* area = GameObject::CreateUI("Profile Area", canvas->transform());
        engine::RectTransform* areaRt = area->rectTransform();
        areaRt->setAnchorMin({0, 1});
        areaRt->setAnchorMax({0, 1});
        areaRt->setPivot({0, 1});
        areaRt->setAnchoredPosition({0, -30});
        areaRt->setSizeDelta({700, 120});
        area->AddComponent<engine::Image>()->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Panel"));
        engine::TextUGUI* hello = DialogTemplates::AddText(area->transform(), "Profile Name", {0, 0, 640, 100}, 44);
        auto* animator = area->AddComponent<ProfileAreaAnimator>();
        animator->profileNameText = hello;
        animator->thisTransform = areaRt;
        area->SetActive(false);
        c->ProfileArea = area;

        engine::Button* choose = button(canvas->transform(), "Choose Profile Button", "Textures/Menus/Button Back",
                                        {-840, 300, 140, 140}, &MainMenuSceneController::OnProfileButtonClick);
        choose->gameObject()->SetActive(false);
        c->ChooseProfileButton = choose->gameObject();

        engine::Image* fader = MenuCanvas::FullScreenImage(canvas->transform(), "Fader", "", {0, 0, 0, 1});
        fader->raycastTarget = false;
        c->FaderImage = fader;
        MenuCanvas::AddInputContext(canvas, c, 0);

        GameObject* music = GameObject::Create("Main Theme");
        auto* source = music->AddComponent<engine::AudioSource>();
        source->setClip(engine::Resources::Load<engine::AudioClip>("Sounds/Music/Menu"));
        source->setLoop(true);
        source->setVolume(MainThemeBehaviour::kMainMenuVolume);
        music->AddComponent<MainThemeBehaviour>()->audioSource = source;
    });
}

}  // namespace tovrik
