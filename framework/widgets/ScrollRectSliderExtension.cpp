/*
 * Links the scroll view and its sliders through their change events: a slider's value becomes the
 * normalized scroll position, and a scroll change is written back to the slider. Awake adds the
 * listeners, LateUpdate decides which sliders are shown, and OnDestroy removes the listeners by
 * the ids Awake stored.
 */
#include "framework/widgets/ScrollRectSliderExtension.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace tovrik {

void ScrollRectSliderExtension::Awake() {
    scrollRect_ = gameObject()->GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = scrollRect_.get();
    if (!scroll) return;
    // The listeners hold Refs instead of this and test them on each call, since either side may be
    // destroyed before the other.
    engine::Ref<engine::ScrollRect> scrollRef(scroll);
    if (engine::Slider* v = VerticalSlider.get()) {
        engine::Ref<engine::Slider> slider(v);
        verticalSliderId_ = v->onValueChanged.Add([scrollRef](float value) {
            if (scrollRef) scrollRef->setVerticalNormalizedPosition(value);
        });
        verticalScrollId_ = scroll->onValueChanged.Add([slider](engine::Vector2 p) {
            if (slider) slider->setValue(p.y);
        });
    }
    if (engine::Slider* h = HorizontalSlider.get()) {
        engine::Ref<engine::Slider> slider(h);
        horizontalSliderId_ = h->onValueChanged.Add([scrollRef](float value) {
            if (scrollRef) scrollRef->setHorizontalNormalizedPosition(value);
        });
        horizontalScrollId_ = scroll->onValueChanged.Add([slider](engine::Vector2 p) {
            if (slider) slider->setValue(p.x);
        });
    }
}

void ScrollRectSliderExtension::LateUpdate() {
    engine::ScrollRect* scroll = scrollRect_.get();
    if (!scroll) return;
    engine::RectTransform* view = scroll->viewRect();
    engine::RectTransform* content = scroll->content.get();
    if (!view || !content) return;
    engine::Rect v = view->rect(), c = content->rect();
    auto apply = [](engine::Slider* s, bool fits) {
        if (!s) return;
        engine::GameObject* go = s->gameObject();
        // Being active while the content fits, or inactive while it doesn't, is the wrong state;
        // only then is it flipped.
        if (go->activeSelf() == fits) go->SetActive(!fits);
    };
    // With a view 400 high, content of 400.005 still fits (400 > 399.995) and hides the slider;
    // content of 400.02 shows it.
    apply(VerticalSlider.get(), v.height > c.height - kFitMargin);
    apply(HorizontalSlider.get(), v.width > c.width - kFitMargin);
}

void ScrollRectSliderExtension::OnDestroy() {
    engine::ScrollRect* scroll = scrollRect_.get();
    if (engine::Slider* v = VerticalSlider.get()) v->onValueChanged.Remove(verticalSliderId_);
    if (engine::Slider* h = HorizontalSlider.get()) h->onValueChanged.Remove(horizontalSliderId_);
    if (scroll) {
        scroll->onValueChanged.Remove(verticalScrollId_);
        scroll->onValueChanged.Remove(horizontalScrollId_);
    }
}

}  // namespace tovrik
