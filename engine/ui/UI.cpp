/*
 * Runs the interface's per-frame steps and finds where an object sits on screen. Root canvases are
 * placed before dirty layouts are rebuilt, so layouts work from this frame's canvas placement;
 * selectables and colour fades follow.
 */
#include "engine/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Selectable.h"

namespace engine {

void UI::ProcessEvents() { EventSystem::ProcessFrame(); }

void UI::UpdateLayout() {
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateRootPlacement();
    LayoutRebuilder::RebuildDirty();
    Selectable::UpdateAll();
    Graphic::UpdateCrossFades(Time::unscaledDeltaTime(), Time::deltaTime());
}

std::optional<Vector2> UI::ScreenPointOf(GameObject* go) {
    RectTransform* rt = go ? go->rectTransform() : nullptr;
    Canvas* canvas = go ? go->GetComponentInParent<Canvas>() : nullptr;
    if (!rt || !canvas) return std::nullopt;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal opposites, so their average is the rectangle's centre even when
    // it is rotated.
    return RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), (c[0] + c[2]) * 0.5f);
}

}  // namespace engine
