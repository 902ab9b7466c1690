/*
 * Gives a drawable element its canvas lookup, hit filtering, tint fades and default quad. A fade
 * is stored on the element but advanced centrally: CrossFadeColor puts the element on a shared
 * list, and UpdateCrossFades steps that list and drops what has finished. Enabling, disabling and
 * destroying report a changed set of graphics to the canvas; the first two also request a layout
 * rebuild.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {
// Holds a graphic at most once. Stopping a fade only clears its active flag; the entry stays until
// the next update drops it.
std::vector<Ref<Graphic>>& Fading() {
    static std::vector<Ref<Graphic>> list;
    return list;
}
}  // namespace

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const {
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (Canvas* c = g->GetComponent<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool Graphic::Raycast(Vector2 sp, const Camera* cam) const {
    if (!isActiveAndEnabled()) return false;
    // Stays true for the rest of the climb once a group sets it. That group is still asked itself,
    // but groups met later no longer are; other kinds of filter still are.
    bool ignoreParentGroups = false;
    for (GameObject* g = gameObject(); g; g = g->parent()) {
        bool continueUp = true;
        for (const auto& comp : g->components()) {
            Component* c = comp.get();
            // An active canvas with its own sorting ends the climb here: the other components of
            // this object are still checked, its ancestors are not.
            if (auto* canvas = dynamic_cast<Canvas*>(c))
                if (canvas->overrideSorting && canvas->isActiveAndEnabled()) continueUp = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            if (!c->isActiveAndEnabled()) continue;
            bool shouldFilter = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (ignoreParentGroups) shouldFilter = false;
                else if (group->ignoreParentGroups) ignoreParentGroups = true;
            }
            if (shouldFilter && !filter->IsRaycastLocationValid(sp, cam)) return false;
        }
        if (!continueUp) break;
    }
    return true;
}

void Graphic::SetTint(Color c) {
    tint_ = c;
    // Without this, a running fade would overwrite the new tint at the next update.
    fade_.active = false;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    Color to = target;
    // Channels left out keep their present value: fading alpha to 0.2 from tint (1, 0.5, 0.5, 1)
    // aims at (1, 0.5, 0.5, 0.2).
    if (!useRGB) to = {tint_.r, tint_.g, tint_.b, target.a};
    if (!useAlpha) to.a = tint_.a;
    if (duration <= 0 || !isActiveAndEnabled()) {
        SetTint(to);
        return;
    }
    // Starts from the tint of this moment, so a fade that replaces another halfway continues
    // without a jump.
    fade_ = {true, tint_, to, 0.0f, duration, ignoreTimeScale};
    auto& list = Fading();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color{1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::UpdateCrossFades(float unscaledDelta, float scaledDelta) {
    auto list = Fading();
    std::vector<Ref<Graphic>> still;
    for (auto& r : list) {
        Graphic* g = r.get();
        if (!g || !g->fade_.active) continue;
        Fade& f = g->fade_;
        f.elapsed += f.ignoreTimeScale ? unscaledDelta : scaledDelta;
        // With a duration of 0.5, an elapsed time of 0.2 gives t = 0.4, and 0.6 is clamped to 1,
        // which ends the fade.
        float t = f.duration > 0 ? Mathf::Clamp01(f.elapsed / f.duration) : 1.0f;
        g->tint_ = Color::Lerp(f.from, f.to, t);
        if (t >= 1.0f) f.active = false;
        else still.push_back(r);
    }
    Fading() = std::move(still);
}

UIQuad Graphic::RectQuad(Rect r, Rect uv, Color c, const Texture* t) {
    UIQuad q;
    q.corners[0] = {r.xMin(), r.yMin()};
    q.corners[1] = {r.xMin(), r.yMax()};
    q.corners[2] = {r.xMax(), r.yMax()};
    q.corners[3] = {r.xMax(), r.yMin()};
    q.uv = uv;
    q.color = c;
    q.texture = t;
    return q;
}

void Graphic::PopulateQuads(std::vector<UIQuad>& out) const {
    if (RectTransform* rt = rectTransform()) out.push_back(RectQuad(rt->rect(), {0, 0, 1, 1}, color_, nullptr));
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnEnable() {
    Canvas::MarkGraphicsChanged();
    SetLayoutDirty();
}
void Graphic::OnDisable() {
    Canvas::MarkGraphicsChanged();
    // GraphicRaycaster skips negative depths. The fade stopped below leaves the tint where it had
    // got to.
    depth_ = -1;
    fade_.active = false;
    SetLayoutDirty();
}
void Graphic::OnDestroy() { Canvas::MarkGraphicsChanged(); }

}  // namespace engine
