/*
 * Turns a pointer position into hits on the graphics of one canvas. The canvas, its camera and the
 * point are checked first; the graphics are then narrowed by flags, rectangle and filters, sorted
 * by depth and turned into results. Results are appended, so raycasters can share one list, which
 * EventSystem::RaycastAll sorts afterwards with the camera and priorities given here.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICamera.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// Canvases in other modes return INT_MIN, so on this key even an overlay canvas with sortingOrder
// -5 comes before them.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->sortingCanvas()->sortingOrder;
    return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->sortingCanvas()->sortingOrder;
    return INT_MIN;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Camera* cam = eventCamera();
    if (c->rootCanvas()->renderMode == RenderMode::ScreenSpaceCamera && !uicamera::IsActive(cam)) return;
    Vector2 sp = eventData.position;
    // Without a camera there is no such limit on the point.
    if (cam && !uicamera::PixelRect(cam).Contains(sp)) return;

    struct Hit {
        Graphic* g;
        int depth;
    };
    std::vector<Hit> hits;
    for (Graphic* g : c->GraphicsInOrder()) {
        // The flags are tested first, then the rectangle, and last the filters, which climb the
        // hierarchy. A negative depth means the graphic is not drawn.
        if (!g->raycastTarget || g->depth() < 0 || !g->isActiveAndEnabled()) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), sp, cam)) continue;
        if (!g->Raycast(sp, cam)) continue;
        hits.push_back({g, g->depth()});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    const Canvas* sorting = c->sortingCanvas();
    for (const Hit& h : hits) {
        RectTransform* rt = h.g->rectTransform();
        Vector3 forward = rt->rotation() * Vector3::forward();
        if (ignoreReversedGraphics) {
            // Seen from behind: the camera looks along its forward, overlay along +z.
            Vector3 viewDir = cam ? (cam->transform()->rotation() * Vector3::forward()) : Vector3::forward();
            // A graphic turned 180 degrees about its y axis gives -1 and is dropped; one seen
            // exactly edge-on gives 0 and is dropped too.
            if (Vector3::Dot(viewDir, forward) <= 0) continue;
        }
        float distance = 0;
        Vector3 world;
        RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, cam, world);
        if (cam) {
            Vector3 camPos = cam->transform()->position();
            Vector3 camFwd = cam->transform()->rotation() * Vector3::forward();
            // Measured along the view axis, not in a straight line: from a camera at the origin
            // facing +z, the point (3, 0, 4) is at 4, not 5. Negative means behind the camera;
            // without a camera the distance stays 0.
            distance = Vector3::Dot(world - camPos, camFwd);
            if (distance < 0) continue;
        }
        RaycastResult r;
        r.gameObject = h.g->gameObject();
        r.module = this;
        r.distance = distance;
        r.screenPosition = sp;
        r.worldPosition = world;
        r.worldNormal = -forward;
        // Counts on from hits already in the list: after 3 earlier ones, the first added here gets
        // index 3.
        r.index = static_cast<float>(results.size());
        r.depth = h.depth;
        r.sortingLayer = sorting->sortingLayerID;
        r.sortingOrder = sorting->sortingOrder;
        results.push_back(r);
    }
}

}  // namespace engine
