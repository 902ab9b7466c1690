/*
 * Turns pointer, selection and shortcut events into scale tweens, sounds and tooltips. Key and
 * named-button shortcuts send the same enter, down, up, click and exit events to the object that a
 * pointer would, or a submit, so both routes meet in the same handlers. The flags canExit_,
 * canRelease_ and canClick_ keep the order: an exit needs an enter, a release needs a press, and a
 * click needs a release. Register adds the shortcut listeners to an input context and OnDestroy
 * takes them away again.
 */
#include "framework/widgets/ButtonAddons.h"

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/SoundsPlayer.h"
#include "framework/input/EngineService.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/MouseSimulator.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "framework/widgets/TooltipsManager.h"

namespace tovrik {

using engine::ExecuteEvents;
using engine::PointerEventData;
using engine::Vector2;

namespace {

bool IsLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }
bool IsReal(const engine::BaseEventData& e) { return !MouseSimulator::IsSimulated(e); }

float RandomPitch(float lo, float hi) {
    static std::mt19937 rng{std::random_device{}()};
    // Written as a negation so that a NaN bound also ends here; an empty or reversed range gives
    // lo.
    if (!(hi > lo)) return lo;
    // Both bounds can come out.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
    // The distribution's upper end was moved one float past hi, so the result is cut back to hi.
    return std::fmin(d(rng), hi);
}

}  // namespace

ButtonAddons* ButtonAddons::AddTo(engine::GameObject* go, const std::string& tooltipKey) {
    auto* addons = go->AddComponent<ButtonAddons>();
    addons->clickSound = engine::Resources::Load<engine::AudioClip>(ButtonAddonsConfiguration::ClickSoundPath);
    addons->downSound = engine::Resources::Load<engine::AudioClip>(ButtonAddonsConfiguration::DownSoundPath);
    addons->upSound = engine::Resources::Load<engine::AudioClip>(ButtonAddonsConfiguration::UpSoundPath);
    if (!tooltipKey.empty()) {
        addons->enableTooltip = true;
        addons->translationID = tooltipKey;
    }
    return addons;
}

// Replaces the button's key list and hands the add-ons to the context component. No listener is
// added here: that happens in Register, which does nothing unless enableKeyMapping is set. A null
// button or context, or a button without add-ons, is ignored.
void ButtonAddons::MapKeys(engine::GameObject* button, std::vector<engine::KeyCode> keys,
                           InputContextComponent* context) {
    ButtonAddons* addons = button ? button->GetComponent<ButtonAddons>() : nullptr;
    if (!addons || !context) return;
    addons->enableKeyMapping = true;
    addons->keys = std::move(keys);
    context->inputMappers.emplace_back(addons);
}

void ButtonAddons::Awake() {
    selectable_ = gameObject()->GetComponent<engine::Selectable>();
    if (enableAnimation && !targetTransform) targetTransform = transform();
}

// The record is made once and reused by every shortcut, so a press and its release share it. It
// keeps the event system that was current at the first use.
PointerEventData& ButtonAddons::EventData() {
    if (!eventData_) eventData_ = std::make_unique<PointerEventData>(engine::EventSystem::current());
    return *eventData_;
}

// An object without a Selectable counts as interactable, so the add-ons also work on plain
// graphics.
bool ButtonAddons::IsActive() const {
    if (!isActiveAndEnabled()) return false;
    engine::Selectable* s = selectable_.get();
    return !s || s->IsInteractable();
}

engine::Vector3 ButtonAddons::ScaleVector(Vector2 s) const {
    // Depth stays 1: a zero depth scale would make the button's matrix singular and stop
    // it from being hit by the pointer.
    return {s.x, s.y, 1.0f};
}

void ButtonAddons::TweenScale(Vector2 scale) {
    engine::Transform* t = targetTransform.get();
    if (!t) return;
    engine::DOScale(t, ScaleVector(scale), animationDuration);
}

// The scale to return to when no press is on. With baseScale 2 and a hover multiplier of 1.1 it is
// 2.2 while hovered or selected, otherwise 2.
Vector2 ButtonAddons::RestingScale() const {
    return isHovering_ || isSelected_ ? Vector2::Scale(baseScale, hoverScaleMultiplier) : baseScale;
}

void ButtonAddons::SetHover(bool on) {
    isHovering_ = on;
    // During a press only the flag changes. If the pointer leaves a held button, the pressed scale
    // stays, and SetPressingOff then finds isHovering_ false and returns to baseScale.
    if (isPressing_) return;
    TweenScale(RestingScale());
}

void ButtonAddons::SetPressingOff() {
    isPressing_ = false;
    TweenScale(RestingScale());
}

void ButtonAddons::OnSelect(engine::BaseEventData& e) {
    // A press selects the button too; only a choice made with the keys shows.
    if (dynamic_cast<engine::PointerEventData*>(&e)) return;
    isSelected_ = true;
    if (enableAnimation && IsActive() && !isPressing_) TweenScale(RestingScale());
}

void ButtonAddons::OnDeselect(engine::BaseEventData&) {
    isSelected_ = false;
    // There is no IsActive check here, so a button that stopped being interactable while selected
    // still shrinks back.
    if (enableAnimation && !isPressing_) TweenScale(RestingScale());
}

void ButtonAddons::OnPointerEnter(PointerEventData& e) {
    if (!IsActive()) return;
    // Lets the matching exit through even if the button stops being interactable in between;
    // otherwise it would stay enlarged.
    canExit_ = true;
    if (enableAnimation) SetHover(true);
    // Simulated events never start the tooltip wait, and touch shows its tooltip from the long
    // press instead.
    if (enableTooltip && IsReal(e) && PointerInput::InputMode() == InputMode::Mouse) StartHoverWait(e);
}

void ButtonAddons::OnPointerExit(PointerEventData& e) {
    if (!canExit_) return;
    canExit_ = false;
    if (enableAnimation) SetHover(false);
    if (enableTooltip && IsReal(e)) HideTooltip();
}

void ButtonAddons::OnPointerDown(PointerEventData& e) {
    if (!IsActive()) return;
    canRelease_ = true;
    // Drops a click left armed by an earlier release that no click followed.
    canClick_ = false;
    if (enableAnimation && IsLeft(e)) {
        isPressing_ = true;
        // The pressed scale is taken from baseScale, not from the hovered size: with the default
        // multipliers a hovered button goes from 1.1 to 1.05, so a press looks like a push
        // inwards.
        TweenScale(Vector2::Scale(baseScale, pressedScaleMultiplier));
    }
    if (enableTooltip && IsReal(e)) HideTooltip();
    if (enableSounds && IsLeft(e)) PlaySound(PlayDownSound, downSound, ButtonAddonsConfiguration::PlayDownSound);
}

void ButtonAddons::OnPointerUp(PointerEventData& e) {
    // Depends on the earlier press and not on IsActive, so a button made non-interactable while
    // held still leaves its pressed state.
    if (!canRelease_) return;
    canRelease_ = false;
    // Arms the click, which therefore has to arrive after the release.
    canClick_ = true;
    if (enableAnimation && IsLeft(e)) SetPressingOff();
    if (enableSounds && IsLeft(e)) PlaySound(PlayUpSound, upSound, ButtonAddonsConfiguration::PlayUpSound);
}

void ButtonAddons::OnPointerClick(PointerEventData& e) {
    if (!canClick_) return;
    canClick_ = false;
    if (enableSounds && IsLeft(e)) PlaySound(PlayClickSound, clickSound, ButtonAddonsConfiguration::PlayClickSound);
}

void ButtonAddons::OnSubmit(engine::BaseEventData&) {
    if (!IsActive()) return;
    if (enableSounds) PlaySound(PlayClickSound, clickSound, ButtonAddonsConfiguration::PlayClickSound);
}

void ButtonAddons::OnPointerLongPress(PointerEventData& e) {
    if (!canRelease_) return;
    // The release the module sends next finds nothing to release: no up sound, no click.
    canRelease_ = false;
    if (enableTooltip && IsReal(e) && PointerInput::InputMode() == InputMode::Touch) ShowTooltip(e);
}

// One source plays: the button's own function if set, else the clip, else the configured fallback.
// The volume and pitch settings here apply only to the clip.
void ButtonAddons::PlaySound(const std::function<void()>& own, const engine::AudioClipPtr& clip,
                             const std::function<void(ButtonAddons&)>& fallback) {
    if (own) {
        own();
        return;
    }
    if (clip) {
        float volume = 1.0f;
        if (ButtonAddonsConfiguration::GetSoundsVolume) {
            volume = ButtonAddonsConfiguration::GetSoundsVolume();
        } else {
            // Static, so the missing volume function is logged once for all buttons and not at
            // each sound.
            static bool reported = false;
            if (!reported) engine::Log::Error("ButtonAddons: GetSoundsVolume is not set; playing at full volume");
            reported = true;
        }
        float pitch = useRandomPitch ? RandomPitch(randomPitchRange.MinPitch, randomPitchRange.MaxPitch) : 1.0f;
        SoundsPlayer::PlaySound(clip, volume, 0.0f, pitch, false, false, std::nullopt);
        return;
    }
    if (fallback) fallback(*this);
}

void ButtonAddons::StartHoverWait(PointerEventData& e) {
    // A new hover replaces the wait in progress, so one button has at most one tooltip pending.
    StopCoroutine(waitForHoverDelayRoutine_);
    waitForHoverDelayRoutine_ = StartCoroutine(HoverWait(e.pointerId, PointerInput::InputMode()));
}

// Takes the pointer's id and not its event record, since a reference to the record might not
// outlast the wait.
engine::Routine ButtonAddons::HoverWait(int pointerId, InputMode mode) {
    co_await engine::WaitUntil(EngineService::WaitForSeconds(ButtonAddonsConfiguration::DefaultTooltipDelay));
    // The wait is over, so the handle is cleared before anything below can try to stop this
    // routine.
    waitForHoverDelayRoutine_ = {};
    // A switch of input mode during the delay, such as from mouse to touch, cancels the tooltip.
    if (PointerInput::InputMode() != mode) co_return;
    // The module's record of that pointer, as it is now.
    engine::EventSystem* es = engine::EventSystem::current();
    auto* module = es ? dynamic_cast<engine::PointerInputModule*>(es->currentInputModule()) : nullptr;
    if (PointerEventData* live = module ? module->GetPointerEventData(pointerId) : nullptr) ShowTooltip(*live);
}

void ButtonAddons::ShowTooltip(const PointerEventData& e) {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    // The pointer may have moved since the event, so the tooltip appears only if the position is
    // still inside the rectangle. An object without a RectTransform shows none.
    if (!rect || !engine::RectTransformUtility::RectangleContainsScreenPoint(rect, e.position, e.enterEventCamera()))
        return;
    TooltipsManager::Show(e, Language::Get(translationID));
}

// Also cancels a pending wait; otherwise a tooltip could appear after the exit, press or disable
// that called this.
void ButtonAddons::HideTooltip() {
    TooltipsManager::Hide();
    StopCoroutine(waitForHoverDelayRoutine_);
    waitForHoverDelayRoutine_ = {};
}

void ButtonAddons::OnDisable() {
    if (enableTooltip) HideTooltip();
    if (enableAnimation) {
        if (engine::Transform* t = targetTransform.get()) {
            // Running tweens are finished first and the base scale written last, so no tween is
            // left to overwrite it and the button comes back at its normal size.
            engine::DOComplete(t);
            t->setLocalScale(ScaleVector(baseScale));
        }
    }
    // A press or hover cut short by the disable is over.
    isPressing_ = false;
    isHovering_ = false;
    isSelected_ = false;
}

// Shortcuts.

bool ButtonAddons::PointerDownAction() {
    // actOnUpAndDown chooses the shortcut style. Down and submit listeners both fire on the same
    // key press, and this test with its opposite in SubmitAction lets just one of them act.
    if (!actOnUpAndDown || !IsActive()) return false;
    PointerEventData& e = EventData();
    // Enter goes first, as it sets canExit_, which PointerUpAction requires.
    ExecuteEvents::Execute<engine::IPointerEnterHandler>(gameObject(), e, ExecuteEvents::pointerEnterHandler);
    ExecuteEvents::Execute<engine::IPointerDownHandler>(gameObject(), e, ExecuteEvents::pointerDownHandler);
    return true;
}

bool ButtonAddons::PointerUpAction() {
    // Needs both an accepted press and an accepted enter, so a key release whose press was ignored
    // sends nothing.
    if (!actOnUpAndDown || !canRelease_ || !canExit_) return false;
    PointerEventData& e = EventData();
    // The object is read again from the Ref for each event, because a handler, above all the
    // click's, may destroy it.
    engine::Ref<engine::GameObject> self(gameObject());
    ExecuteEvents::Execute<engine::IPointerUpHandler>(self.get(), e, ExecuteEvents::pointerUpHandler);
    // Follows the release because OnPointerUp arms canClick_; in the other order the click would
    // make no sound.
    ExecuteEvents::Execute<engine::IPointerClickHandler>(self.get(), e, ExecuteEvents::pointerClickHandler);
    ExecuteEvents::Execute<engine::IPointerExitHandler>(self.get(), e, ExecuteEvents::pointerExitHandler);
    return true;
}

bool ButtonAddons::SubmitAction() {
    if (actOnUpAndDown || !IsActive()) return false;
    engine::BaseEventData& e = EventData();
    ExecuteEvents::Execute<engine::ISubmitHandler>(gameObject(), e, ExecuteEvents::submitHandler);
    return true;
}

// These six only adapt the listener signatures. The key or name and its state are ignored, since
// each action is bound to its own listener.
bool ButtonAddons::PointerDownKey(engine::KeyCode, KeyState) { return PointerDownAction(); }
bool ButtonAddons::PointerUpKey(engine::KeyCode, KeyState) { return PointerUpAction(); }
bool ButtonAddons::SubmitKey(engine::KeyCode, KeyState) { return SubmitAction(); }
bool ButtonAddons::PointerDownInput(const std::string&, KeyState) { return PointerDownAction(); }
bool ButtonAddons::PointerUpInput(const std::string&, KeyState) { return PointerUpAction(); }
bool ButtonAddons::SubmitInput(const std::string&, KeyState) { return SubmitAction(); }

// Adding and removing share this walk so that they stay paired. Removal builds its callbacks anew
// from the same object and method, and reads keys and inputNames as they are then, so both lists
// must stay unchanged after registration.
void ButtonAddons::ForEachListener(IInputContext& context, bool add) {
    for (engine::KeyCode key : keys) {
        KeyCallback down(this, &ButtonAddons::PointerDownKey);
        KeyCallback up(this, &ButtonAddons::PointerUpKey);
        KeyCallback submit(this, &ButtonAddons::SubmitKey);
        if (add) {
            context.AddKeyListener(key, KeyState::Down, down);
            context.AddKeyListener(key, KeyState::Up, up);
            // Registered beside the down listener whatever the style is; actOnUpAndDown is read at
            // the time of the press, so it can change after registration.
            context.AddKeyListener(key, KeyState::Down, submit);
        } else {
            context.RemoveKeyListener(key, KeyState::Down, down);
            context.RemoveKeyListener(key, KeyState::Up, up);
            context.RemoveKeyListener(key, KeyState::Down, submit);
        }
    }
    for (const std::string& name : inputNames) {
        InputCallback down(this, &ButtonAddons::PointerDownInput);
        InputCallback up(this, &ButtonAddons::PointerUpInput);
        InputCallback submit(this, &ButtonAddons::SubmitInput);
        if (add) {
            context.AddInputListener(name, KeyState::Down, down);
            context.AddInputListener(name, KeyState::Up, up);
            context.AddInputListener(name, KeyState::Down, submit);
        } else {
            context.RemoveInputListener(name, KeyState::Down, down);
            context.RemoveInputListener(name, KeyState::Up, up);
            context.RemoveInputListener(name, KeyState::Down, submit);
        }
    }
}

void ButtonAddons::Register(IInputContext& context) {
    if (!enableKeyMapping) return;
    // Find the context's owner so that it is held weakly.
    contextWeak_.reset();
    contextIsWeak_ = false;
    // Looks for the owning component from this object upwards through its parents, and stops at
    // the first whose context is the one given.
    for (engine::Transform* t = transform(); t && !contextIsWeak_; t = t->parent())
        for (InputContextComponent* c : t->gameObject()->GetComponents<InputContextComponent>())
            if (c->Context().get() == &context) {
                contextWeak_ = c->Context();
                contextIsWeak_ = true;
                break;
            }
    // When no ancestor owns the context, the manager's list of live contexts is searched for a
    // shared owner.
    if (!contextIsWeak_)
        for (const auto& live : InputContextManager::Contexts())
            if (live.get() == &context) {
                contextWeak_ = live;
                contextIsWeak_ = true;
                break;
            }
    // Kept in both cases, but RememberedContext uses it only when no shared owner was found; such
    // a context has to outlive this button.
    contextRaw_ = &context;
    ForEachListener(context, true);
}

IInputContext* ButtonAddons::RememberedContext() const {
    // Gives null once the context is gone, and OnDestroy then skips the removal. The lock made
    // here ends with the return, so a caller must hold its own while using the pointer.
    if (contextIsWeak_) return contextWeak_.lock().get();
    return contextRaw_;
}

void ButtonAddons::OnDestroy() {
    if (!enableKeyMapping) return;
    // Holds the context alive while the listeners are removed. If Register never ran, the
    // remembered context is null and nothing is removed.
    std::shared_ptr<IInputContext> keep = contextWeak_.lock();
    if (IInputContext* c = RememberedContext()) ForEachListener(*c, false);
}

}  // namespace tovrik
