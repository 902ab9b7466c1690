/*
 * Turns pointer, selection and interactability changes into one visual state per control, and
 * finds the neighbour that a directional move should select. Event handlers set flags and call
 * EvaluateAndTransition, which ranks the flags into a state and applies its tint or sprite.
 * UpdateAll repeats that check for changes that arrive without an event. Enabled controls register
 * in a shared list, which both UpdateAll and the neighbour search read, and leave it when
 * disabled.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialized.
std::vector<Ref<Selectable>>& Registry() {
    static std::vector<Ref<Selectable>> list;
    return list;
}
}  // namespace

std::vector<Selectable*> Selectable::allSelectables() {
    auto& list = Registry();
    // References that have become null are swept out first, so the returned pointers are non-null.
    // The result is a separate vector: callers can loop over it while controls register or leave,
    // but should not keep it.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Selectable>& r) { return !r; }), list.end());
    std::vector<Selectable*> out;
    for (auto& r : list) out.push_back(r.get());
    return out;
}

void Selectable::UpdateAll() {
    // Comparing with shownState_ restricts transitions to controls whose state really changed, so
    // a running fade is not restarted each frame.
    for (Selectable* s : allSelectables())
        if (s->isActiveAndEnabled() && s->currentSelectionState() != s->shownState_) s->EvaluateAndTransition(false);
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

void Selectable::setInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    if (!v) {
        EventSystem* es = EventSystem::current();
        // A control that can no longer be used must not keep the selection. interactable_ is
        // already false here, so an OnDeselect triggered by this call resolves to Disabled.
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    if (isActiveAndEnabled()) EvaluateAndTransition(false);
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    // Instant, so new colours appear without a fade from the old ones.
    if (isActiveAndEnabled()) EvaluateAndTransition(true);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject()); }

// The order of the tests is the priority: a control that is selected, hovered and held shows
// Pressed, then Selected on release. Disabled outranks all, though the flags beneath it are kept
// and count again once interaction returns.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown) return SelectionState::Pressed;
    if (hasSelection) return SelectionState::Selected;
    if (isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsHighlighted() const { return IsInteractable() && isPointerInside && !isPointerDown && !hasSelection; }
bool Selectable::IsPressed() const { return IsInteractable() && isPointerDown; }

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise the control's own is used.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& list = Registry();
    // The search keeps a control from being listed twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    EventSystem* es = EventSystem::current();
    // The object may have been selected while this control was disabled, without hasSelection
    // being set.
    if (es && es->currentSelectedGameObject() == gameObject()) hasSelection = true;
    // A press from before enabling is not resumed.
    isPointerDown = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Selectable>& r) { return !r || r.get() == this; }),
               list.end());
    // Runs after removal from the list and puts back the neutral look, so a control disabled while
    // pressed does not keep its pressed tint or sprite.
    InstantClearState();
}

void Selectable::InstantClearState() {
    isPointerInside = false;
    isPointerDown = false;
    hasSelection = false;
    switch (transition) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->setOverrideSprite(nullptr);
            break;
        default: break;
    }
    // Set by hand because EvaluateAndTransition does nothing on an inactive control.
    shownState_ = SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Recorded before the early return, so shownState() follows the state even when nothing can be
    // drawn.
    shownState_ = state;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    Color tint;
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        // Normal has no sprite of its own: the null sprite removes the override, as in
        // InstantClearState.
        case SelectionState::Normal: tint = colors_.normalColor; break;
        case SelectionState::Highlighted: tint = colors_.highlightedColor; sprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: tint = colors_.pressedColor; sprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: tint = colors_.selectedColor; sprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: tint = colors_.disabledColor; sprite = spriteState.disabledSprite; break;
    }
    switch (transition) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic.get())
                g->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->setOverrideSprite(sprite);
            break;
        // None and Animation change nothing visible here; only shownState_ is updated.
        default: break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Refuses to start a selection change from within another one.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // With navigation mode None, a click presses the control without selecting it. Selection comes
    // before isPointerDown is set, so the evaluation below ends in Pressed, not Selected.
    if (IsInteractable() && navigation.mode != Navigation::Mode::None)
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &e);
    isPointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    isPointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Selected outranks Highlighted, so hovering over a selected control does not alter its look.
    isPointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // isPointerDown is left alone: a control held while the pointer slides off still shows Pressed
    // until release.
    isPointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection = false;
    EvaluateAndTransition();
}

Selectable* Selectable::FindSelectable(Vector3 dir) const {
    // Only the controls of the same screen or dialog: a dialog's arrows stay inside it.
    const Canvas* ownCanvas = gameObject()->GetComponentInParent<Canvas>();
    // Controls outside any canvas have a null root and so form a group of their own.
    const Canvas* ownRoot = ownCanvas ? ownCanvas->rootCanvas() : nullptr;
    std::vector<Selectable*> candidates;
    for (Selectable* sel : allSelectables()) {
        const Canvas* canvas = sel->gameObject()->GetComponentInParent<Canvas>();
        if ((canvas ? canvas->rootCanvas() : nullptr) == ownRoot) candidates.push_back(sel);
    }
    return FindSelectableAmong(dir, candidates);
}

// The links are a snapshot: they do not follow later moves or newly added controls. Each control's
// whole Navigation is replaced, and a direction without a neighbour gets a null link. Members
// already switched to Explicit remain eligible for the rest, since the search rejects only mode
// None.
void Selectable::LinkAmong(const std::vector<Selectable*>& group) {
    for (Selectable* s : group) {
        if (!s) continue;
        Navigation n;
        n.mode = Navigation::Mode::Explicit;
        const Quaternion r = s->transform()->rotation();
        n.selectOnLeft = s->FindSelectableAmong(r * Vector3::left(), group);
        n.selectOnRight = s->FindSelectableAmong(r * Vector3::right(), group);
        n.selectOnUp = s->FindSelectableAmong(r * Vector3::up(), group);
        n.selectOnDown = s->FindSelectableAmong(r * Vector3::down(), group);
        s->navigation = n;
    }
}

Selectable* Selectable::FindSelectableAmong(Vector3 dir, const std::vector<Selectable*>& candidates) const {
    dir = dir.normalized();
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt) return nullptr;
    // The world direction is turned into the rectangle's own axes so its half sizes can be
    // applied. For a 100 by 40 control facing right, the start point is 50 right of centre.
    Vector3 localDir = rt->rotation().inverse() * dir;
    Rect r = rt->rect();
    // The point on the rectangle's edge in that direction.
    Vector3 edge{r.center().x + localDir.x * r.width * 0.5f, r.center().y + localDir.y * r.height * 0.5f, 0};
    Vector3 pos = rt->TransformPoint(edge);
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    for (Selectable* sel : candidates) {
        // Skips the control itself and those that could not take the selection or opt out of
        // navigation.
        if (!sel || sel == this || !sel->IsInteractable() || !sel->isActiveAndEnabled() ||
            sel->navigation.mode == Navigation::Mode::None)
            continue;
        RectTransform* srt = sel->gameObject()->rectTransform();
        if (!srt) continue;
        Vector3 center = srt->TransformPoint(Vector3(srt->rect().center()));
        Vector3 v = center - pos;
        float dot = Vector3::Dot(dir, v);
        // Targets behind the edge or exactly sideways are dropped. This also rules out a zero v,
        // which would divide by zero below.
        if (dot <= 0) continue;
        // Favours targets that are both near and well aligned, as the score equals cosine over
        // distance. Straight ahead at (100,0) scores 100/10000 = 0.01; a diagonal at (50,50)
        // scores 50/5000 = 0.01 too, and on a tie the earlier candidate stays.
        float score = dot / v.sqrMagnitude();
        if (score > maxScore) {
            maxScore = score;
            best = sel;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // Explicit mode trusts its link alone: a null link means no move, with no search as a
    // fallback.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
    // The modes are bit flags: Automatic (3) contains both Horizontal (1) and Vertical (2), so it
    // passes this test and the vertical one.
    if (int(navigation.mode) & int(Navigation::Mode::Horizontal))
        return FindSelectable(transform()->rotation() * Vector3::left());
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
    if (int(navigation.mode) & int(Navigation::Mode::Horizontal))
        return FindSelectable(transform()->rotation() * Vector3::right());
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
    // The Vertical bit (2) governs up and down, so a Horizontal control ignores these moves.
    if (int(navigation.mode) & int(Navigation::Mode::Vertical)) return FindSelectable(transform()->rotation() * Vector3::up());
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    if (int(navigation.mode) & int(Navigation::Mode::Vertical))
        return FindSelectable(transform()->rotation() * Vector3::down());
    return nullptr;
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
    // Explicit links can point at a control that has since been disabled; the selection then stays
    // put.
    if (target && target->isActiveAndEnabled()) {
        e.setSelectedObject(target->gameObject());
    }
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
        case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
        case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
        case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

}  // namespace engine
