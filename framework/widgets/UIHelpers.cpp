/*
 * Independent components that adjust the object they sit on or react to input. Some compare a
 * rectangle's size in LateUpdate and act only on a difference, one follows the engine-wide text
 * change event, and the rest answer pointer or submit events or a direct call. They share no state
 * with each other.
 */
#include "framework/widgets/UIHelpers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventData.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextUGUI.h"

namespace tovrik {

void RectTransformDimensionsChangedEvent::LateUpdate() {
    if (!rect_) rect_ = gameObject()->rectTransform();
    engine::RectTransform* rt = rect_.get();
    if (!rt) return;
    const engine::Vector2 size = rt->rect().size();
    if (!measured_) {
        measured_ = true;
        lastSize_ = size;
        return;
    }
    if (size == lastSize_) return;
    lastSize_ = size;
    OnRectTransformDimensionsChanged.Invoke(rt);
}

// Takes the argument that RectTransformEvent passes, so it can serve as its listener. sizeDelta is
// the real height only while the rectangle's vertical anchors coincide.
void LayoutElementSetter::SetFromRectTransformHeight(engine::RectTransform* rect) {
    if (!rect) return;
    if (!element_) element_ = gameObject()->GetComponent<engine::LayoutElement>();
    engine::LayoutElement* e = element_.get();
    if (!e) return;
    float h = rect->sizeDelta().y;
    if (e->preferredWidth() != h) e->setPreferredWidth(h);
    if (e->preferredHeight() != h) e->setPreferredHeight(h);
}

void TextPositionAdapter::Start() {
    // Saved before the first Apply, which offsets from this position each time, so repeated calls
    // don't add up.
    originalPosition_ = transform()->localPosition();
    text_ = gameObject()->GetComponent<engine::TextUGUI>();
    started_ = true;
    Apply();
}

void TextPositionAdapter::OnEnable() {
    engine::Ref<TextPositionAdapter> self(this);
    listener_ = engine::TextLayout::TextChanged().Add([self](engine::Object* changed) {
        TextPositionAdapter* a = self.get();
        // The event reports every text, so others are filtered out; before Start there is no
        // original position to work from.
        if (!a || !a->doUpdatePosition || !a->started_ || changed != a->text_.get()) return;
        a->Apply();
    });
}

void TextPositionAdapter::OnDisable() {
    if (listener_) engine::TextLayout::TextChanged().Remove(listener_);
    listener_ = 0;
}

void TextPositionAdapter::Apply() {
    engine::TextUGUI* text = text_.get();
    if (!text) return;
    // Characters of the string as written, markup included.
    int n = static_cast<int>(engine::DecodeUtf8(text->text()).size());
    float t = 0;
    // With the default lengths 5 and 9, a string of 7 characters gives t = 0.5, half of
    // positionAdd. Equal lengths would divide by zero, so they leave t at 0 and the text unmoved.
    if (minLength != maxLength)
        t = std::clamp(static_cast<float>(n - minLength) / static_cast<float>(maxLength - minLength), 0.0f, 1.0f);
    transform()->setLocalPosition(originalPosition_ + positionAdd * t);
}

void ButtonEventActions::OnPointerClick(engine::PointerEventData& e) {
    if (e.button == engine::PointerEventData::InputButton::Left) OnClick.Invoke(e);
}

void ButtonSetStateAndDisableSelf::OnPointerClick(engine::PointerEventData& e) {
    if (e.button == engine::PointerEventData::InputButton::Left) Act();
}

void ButtonSetStateAndDisableSelf::OnSubmit(engine::BaseEventData&) { Act(); }

void ButtonSetStateAndDisableSelf::Act() {
    if (engine::GameObject* t = target.get()) t->SetActive(state);
    // Its own object goes last, so it ends up inactive even if it is also the target.
    gameObject()->SetActive(false);
}

void TextColorChangeOnInteract::Paint(engine::Color c) {
    if (engine::TextUGUI* t = text.get()) t->setColor(c);
}
void TextColorChangeOnInteract::OnPointerEnter(engine::PointerEventData&) {
    Paint(HighlightedColor);
    lastColor_ = HighlightedColor;
}
void TextColorChangeOnInteract::OnPointerExit(engine::PointerEventData&) {
    Paint(NormalColor);
    lastColor_ = NormalColor;
}
// lastColor_ is left alone, so a release returns to the highlight, or to the normal colour if the
// pointer left while pressing.
void TextColorChangeOnInteract::OnPointerDown(engine::PointerEventData&) { Paint(PressedColor); }
void TextColorChangeOnInteract::OnPointerUp(engine::PointerEventData&) { Paint(lastColor_); }

void PersistAcrossScenes::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void ScaleSetterBasedOnUIRectSize::Start() { rect_ = gameObject()->rectTransform(); }

void ScaleSetterBasedOnUIRectSize::LateUpdate() {
    engine::RectTransform* r = rect_.get();
    if (!r) return;
    engine::Rect rect = r->rect();
    engine::Vector3 s = transform()->localScale();
    // A rectangle of 300 by 120 gives the scale (300, 120, 1), so a child one unit in size covers
    // it.
    if (s.x != rect.width || s.y != rect.height) transform()->setLocalScale({rect.width, rect.height, 1});
}

void ScaleToFitParent::LateUpdate() {
    engine::RectTransform* r = gameObject()->rectTransform();
    engine::GameObject* parent = gameObject()->parent();
    engine::RectTransform* p = parent ? parent->rectTransform() : nullptr;
    if (!r || !p) return;
    const engine::Rect own = r->rect(), room = p->rect();
    if (own.width <= 0 || own.height <= 0 || room.width <= 0 || room.height <= 0) return;
    // A 1920 by 1080 rectangle in a 1440 by 1080 parent gets min(1, 0.75, 1) = 0.75 and shows as
    // 1440 by 810. Its own scale doesn't change rect(), so the result doesn't feed back into the
    // next frame.
    const float s = std::min({1.0f, room.width / own.width, room.height / own.height});
    if (transform()->localScale().x != s || transform()->localScale().y != s) transform()->setLocalScale({s, s, 1});
}

}  // namespace tovrik
