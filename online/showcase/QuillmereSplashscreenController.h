#pragma once
// The family splash after the opening logos: this game's logo gives way to a parade of the
// other apps' icons and logos, then the family's logo; a tap speeds it up once. It ends in the
// profile chooser, or the main menu when a profile is active.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class QuillmereSplashscreenController : public engine::Component {
public:
    engine::Ref<engine::Button> advanceButton;
    std::vector<engine::Ref<engine::Image>> appIcons;
    std::vector<engine::Ref<engine::CanvasGroup>> appLogos;
    engine::Ref<engine::Image> cloudImage, worldImage, qmrLogo;
    int currentApp = 3;
    engine::Ref<engine::TextUGUI> aText, appText;
    engine::Ref<engine::Image> whiteFader;

    int currentFade = -1;
    float appDuration = 0.2f;
    float introDuration = 1.5f;
    float outroDuration = 1.5f;
    float speed = 1;
    std::vector<engine::TweenHandle> activeTweens;

    // Apps shown in the parade, in order (tests).
    std::vector<int> shownApps;

    void Start() override;
    void OnDestroy() override;

    void Restart(std::function<void()> onDone = nullptr);
    void StartAnimation();
    void AdvanceAnimation();
    void EndAnimation();
    void OnFinishAnimation();
    void Accelerate();
    void ForceComplete();
    engine::Routine DoAfterSeconds(float seconds, std::function<void()> action);

    static void RegisterScene();

private:
    // Kept in activeTweens from now until it completes.
    void Track(engine::TweenHandle tween);
    void Untrack(const engine::TweenHandle& tween);
    bool finished_ = false;
};

}  // namespace tovrik
