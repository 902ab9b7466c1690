#pragma once
// Scrolls a list so that the item the keyboard selected is inside the viewport, by moving the
// list's vertical slider just far enough.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/widgets/KeyboardItemSelectionEvent.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Slider;
class Transform;
}  // namespace engine

namespace tovrik {

class ScrollRectScrollToElement : public engine::Component {
public:
    // Taken from the object's scroll view and slider extension before the first frame.
    engine::Ref<engine::ScrollRect> ScrollRect;
    engine::Ref<engine::RectTransform> ScrollRectContent;
    engine::Ref<engine::Slider> Slider;
    engine::Ref<engine::RectTransform> Viewport;
    engine::Rect checkRect;
    engine::Ref<engine::Transform> Parent;

    void ScrollToElement(engine::GameObject* element);
    void OnKeyboardItemSelection(const KeyboardItemSelectionEvent& e);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The slider's change for a move of d units in a list that scrolls over span units,
    // rounded to 5 decimals (half to even); 0 when the list cannot scroll.
    static float SliderDelta(float d, float span);

protected:
    bool IsStepped() const override { return false; }

private:
    bool started_ = false;
};

}  // namespace tovrik
