#include "engine/render/Renderer.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RendererHost.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
static_assert(sizeof(Color32) == 4);

struct State {
    std::unique_ptr<RenderBackend> backend = CreateNullRenderBackend();
    DrawList list;
    std::map<int, Renderer::Submitter> submitters;
    int nextSubmitter = 1;
    // Renderers in tree order, rebuilt when the hierarchy or the renderer list changes.
    std::vector<Ref<RendererComponent>> ordered;
    uint64_t orderedHierarchy = ~0ull, orderedList = ~0ull;
};

State& S() {
    static State s;
    return s;
}

void ForgetTexture(uint64_t id) {
    if (auto* b = S().backend.get()) b->ForgetTexture(id);
}

std::vector<int> TreePath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

void RefreshOrder(State& s) {
    uint64_t hv = World::Get().HierarchyVersion(), lv = RendererComponent::ListVersion();
    if (hv == s.orderedHierarchy && lv == s.orderedList) return;
    s.orderedHierarchy = hv;
    s.orderedList = lv;
    std::vector<std::pair<std::vector<int>, RendererComponent*>> keyed;
    for (RendererComponent* r : RendererComponent::All()) keyed.emplace_back(TreePath(r->transform()), r);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    s.ordered.clear();
    for (auto& [k, r] : keyed) s.ordered.emplace_back(r);
}

bool Overlaps(const Rect& view, const Bounds& b) {
    Vector3 mn = b.min(), mx = b.max();
    return mx.x >= view.xMin() && mn.x <= view.xMax() && mx.y >= view.yMin() && mn.y <= view.yMax();
}
}  // namespace

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    Texture::SetDestroyHook(&ForgetTexture);
    S().backend = backend ? std::move(backend) : CreateNullRenderBackend();
}

RenderBackend* Renderer::Backend() { return S().backend.get(); }

DrawList& Renderer::BuildDrawList() {
    State& s = S();
    Texture::SetDestroyHook(&ForgetTexture);
    s.list.Clear();
    RefreshOrder(s);
    std::vector<RendererComponent*> renderers;
    renderers.reserve(s.ordered.size());
    for (auto& r : s.ordered)
        if (r && r->isActiveAndEnabled()) {
            r->seenThisFrame_ = false;
            r->hosted_ = false;
            renderers.push_back(r.get());
        }

    // Renderers inside a host (a user-interface element) are drawn by it, not by the cameras.
    RendererHost::CollectAll();
    std::vector<Camera*> cameras = Camera::allCameras();
    for (size_t i = 0; i < cameras.size(); ++i) cameras[i]->slot_ = int(i);
    for (Camera* cam : cameras) {
        DrawKey base = cam->BaseDrawKey();
        if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox)
            s.list.AddClear(base, cam->backgroundColor, cam->pixelRect());
        Rect view = cam->WorldViewRect();
        for (RendererComponent* r : renderers) {
            if (r->hosted_) continue;
            int layer = r->gameObject()->layer;
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1 << layer))) continue;
            if (!Overlaps(view, r->bounds())) continue;
            r->seenThisFrame_ = true;
            DrawKey k = base;
            k.sortingLayer = r->sortingLayer;
            k.sortingOrder = r->sortingOrder;
            r->Submit(ScreenProjection{cam}, s.list, k);
        }
    }
    // Submitters may add or remove submitters: iterate over a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, fn] : s.submitters) ids.push_back(id);
    for (int id : ids) {
        auto it = s.submitters.find(id);
        if (it != s.submitters.end()) {
            Submitter fn = it->second;
            fn(s.list);
        }
    }

    // Visibility changes after the whole frame is known; handlers may destroy objects.
    std::vector<Ref<RendererComponent>> changed;
    for (RendererComponent* r : renderers)
        if (r->seenThisFrame_ != r->visible_) changed.emplace_back(r);
    for (auto& r : changed) {
        if (!r) continue;
        r->visible_ = r->seenThisFrame_;
        if (r->visible_) r->OnBecameVisible();
        else r->OnBecameInvisible();
    }
    return s.list;
}

DrawList& Renderer::LastDrawList() { return S().list; }

void Renderer::Render() {
    State& s = S();
    if (s.backend->Width() > 0 && s.backend->Height() > 0 &&
        (s.backend->Width() != Screen::width() || s.backend->Height() != Screen::height()))
        Screen::SetSize(s.backend->Width(), s.backend->Height());
    DrawList& list = BuildDrawList();
    s.backend->Draw(list);
}

int Renderer::AddSubmitter(Submitter submitter) {
    int id = S().nextSubmitter++;
    S().submitters[id] = std::move(submitter);
    return id;
}

void Renderer::RemoveSubmitter(int id) { S().submitters.erase(id); }

bool Renderer::WriteScreenshot(const std::string& path) {
    if (path.empty()) {
        Log::Error("Screenshot: no file name");
        return false;
    }
    std::vector<Color32> px;
    int w = 0, h = 0;
    // The live backend's own frame when it keeps one; else draw the scene now in software.
    if (!S().backend->ReadPixels(px, w, h)) {
        auto soft = CreateSoftwareRenderBackend(std::max(1, Screen::width()), std::max(1, Screen::height()));
        if (!soft) {
            Log::Error("Screenshot: no software renderer");
            return false;
        }
        soft->Draw(BuildDrawList());
        if (!soft->ReadPixels(px, w, h)) {
            Log::Error("Screenshot: could not read the frame");
            return false;
        }
    }
    std::vector<uint8_t> png = EncodePng(px, w, h);
    if (png.empty()) {
        Log::Error("Screenshot: PNG encoding failed");
        return false;
    }
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec || !FileAccess::WriteAllBytes(absolute, png)) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

void Renderer::Reset() {
    State& s = S();
    s.backend = CreateNullRenderBackend();
    s.submitters.clear();
    s.list.Clear();
    s.ordered.clear();
    s.orderedHierarchy = s.orderedList = ~0ull;
}

}  // namespace engine
