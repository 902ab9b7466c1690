#pragma once
// Small user-interface helpers placed on scene objects.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/input/IPointerLongPressHandler.h"

namespace engine {
class LayoutElement;
class RectTransform;
class ScrollRect;
class TextUGUI;
}  // namespace engine

namespace tovrik {

// Listeners set in the scene that receive a user-interface rectangle.
using RectTransformEvent = engine::Event<engine::RectTransform*>;

// Raises its event with its object's rectangle whenever that rectangle's size changes (seen
// after the frame's updates; the size it starts with is no change).
class RectTransformDimensionsChangedEvent : public engine::Component {
public:
    RectTransformEvent OnRectTransformDimensionsChanged;

    void LateUpdate() override;

private:
    engine::Ref<engine::RectTransform> rect_;
    engine::Vector2 lastSize_;
    bool measured_ = false;
};

// Keeps a layout element square, as high as a given rectangle.
class LayoutElementSetter : public engine::Component {
public:
    void SetFromRectTransformHeight(engine::RectTransform* rect);

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<engine::LayoutElement> element_;
};

// Moves a text by the length of its string: not at all up to minLength characters, by
// positionAdd from maxLength on.
class TextPositionAdapter : public engine::Component {
public:
    bool doUpdatePosition = true;
    int minLength = 5;
    int maxLength = 9;
    engine::Vector3 positionAdd{0, 0, 0};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Apply();

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<engine::TextUGUI> text_;
    engine::Vector3 originalPosition_;
    bool started_ = false;
    int listener_ = 0;
};

// Pointer events as multicast callbacks; a click counts with the left button only.
class ButtonEventActions : public engine::Component,
                           public engine::IPointerEnterHandler,
                           public engine::IPointerExitHandler,
                           public engine::IPointerClickHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public IPointerLongPressHandler {
public:
    using PointerEvent = engine::Event<engine::PointerEventData&>;
    PointerEvent OnEnter, OnExit, OnClick, OnDown, OnUp, OnLongPress;

    void OnPointerEnter(engine::PointerEventData& e) override { OnEnter.Invoke(e); }
    void OnPointerExit(engine::PointerEventData& e) override { OnExit.Invoke(e); }
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override { OnDown.Invoke(e); }
    void OnPointerUp(engine::PointerEventData& e) override { OnUp.Invoke(e); }
    // Raised by the pointer input module's long press.
    void OnPointerLongPress(engine::PointerEventData& e) override { OnLongPress.Invoke(e); }

protected:
    bool IsStepped() const override { return false; }
};

// On a left click or a submit: sets the target's active state, then hides its own object.
class ButtonSetStateAndDisableSelf : public engine::Component,
                                     public engine::IPointerClickHandler,
                                     public engine::ISubmitHandler {
public:
    engine::Ref<engine::GameObject> target;
    bool state = false;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit(engine::BaseEventData& e) override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Act();
};

// Colours a text by the pointer: highlighted while over it, pressed while held.
class TextColorChangeOnInteract : public engine::Component,
                                  public engine::IPointerEnterHandler,
                                  public engine::IPointerExitHandler,
                                  public engine::IPointerDownHandler,
                                  public engine::IPointerUpHandler {
public:
    engine::Ref<engine::TextUGUI> text;
    engine::Color NormalColor{1, 1, 1, 1};
    engine::Color HighlightedColor{0, 1, 0, 1};
    engine::Color PressedColor{1, 0, 0, 1};

    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Paint(engine::Color c);
    engine::Color lastColor_{1, 1, 1, 1};
};

// Keeps its object (and children) alive across scene changes.
class PersistAcrossScenes : public engine::Component {
public:
    void Awake() override;

protected:
    bool IsStepped() const override { return false; }
};

// Every frame, after all updates: the local scale follows the rectangle's size.
class ScaleSetterBasedOnUIRectSize : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

// Keeps its rectangle whole inside its parent's, after all updates: its scale is the largest,
// at most 1, at which it fits (a layout made for 16:9 on any screen shape).
class ScaleToFitParent : public engine::Component {
public:
    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};

// Carry their settings; in the app they switch themselves off before their first frame.
class DisableObjectsOnKey : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Objects;
    engine::KeyCode Key = engine::KeyCode::None;
    void Start() override { setEnabled(false); }
};

class SmoothAutoScroll : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> ScrollRect;
    float PercentPerSecond = 0.05f;
    bool InvertScrolling = false;
    bool IsScrolling = false;
    void Start() override { setEnabled(false); }
};

}  // namespace tovrik
