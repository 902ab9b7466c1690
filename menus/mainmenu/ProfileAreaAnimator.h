#pragma once
// The greeting panel: slides in with the player's name, holds, slides out; the player
// button beside it brings it back.
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "framework/localization/LocalizationListener.h"

namespace engine {
class RectTransform;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class ProfileAreaAnimator : public LocalizationListener {
public:
    static constexpr float kSlideDuration = 0.6f;
    static constexpr float kHold = 4.0f;
    static constexpr float kHoldAfterPointer = 2.0f;

    engine::Ref<engine::TextUGUI> profileNameText;
    engine::Ref<engine::RectTransform> thisTransform;

    // The greeting for the active profile.
    static std::string Greeting();

    void SetLanguage() override;
    void OnPlayerButtonPointerEnter();
    void OnPlayerButtonPointerExit();

private:
    void playForward();
    void playBackwards();
    engine::Routine Hold(float seconds);
    engine::RoutineHandle stay_;
};

}  // namespace tovrik
