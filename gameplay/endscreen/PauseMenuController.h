#pragma once
// The pause menu: its button freezes the song and opens a menu (resume, retry, options, finger
// chart, sheet music, back to the song list); resuming goes through a four-beat countdown at
// the song's tempo. Side menus open over it with the click blocker moved in front.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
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
    engine::Ref<engine::Button> musicListButton;
    engine::Ref<engine::Button> musicListDLCButton;
    engine::Ref<engine::TextUGUI> countdownText;
    engine::Ref<engine::GameObject> snowEffect;
    engine::Ref<InputContextComponent> inputContext;

    // A side menu made by its owner from its template: its object and input context. The
    // opener calls onExit when the menu is left.
    struct SideMenu {
        engine::Ref<engine::GameObject> object;
        engine::Ref<InputContextComponent> inputContext;
    };
    using SideMenuOpener = std::function<SideMenu(engine::Transform* parent, std::function<void()> onExit)>;
    // The options dialog ("Prefabs/Options Menu", set up as opened inside a game), the finger
    // chart ("Prefabs/Finger Tutorial", small back button) and the sheet panel ("Prefabs/Music
    // Sheet Menu", loaded with the song); registered by the layers that own them.
    static inline SideMenuOpener OpenOptionsMenu, OpenFingerChart, OpenSheetMenu;

    void OnPauseButtonClick();
    void OnPlayButtonClick();
    void OnRetryButtonClick();
    void OnOptionsButtonClick();
    void OnZovevaButtonClick();
    void OnSheetButtonClick();
    void OnPlaylistButtonClick();

    bool CanPause() const { return canPause; }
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
    void OpenSideMenu(const SideMenuOpener& opener, const char* what, bool ownsLifetime,
                      engine::Ref<engine::GameObject>& kept, bool exclusive = false);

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

}  // namespace tovrik
