/*
 * Holds the chosen index, mirrors it in the caption and builds a temporary list for picking
 * another. Show creates a blocker and a list under the root canvas; clicking a row sets the value
 * and hides both, while clicking the blocker just hides them. The reference to the list doubles as
 * the expanded state, so whatever destroys the list must also clear it.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"

namespace engine {

void Dropdown::Set(int v, bool notify) {
    // Out-of-range values are clamped: with three options, 7 becomes 2 and -1 becomes 0. An empty
    // list gives 0.
    if (options.empty()) v = 0;
    else v = Mathf::Clamp(v, 0, int(options.size()) - 1);
    if (v == value_) {
        // The index may be unchanged while the option's text or image was edited, so the caption
        // is refreshed anyway. No event is raised.
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // The public options vector can shrink without value_ following, so the index is checked
    // again; out of range, the caption goes blank.
    const OptionData* o = value_ >= 0 && value_ < int(options.size()) ? &options[size_t(value_)] : nullptr;
    if (TextUGUI* t = captionText.get()) t->setText(o ? o->text : std::string());
    if (Image* img = captionImage.get()) {
        img->setSprite(o ? o->image : nullptr);
        // Without a sprite the image is switched off rather than left on with nothing to show.
        img->setEnabled(o && o->image);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Written directly, so clearing does not raise onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

GameObject* Dropdown::DefaultItem(Transform* parent, int index, const OptionData& option) {
    GameObject* item = GameObject::CreateUI("Item " + std::to_string(index) + ": " + option.text, parent);
    item->AddComponent<Image>();
    auto* b = item->AddComponent<Button>();
    b->targetGraphic = item->GetComponent<Image>();
    GameObject* label = GameObject::CreateUI("Item Label", item->transform());
    RectTransform* lrt = label->rectTransform();
    lrt->setAnchorMin({0, 0});
    lrt->setAnchorMax({1, 1});
    // The anchors stretch the label over the row; the negative delta makes it 20 units narrower.
    lrt->setSizeDelta({-20, 0});
    auto* text = label->AddComponent<TextUGUI>();
    text->setText(option.text);
    text->setColor(Color::black());
    text->setAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
    return item;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || !isActiveAndEnabled()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    RectTransform* self = gameObject()->rectTransform();
    if (!root || !self) return;
    Transform* rootT = root->transform();

    // The blocker covers the canvas below the list and closes it when clicked.
    GameObject* blocker = GameObject::CreateUI("Blocker", rootT);
    RectTransform* brt = blocker->rectTransform();
    brt->setAnchorMin({0, 0});
    brt->setAnchorMax({1, 1});
    brt->setSizeDelta({0, 0});
    // Invisible, yet it gives the blocker a graphic for the pointer to hit.
    blocker->AddComponent<Image>()->setColor(Color::clear());
    auto* bb = blocker->AddComponent<Button>();
    bb->transition = Transition::None;
    bb->onClick.Add([this] { Hide(); });
    blocker_ = blocker;

    // Made after the blocker so that it lies in front of it in tree order and its rows receive the
    // clicks.
    GameObject* list = GameObject::CreateUI("Dropdown List", rootT);
    RectTransform* lrt = list->rectTransform();
    Rect r = self->rect();
    // The pivot is the top left corner, so the list hangs down from the point set below. Three
    // options at the default height of 40 make it 120 high.
    lrt->setPivot({0, 1});
    lrt->setSizeDelta({r.width, itemHeight * float(options.size())});
    // Just below the dropdown, in the root canvas's space.
    Vector3 bottomLeft = rootT->InverseTransformPoint(self->TransformPoint(Vector3{r.xMin(), r.yMin(), 0}));
    lrt->setLocalPosition(bottomLeft);
    list->AddComponent<Image>();
    list_ = list;

    for (int i = 0; i < int(options.size()); ++i) {
        GameObject* item = itemBuilder ? itemBuilder(list->transform(), i, options[size_t(i)])
                                       : DefaultItem(list->transform(), i, options[size_t(i)]);
        // A builder may return null; that row is skipped but its slot stays empty, as positions
        // follow the index.
        if (!item) continue;
        RectTransform* irt = item->rectTransform();
        irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, itemHeight * float(i), itemHeight);
        irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, r.width);
        // The index is captured by value, since the loop variable is gone by the time of the
        // click. A row without a Button on its own object is shown but cannot be chosen.
        if (auto* b = item->GetComponent<Button>())
            b->onClick.Add([this, i] {
                setValue(i);
                Hide();
            });
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Object::Destroy(l);
    if (GameObject* b = blocker_.get()) Object::Destroy(b);
    // Cleared here so that IsExpanded turns false at once and Show can run again.
    list_ = nullptr;
    blocker_ = nullptr;
    // Puts the selection back on the dropdown after the list closes.
    if (gameObject() && isActiveAndEnabled()) Select();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

// Tears the list down as Hide does but without selecting the control, which is going out of use.
// The list and blocker hang under the root canvas, not under the dropdown, so they would otherwise
// stay on screen.
void Dropdown::OnDisable() {
    if (GameObject* l = list_.get()) Object::Destroy(l);
    if (GameObject* b = blocker_.get()) Object::Destroy(b);
    list_ = nullptr;
    blocker_ = nullptr;
    Selectable::OnDisable();
}

}  // namespace engine
