#pragma once
// The pause menu: its button freezes the song and opens a menu (resume, retry, options, finger
// chart, sheet music, back to the song list); resuming goes through a four-beat countdown at
// the song's tempo. Side menus open over it with the click blocker moved in front.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/input/InputContextComponent.h"

namespace tovrik {

class PauseMenuController : public engine::Component {
public:
    static constexpr float ScaleDuration = 0.2f;
    static constexpr float ClickBlockerAlphaInTheBack = 160.0f / 255.0f;
    static constexpr float ClickBlockerAlphaInFront = 230.0f / 255.0f;
    static constexpr int CountdownBeats = 4;

    // Set in the scene.
    engine::Ref<engine::Transform> PauseButtonParent;
    engine::Ref<engine::GameObject> PauseMenu;
    engine::Ref<engine::Transform> TweensParent;
    engine::Ref<engine::Image> clickBlocker;
    engine::Ref<engine::TextUGUI> songTitleText;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> musicListButton;
    engine::Ref<engine::Button> musicListDLCButton;
    engine::Ref<engine::TextUGUI> countdownText;
    engine::Ref<engine::GameObject> snowEffect;
    engine::Ref<InputContextComponent> inputContext;

    // The options dialog belongs to a higher layer, which registers how it is made
    // ("Prefabs/Options Menu", set up as opened inside a game); it closes and removes itself
    // and calls onExit when it is left.
    struct SideMenu {
        engine::Ref<engine::GameObject> object;
        engine::Ref<InputContextComponent> inputContext;
    };
    using SideMenuOpener = std::function<SideMenu(engine::Transform* parent, std::function<void()> onExit)>;
    static inline SideMenuOpener OpenOptionsMenu;

    // Opens a side menu made from a template over the open pause menu (the finger chart, the
    // sheet panel). The template's root carries `Menu`, which has an `engine::Event<> OnExit`
    // raised when the player leaves it and an `engine::Ref<InputContextComponent> InputContext`.
    // The click blocker moves in front; `setup` runs on the new menu; its input context is
    // enabled (exclusive when asked). Leaving it disables that context, moves the blocker back
    // and destroys the menu. `kept` holds the menu's object while it is open. Null when the
    // template is missing or has no `Menu`.
    template <class Menu, class Setup>
    Menu* OpenTemplateSideMenu(const std::string& templatePath, engine::Ref<engine::GameObject>& kept, bool exclusive,
                               Setup&& setup);

    void OnPauseButtonClick();
    void OnPlayButtonClick();
    void OnRetryButtonClick();
    void OnOptionsButtonClick();
    void OnZovevaButtonClick();
    void OnSheetButtonClick();
    void OnPlaylistButtonClick();

    bool CanPause() const { return canPause; }
    engine::GameObject* FingerTutorialMenu() const { return fingerTutorialMenu.get(); }
    engine::GameObject* SheetMenu() const { return sheetMenu.get(); }
    bool IsPauseMenuOpen() const { return isPauseMenuOpen; }
    bool IsCountingDown() const { return countdownRoutine.IsRunning(); }

    void Awake() override;
    engine::Routine StartAsRoutine() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void UpdateTitle();
    void ShowAnimation();
    void HideAnimation();
    void CancelCountdown();
    engine::Routine Countdown();
    void BlockerToFront();
    void BlockerToBack();
    engine::GameObject* MakeTemplateSideMenu(const std::string& templatePath);
    void WireTemplateSideMenu(engine::GameObject* menu, engine::Event<>& onExit, InputContextComponent* context,
                              bool exclusive);

    engine::Ref<engine::GameObject> sheetMenu;
    engine::Ref<engine::GameObject> fingerTutorialMenu;
    bool isPauseMenuOpen = false;
    engine::RoutineHandle countdownRoutine;
    engine::Sequence pauseMenuShowSequence;
    engine::Sequence pauseMenuHideSequence;
    std::map<engine::Transform*, engine::Vector2> originalButtonSizes;
    bool canPause = false;
    int languageId = 0;
};

template <class Menu, class Setup>
Menu* PauseMenuController::OpenTemplateSideMenu(const std::string& templatePath, engine::Ref<engine::GameObject>& kept,
                                                bool exclusive, Setup&& setup) {
    engine::GameObject* go = MakeTemplateSideMenu(templatePath);
    Menu* menu = go ? go->GetComponent<Menu>() : nullptr;
    if (!menu) {
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    kept.Reset(go);
    setup(*menu);
    WireTemplateSideMenu(go, menu->OnExit, menu->InputContext.get(), exclusive);
    return menu;
}

}  // namespace tovrik
