/*
 * Scrolls a list so that the item picked by keyboard becomes visible. The selection event leads to
 * ScrollToElement, which measures how far the item sticks out of the viewport, turns that into a
 * share of the scroll range and moves the vertical slider by it. The content itself is not moved
 * here: the slider is the only output. Start gathers the scroll view, slider and viewport that
 * this path needs.
 */
#include "framework/widgets/ScrollRectScrollToElement.h"

#include <cfenv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "framework/events/Events.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "util/extensions/RectExtensions.h"

namespace tovrik {

void ScrollRectScrollToElement::Awake() {
    Events::AddListener<KeyboardItemSelectionEvent>(this, &ScrollRectScrollToElement::OnKeyboardItemSelection);
}

void ScrollRectScrollToElement::OnDestroy() {
    // Must name the same event, object and method as in Awake, so that the bus stops calling this
    // component once it is destroyed.
    Events::RemoveListener<KeyboardItemSelectionEvent>(this, &ScrollRectScrollToElement::OnKeyboardItemSelection);
}

void ScrollRectScrollToElement::Start() {
    started_ = true;
    ScrollRect = gameObject()->GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = ScrollRect.get();
    if (!scroll) {
        engine::Log::Error("ScrollRectScrollToElement on \"" + gameObject()->name() + "\" has no scroll view");
        return;
    }
    ScrollRectContent = scroll->content;
    // The slider comes from the extension on the same object; without it Slider is not set here
    // and ScrollToElement returns early unless it was assigned elsewhere.
    if (auto* extension = gameObject()->GetComponent<ScrollRectSliderExtension>()) Slider = extension->VerticalSlider;
    else engine::Log::Error("ScrollRectScrollToElement on \"" + gameObject()->name() + "\" has no slider extension");
    // Without a viewport of its own the scroll view shows its content through its own rectangle.
    Viewport = scroll->viewport ? scroll->viewport : engine::Ref<engine::RectTransform>(gameObject()->rectTransform());
    if (engine::RectTransform* v = Viewport.get()) checkRect = v->rect();
}

void ScrollRectScrollToElement::OnKeyboardItemSelection(const KeyboardItemSelectionEvent& e) {
    engine::GameObject* element = e.Object.get();
    if (!element) {
        engine::Log::Error("KeyboardItemSelectionEvent carries no object: nothing to scroll to");
        return;
    }
    ScrollToElement(element);
}

// Turns a distance into a slider step with five decimals: 50 over a span of 400 gives 0.125.
// Content that fits the viewport has no positive span and gives 0.
float ScrollRectScrollToElement::SliderDelta(float d, float span) {
    if (!(span > 0) || !std::isfinite(d)) return 0;
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(d) / span * 1e5) / 1e5);
}

void ScrollRectScrollToElement::ScrollToElement(engine::GameObject* element) {
    // Awake already subscribes, so a selection can arrive before the engine has called Start.
    if (!started_) Start();
    engine::RectTransform* viewport = Viewport.get();
    engine::RectTransform* content = ScrollRectContent.get();
    engine::Slider* slider = Slider.get();
    engine::RectTransform* target = element ? element->rectTransform() : nullptr;
    if (!viewport || !content || !slider || !target) return;

    engine::Rect r = RectExtensions::RectRelativeTo(target, viewport);
    float d;
    // Positive when the item sticks out above, negative when below. The top edge is tested first,
    // so it decides for an item that sticks out on both sides.
    if (r.yMax() > checkRect.yMax()) d = r.yMax() - checkRect.yMax();
    else if (r.yMin() < checkRect.yMin()) d = r.yMin() - checkRect.yMin();
    else return;  // already visible
    if (d == 0) return;

    int count = content->childCount();
    if (count == 0) return;
    auto* first = dynamic_cast<engine::RectTransform*>(content->GetChild(0));
    auto* last = dynamic_cast<engine::RectTransform*>(content->GetChild(count - 1));
    if (!first || !last) return;
    // The first and last child have to be the two vertical ends of the list. With them at 0 and
    // -1000 and a viewport 400 high the span is 600, so an item 30 below the edge moves the slider
    // by -0.05.
    float span = std::fabs(last->anchoredPosition().y - first->anchoredPosition().y) - checkRect.height;
    float delta = SliderDelta(d, span);
    if (delta != 0) slider->setValue(slider->value() + delta);
}

}  // namespace tovrik
