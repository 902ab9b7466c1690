/*
 * Places root canvases on the screen or before a camera, computes their scale and lists their
 * graphics in drawing order. Enabled canvases sit in a static list, and enabling one also places
 * it. Placement first lets a CanvasScaler set the scale factor, then derives the rectangle's size
 * and transform from it. Graphics are gathered by a walk down the tree and cached against two
 * version counters, one for the hierarchy and one for graphics.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UICamera.h"

namespace engine {

namespace {
std::vector<Ref<Canvas>>& Canvases() {
    static std::vector<Ref<Canvas>> list;
    return list;
}
}  // namespace

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    auto& list = Canvases();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& r) { return !r; }), list.end());
    for (auto& r : list) out.push_back(r.get());
    return out;
}

void Canvas::OnEnable() {
    auto& list = Canvases();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    // The counter is shared by the whole class, so cached lists of other canvases are rebuilt too.
    // That matters for a nested canvas with its own sorting, whose graphics move out of its
    // parent's list once it is enabled.
    MarkGraphicsChanged();
    UpdateRootPlacement();
}

void Canvas::OnDisable() {
    auto& list = Canvases();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; }),
               list.end());
    MarkGraphicsChanged();
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return !p || !p->GetComponentInParent<Canvas>();
}

// Climbs to the top without stopping at the first hit, so the outermost enabled canvas wins.
// Disabled canvases above are passed over, whereas isRootCanvas does not check whether the one it
// finds is enabled.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (Canvas* c = g->GetComponent<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    return root;
}

const Canvas* Canvas::sortingCanvas() const {
    if (isRootCanvas() || overrideSorting) return this;
    GameObject* p = gameObject()->parent();
    Canvas* parent = p ? p->GetComponentInParent<Canvas>() : nullptr;
    return parent ? parent->sortingCanvas() : this;
}

Camera* Canvas::eventCamera() const {
    // The root's mode and camera decide; those set on a nested canvas are ignored here.
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera.get();
}

Rect Canvas::pixelRect() const {
    Camera* cam = eventCamera();
    return uicamera::PixelRect(cam);
}

void Canvas::UpdateRootPlacement() {
    if (!isRootCanvas()) return;
    // Must come first: the size and scale below read the factor this sets.
    if (auto* scaler = GetComponent<CanvasScaler>()) scaler->Apply();
    RectTransform* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    Rect pr = uicamera::PixelRect(cam);
    // With both anchors on one point, the size delta is the full size whatever the parent
    // measures. A 1920x1080 screen at factor 2 gives a 960x540 rectangle, which the local scale
    // brings back to full size.
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({pr.width / scaleFactor_, pr.height / scaleFactor_});
    if (!cam) {
        // World units are screen pixels.
        rt->setLocalRotation(Quaternion{});
        rt->setLocalScale({scaleFactor_, scaleFactor_, 1});
        rt->setLocalPosition({pr.center().x, pr.center().y, 0});
    } else {
        // An orthographic view is twice orthographicSize high. At size 5 and 1000 pixels, one
        // pixel is 0.01 world units; with factor 2 the scale is 0.02, and the 500-unit-high
        // rectangle spans the 10 units in view.
        float worldPerPixel = pr.height > 0 ? 2.0f * cam->orthographicSize / pr.height : 1.0f;
        float s = worldPerPixel * scaleFactor_;
        Transform* ct = cam->transform();
        Quaternion q = ct->rotation();
        // Read before the canvas moves, because the camera may be its child and is put back from
        // these values.
        const Vector3 eye = ct->position();
        rt->setLocalRotation(q);
        rt->setLocalScale({s, s, s});
        rt->setLocalPosition(eye + q * Vector3{0, 0, planeDistance});
        // A camera inside its own canvas would be carried along by every placement and
        // drift away without end: it keeps its place in the world.
        if (ct->IsChildOf(rt)) {
            ct->setPosition(eye);
            ct->setRotation(q);
        }
    }
}

void Canvas::Collect(GameObject* go, bool isSelf) {
    if (!go->activeInHierarchy()) return;
    if (!isSelf) {
        if (Canvas* nested = go->GetComponent<Canvas>())
            if (nested->isActiveAndEnabled() && nested->overrideSorting) return;  // drawn as its own unit
    }
    // An object's own graphics go in before its children's, so children are drawn in front of
    // their parent.
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->isActiveAndEnabled()) ordered_.push_back(g);
    for (const auto& child : go->children()) Collect(child.get(), false);
}

const std::vector<Graphic*>& Canvas::GraphicsInOrder() {
    uint64_t hv = World::Get().HierarchyVersion();
    // Both cached versions start at the largest 64-bit value, which forces a build on the first
    // call. The list holds raw pointers, so a graphic that goes away must bump a counter before
    // the list is used again.
    if (hv != cachedHierarchy_ || graphicsVersion_ != cachedGraphics_) {
        ordered_.clear();
        if (gameObject()) Collect(gameObject(), true);
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->depth_ = static_cast<int>(i);
        cachedHierarchy_ = hv;
        cachedGraphics_ = graphicsVersion_;
    }
    return ordered_;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Guards the divisions and the logarithms below against zero or negative sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float wr = screen.x / referenceResolution.x, hr = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        // For an 800x600 reference on a 1600x900 screen the ratios are 2 and 1.5. Expand takes
        // 1.5, so the reference area fits whole; Shrink takes 2, so the canvas is no larger than
        // the reference on either axis.
        case ScreenMatchMode::Expand: return std::min(wr, hr);
        case ScreenMatchMode::Shrink: return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = Mathf::Clamp01(matchWidthOrHeight);
            // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 at m =
            // 0.5 give logs 1 and -1, hence factor 1, where a plain average would give 1.25.
            float logW = std::log2(wr), logH = std::log2(hr);
            return std::pow(2.0f, Mathf::LerpUnclamped(logW, logH, m));
        }
    }
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !isActiveAndEnabled() || canvas->renderMode == RenderMode::WorldSpace) return;
    Rect pr = uicamera::PixelRect(canvas->renderMode == RenderMode::ScreenSpaceCamera ? canvas->worldCamera.get() : nullptr);
    canvas->setScaleFactor(ComputeScaleFactor(pr.size()));
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine
