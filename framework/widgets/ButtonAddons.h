#pragma once
// The common feel of the game's buttons: scale on hover and press, sounds on press, release
// and click, a localized tooltip (after a hover delay with the mouse, on a long press by
// touch) and key or named-button shortcuts registered on the screen's input context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/input/IInputContext.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/IPointerLongPressHandler.h"
#include "framework/input/InputMode.h"
#include "framework/widgets/ButtonAddonsConfiguration.h"

namespace engine {
class GameObject;
class Selectable;
class Transform;
}  // namespace engine

namespace tovrik {

class InputContextComponent;

struct PitchRange {
    float MinPitch = ButtonAddonsConfiguration::DefaultMinPitch;
    float MaxPitch = ButtonAddonsConfiguration::DefaultMaxPitch;
};

class ButtonAddons : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::ISubmitHandler,
                     public engine::ISelectHandler,
                     public engine::IDeselectHandler,
                     public IPointerLongPressHandler,
                     public IInputMapper {
public:
    // Settings (scene or template).
    bool enableTooltip = false;
    std::string translationID;
    bool enableKeyMapping = false;
    std::vector<engine::KeyCode> keys;
    std::vector<std::string> inputNames;
    bool actOnUpAndDown = false;
    bool enableAnimation = true;
    engine::Ref<engine::Transform> targetTransform;
    engine::Vector2 baseScale{1, 1};
    engine::Vector2 hoverScaleMultiplier{1.1f, 1.1f};
    engine::Vector2 pressedScaleMultiplier{1.05f, 1.05f};
    float animationDuration = 0.1f;
    bool enableSounds = true;
    engine::AudioClipPtr clickSound, downSound, upSound;
    bool useRandomPitch = ButtonAddonsConfiguration::UseRandomPitchByDefault;
    PitchRange randomPitchRange;
    // Per-button replacements of the sounds, set by code.
    std::function<void()> PlayClickSound, PlayDownSound, PlayUpSound;

    bool EnableTooltip() const { return enableTooltip; }
    void SetEnableTooltip(bool v) { enableTooltip = v; }
    const std::string& TranslationID() const { return translationID; }
    void SetTranslationID(std::string id) { translationID = std::move(id); }
    bool EnableKeyMapping() const { return enableKeyMapping; }
    void SetEnableKeyMapping(bool v) { enableKeyMapping = v; }
    bool EnableAnimation() const { return enableAnimation; }
    void SetEnableAnimation(bool v) { enableAnimation = v; }
    bool EnableSounds() const { return enableSounds; }
    void SetEnableSounds(bool v) { enableSounds = v; }
    // The add-ons a button of the game's screens wears: the button sounds, the hover and press
    // scale, and a localized tooltip when a key is given. Added during the object's construction.
    static ButtonAddons* AddTo(engine::GameObject* go, const std::string& tooltipKey = {});
    // Keys that press the button (its add-ons registered on the screen's input context).
    static void MapKeys(engine::GameObject* button, std::vector<engine::KeyCode> keys, InputContextComponent* context);

    // The record the shortcuts send (made on first use).
    engine::PointerEventData& EventData();

    bool isHovering() const { return isHovering_; }
    bool isPressing() const { return isPressing_; }

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit(engine::BaseEventData& e) override;
    // Chosen with the keys: grown as under the pointer, so the player sees which one Return presses.
    void OnSelect(engine::BaseEventData& e) override;
    void OnDeselect(engine::BaseEventData& e) override;
    void OnPointerLongPress(engine::PointerEventData& e) override;

    void Register(IInputContext& context) override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    bool IsActive() const;
    void SetHover(bool on);
    void SetPressingOff();
    engine::Vector2 RestingScale() const;
    void TweenScale(engine::Vector2 scale);
    engine::Vector3 ScaleVector(engine::Vector2 s) const;
    void PlaySound(const std::function<void()>& own, const engine::AudioClipPtr& clip,
                   const std::function<void(ButtonAddons&)>& fallback);
    void StartHoverWait(engine::PointerEventData& e);
    engine::Routine HoverWait(int pointerId, InputMode mode);
    void ShowTooltip(const engine::PointerEventData& e);
    void HideTooltip();

    bool PointerDownKey(engine::KeyCode, KeyState);
    bool PointerUpKey(engine::KeyCode, KeyState);
    bool SubmitKey(engine::KeyCode, KeyState);
    bool PointerDownInput(const std::string&, KeyState);
    bool PointerUpInput(const std::string&, KeyState);
    bool SubmitInput(const std::string&, KeyState);
    bool PointerDownAction();
    bool PointerUpAction();
    bool SubmitAction();
    void ForEachListener(IInputContext& context, bool add);
    IInputContext* RememberedContext() const;

    engine::Ref<engine::Selectable> selectable_;
    bool canExit_ = false, canRelease_ = false, canClick_ = false;
    bool isHovering_ = false, isPressing_ = false, isSelected_ = false;
    engine::RoutineHandle waitForHoverDelayRoutine_;
    std::unique_ptr<engine::PointerEventData> eventData_;
    // The context is held weakly when its owner is known, so a context that went first is not touched.
    std::weak_ptr<IInputContext> contextWeak_;
    IInputContext* contextRaw_ = nullptr;
    bool contextIsWeak_ = false;
};

}  // namespace tovrik
