#pragma once
// The main menu ("Main Menu"): after the opening a slow entrance, otherwise a short one;
// its buttons lead to the story or the song selection, the finger tutorial, the options,
// the credits, the family page, the ending, the profile chooser, the login and quitting.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/KeyState.h"
#include "framework/widgets/KeyboardItemListSelector.h"

namespace engine {
class GameObject;
class GraphicRaycaster;
class Image;
class Transform;
}  // namespace engine

namespace tovrik {

class BannerController;

class MainMenuSceneController : public engine::Component, public IInputMapper {
public:
    static constexpr float kIntroDelay = 4.1f;
    // The logo's resting place in its holder; while the sibling-app banner shows, the logo
    // waits small at the top.
    static constexpr float kLogoY = 100.0f;
    static constexpr float kBannerLogoScale = 0.4f;
    static constexpr float kBannerLogoY = 365.0f;
    static constexpr float kLogoMoveSeconds = 1.0f;

    // The options dialog and the login dialog belong to other parts of the game; they hook in
    // here. Unset, their buttons log and do nothing.
    static inline std::function<void()> OpenOptionsMenu;
    static inline std::function<void(std::function<void()> afterLogout)> OpenLoginDialog;

    engine::Ref<engine::GameObject> ProfileArea;
    engine::Ref<engine::GameObject> ChooseProfileButton;
    engine::Ref<engine::Image> EndingButtonImage;
    engine::Ref<engine::Transform> MenuButtonsParent;
    engine::Ref<engine::Image> LogoImage;
    engine::Ref<engine::Image> FaderImage;
    engine::Ref<engine::Image> BlurredBackgroundImage;
    // Its legacy animation plays the intro; it goes once the blurred background covers it.
    engine::Ref<engine::GameObject> AnimatedParent;
    engine::Ref<engine::GraphicRaycaster> raycaster;
    engine::Ref<BannerController> _BannerController;

    void OnStartButtonClick();
    void OnTutorialButtonClick();
    void OnOptionsButtonClick();
    void OnCreditsButtonClick();
    void OnWwwButtonClick();
    void OnEndingButtonClick();
    void OnProfileButtonClick();
    void OnLoginButtonClick();
    void OnExitButtonClick();
    // The flag button: the language chooser; the chosen language is kept in the profile.
    void OnLanguageButtonClick();

    void Register(IInputContext& context) override;
    void UpdateLogo();
    // Brings the logo back to its size and place once the banner has closed.
    void ScaleUpLogo();

    bool hasEnabledObjects() const { return hasEnabledObjects_; }
    const KeyboardItemListSelector& selector() const { return keyboardSelector_; }

    void Start() override;
    void OnDestroy() override;

    static void RegisterScene();

private:
    engine::Routine EnableObjectsAfterDelay(float delay);
    void JumpIntroToEnd();
    bool HandleArrows(engine::KeyCode key, KeyState state);
    bool HandleEnter(engine::KeyCode key, KeyState state);
    bool ShowsBanner() const;

    bool hasEnabledObjects_ = false;
    engine::RoutineHandle enableObjectsAfterDelayRoutine_;
    KeyboardItemListSelector keyboardSelector_{true};
    int languageListener_ = 0;
    float logoHomeY_ = 0;
};

}  // namespace tovrik
