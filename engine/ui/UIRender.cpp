// Drawing canvases into the frame's draw list.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/RendererComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UI.h"
#include "engine/ui/UICamera.h"

namespace engine {

namespace {
// Untextured graphics draw with one white pixel, so translucent colours blend like textures.
const Texture* WhiteTexture() {
    // Built on the first call and kept for the rest of the run, so the raw pointer handed out
    // stays valid for the quads that use it.
    static std::shared_ptr<Texture> white = [] {
        auto t = Texture::Create(1, 1);
        t->SetPixel(0, 0, Color32(255, 255, 255, 255));
        t->Apply();
        return t;
    }();
    return white.get();
}

// The id of the installed submitter; -1 means none is registered.
int& SubmitterId() {
    static int id = -1;
    return id;
}

// Walks from the graphic up to the unit canvas and intersects the screen rectangles of the active
// clippers on the way. Spans of 0 to 100 and 60 to 200 leave 60 to 100. Returns false when no
// clipper was found, and then clip is left as the caller passed it.
bool ClipFor(const Graphic* g, const Canvas* unit, const Camera* cam, Rect& clip) {
    bool clipped = false;
    for (const GameObject* o = g->gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* clipper = dynamic_cast<IClipper*>(c.get());
            if (!clipper || !c->isActiveAndEnabled()) continue;
            Rect r = clipper->ClipScreenRect(cam);
            if (!clipped) {
                clip = r;
                clipped = true;
            } else {
                clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                        std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
                // Rectangles that do not meet give a negative size: 0 to 50 against 80 to 200
                // makes a width of -30. It becomes 0, which Submit takes as nothing visible.
                if (clip.width < 0) clip.width = 0;
                if (clip.height < 0) clip.height = 0;
            }
        }
        // The canvas's own object is still examined, but nothing above it, so a nested canvas with
        // its own sorting escapes the clippers of its ancestors.
        if (o == unit->gameObject()) break;
    }
    return clipped;
}
// Whether a quad lies wholly beyond one side of the clip rectangle.
bool OutsideClip(const DrawQuad& q, const Rect& clip) {
    auto all = [&](auto beyond) {
        for (const Vector2& c : q.corners)
            if (!beyond(c)) return false;
        return true;
    };
    // All four corners must lie beyond the same side. A quad that passes a corner of the clip
    // diagonally may be kept although none of it shows; that costs only a draw, since the quad
    // carries its clip rectangle along.
    return all([&](Vector2 c) { return c.x < clip.xMin(); }) || all([&](Vector2 c) { return c.x > clip.xMax(); }) ||
           all([&](Vector2 c) { return c.y < clip.yMin(); }) || all([&](Vector2 c) { return c.y > clip.yMax(); });
}

// The renderers of a canvas host, in the host's place: clipped and faded like its graphics.
void SubmitHosted(const CanvasRenderers& host, const Camera* cam, const DrawKey& key, bool clipped, const Rect& clip,
                  float alpha, DrawList& list) {
    static DrawList scratch;
    const ScreenProjection toScreen{cam};
    for (RendererComponent* r : host.Hosted()) {
        scratch.Clear();
        r->Submit(toScreen, scratch, key);
        // Each quad is a copy, so fading it leaves the scratch list as the renderer filled it.
        for (DrawQuad q : scratch.quads()) {
            if (clipped && OutsideClip(q, clip)) continue;
            q.color.a *= alpha;
            if (q.color.a <= 0) continue;
            q.clipped = clipped;
            q.clip = clip;
            list.Add(key, q);
        }
    }
}
}  // namespace

void UI::Submit(DrawList& list) {
    std::vector<Canvas*> canvases = Canvas::All();
    int group = 0;
    std::vector<UIQuad> quads;
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        // A nested canvas is a drawing unit of its own only when it overrides sorting.
        if (!c->isRootCanvas() && !c->overrideSorting) continue;
        Canvas* root = c->rootCanvas();
        // The render mode and camera come from the root canvas, the sorting from the canvas
        // itself. No camera means overlay drawing, which is also where a camera-space or
        // world-space canvas ends up when no camera can be found.
        Camera* cam = root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.get() : nullptr;
        if (root->renderMode == RenderMode::WorldSpace) cam = root->worldCamera.get() ? root->worldCamera.get() : Camera::main();
        DrawKey key;
        if (!cam) {
            key.queue = DrawQueue::Overlay;
            key.order = float(c->sortingOrder);
            // Each overlay canvas gets its own group number, so canvases with an equal sorting
            // order still have different keys.
            key.group = group++;
        } else {
            if (!cam->isActiveAndEnabled()) continue;
            key = cam->BaseDrawKey();
            key.sortingLayer = c->sortingLayerID;
            key.sortingOrder = c->sortingOrder;
        }
        for (Graphic* g : c->GraphicsInOrder()) {
            // Leaves out the mask's own graphic only; the loop goes on to the other graphics.
            if (auto* mask = g->GetComponent<Mask>())
                if (mask->isActiveAndEnabled() && !mask->showMaskGraphic) continue;
            float alpha = CanvasGroup::InheritedAlpha(g->gameObject());
            if (alpha <= 0) continue;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            Rect clip;
            bool clipped = ClipFor(g, c, cam, clip);
            if (clipped && (clip.width <= 0 || clip.height <= 0)) continue;
            quads.clear();
            Matrix4x4 m = rt->localToWorldMatrix();
            // Screen pixels per local unit, up the graphic's y axis.
            Vector3 s0 = uicamera::WorldToScreenPoint(cam, m.MultiplyPoint3x4(Vector3{0, 0, 0}));
            // The screen length of one local unit along y, which also holds under rotation. If the
            // origin lands on (100, 100) and the unit point on (100, 102), the graphic is told 2
            // pixels per unit.
            Vector3 s1 = uicamera::WorldToScreenPoint(cam, m.MultiplyPoint3x4(Vector3{0, 1, 0}));
            g->PopulateQuadsAt(quads, std::hypot(s1.x - s0.x, s1.y - s0.y));
            Color tint = g->tint();
            for (const UIQuad& q : quads) {
                DrawQuad d;
                d.texture = q.texture ? q.texture : WhiteTexture();
                d.uv = q.uv;
                d.cornerUVs = q.cornerUVs;
                for (int i = 0; i < 4; ++i) d.uvs[i] = q.uvs[i];
                for (int i = 0; i < 4; ++i) {
                    Vector3 w = m.MultiplyPoint3x4(Vector3(q.corners[i]));
                    Vector3 s = uicamera::WorldToScreenPoint(cam, w);
                    d.corners[i] = {s.x, s.y};
                }
                if (q.pixelSnap) {
                    // Rows of texels on rows of pixels; across, glyphs keep the spacing the layout gave.
                    const Vector2 shift{0, std::round(d.corners[0].y) - d.corners[0].y};
                    // All four corners move by the same amount, so the quad keeps its size: with
                    // corner 0 at y 10.4, each corner moves by -0.4.
                    for (Vector2& c : d.corners) c += shift;
                }
                d.color = q.color * tint;
                d.color.a *= alpha;
                if (d.color.a <= 0) continue;
                d.clipped = clipped;
                d.clip = clip;
                list.Add(key, d);
            }
            // Hosted renderers come after the graphic's own quads under the same key, and are
            // submitted even when the graphic made no quads.
            if (auto* host = dynamic_cast<CanvasRenderers*>(g)) SubmitHosted(*host, cam, key, clipped, clip, alpha, list);
        }
    }
}

void UI::InstallRenderer() {
    // Removing the earlier registration first keeps repeated installs from drawing the interface
    // twice.
    UninstallRenderer();
    SubmitterId() = Renderer::AddSubmitter([](DrawList& list) { UI::Submit(list); });
}

void UI::UninstallRenderer() {
    if (SubmitterId() >= 0) Renderer::RemoveSubmitter(SubmitterId());
    SubmitterId() = -1;
}

}  // namespace engine
