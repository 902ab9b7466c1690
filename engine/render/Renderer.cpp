/*
 * Builds the frame's draw list from cameras, renderers and submitters and hands it to the current
 * backend. Render first matches Screen to the backend, then BuildDrawList gathers the enabled
 * renderers, lets hosts claim theirs, submits the rest once per camera that sees them, and runs
 * the submitters. Visibility callbacks come last. All of this works on a single shared State,
 * whose backend, list and cached renderer order live from frame to frame; WriteScreenshot may
 * build the list again for a software backend.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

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
// EncodePng passes pixel rows to libpng as raw bytes, four to a pixel, so the struct can't have
// padding.
static_assert(sizeof(Color32) == 4);

struct State {
    std::unique_ptr<RenderBackend> backend = CreateNullRenderBackend();
    DrawList list;
    std::map<int, Renderer::Submitter> submitters;
    int nextSubmitter = 1;
    // Renderers in tree order, rebuilt when the hierarchy or the renderer list changes.
    std::vector<Ref<RendererComponent>> ordered;
    // The versions the order was built from; all bits set marks it as not built, which forces the
    // first refresh.
    uint64_t orderedHierarchy = ~0ull, orderedList = ~0ull;
};

State& S() {
    static State s;
    return s;
}

// Runs as the texture destroy hook, so that the backend can drop what it holds for that id.
void ForgetTexture(uint64_t id) {
    if (auto* b = S().backend.get()) b->ForgetTexture(id);
}

// Sibling indices of every child of each parent asked about, worked out once per parent: a
// parent of many children costs time in proportion to their number, not its square.
class SiblingIndices {
public:
    int Of(const Transform* t) {
        const GameObject* go = t->gameObject();
        const GameObject* parent = go->parent();
        if (!parent) return t->GetSiblingIndex();
        // The insert succeeds only on the first question about a parent, which then indexes all
        // its children. The indices go stale when the hierarchy changes, so an object of this
        // class serves one refresh only.
        if (indexed_.insert(parent).second) {
            const auto& children = parent->children();
            for (size_t i = 0; i < children.size(); ++i) index_[children[i].get()] = static_cast<int>(i);
        }
        return index_[go];
    }

private:
    std::unordered_set<const GameObject*> indexed_;
    std::unordered_map<const GameObject*, int> index_;
};

// Sorts renderers by tree position, parents before children. Paths compare like words: [2] comes
// before [2, 0], and that before [3]. Since equal draw keys keep submission order, this decides
// which of two such renderers ends up on top.
void RefreshOrder(State& s) {
    uint64_t hv = World::Get().HierarchyVersion(), lv = RendererComponent::ListVersion();
    if (hv == s.orderedHierarchy && lv == s.orderedList) return;
    s.orderedHierarchy = hv;
    s.orderedList = lv;
    // Each renderer's tree path (sibling indices from the root down), all in one buffer.
    struct Keyed {
        // Offsets, not pointers, because the shared buffer may move as it grows.
        size_t begin, end;
        RendererComponent* renderer;
    };
    const auto& all = RendererComponent::All();
    SiblingIndices siblings;
    std::vector<int> paths;
    paths.reserve(all.size() * 8);
    std::vector<Keyed> keyed;
    keyed.reserve(all.size());
    for (RendererComponent* r : all) {
        const size_t begin = paths.size();
        for (const Transform* t = r->transform(); t; t = t->parent()) paths.push_back(siblings.Of(t));
        // The walk goes from the object up to its root, while the comparison needs the root's
        // index first.
        std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(begin), paths.end());
        keyed.push_back({begin, paths.size(), r});
    }
    // Renderers on the same object have equal paths; a stable sort keeps them in list order.
    std::stable_sort(keyed.begin(), keyed.end(), [&paths](const Keyed& a, const Keyed& b) {
        return std::lexicographical_compare(paths.begin() + static_cast<std::ptrdiff_t>(a.begin),
                                            paths.begin() + static_cast<std::ptrdiff_t>(a.end),
                                            paths.begin() + static_cast<std::ptrdiff_t>(b.begin),
                                            paths.begin() + static_cast<std::ptrdiff_t>(b.end));
    });
    s.ordered.clear();
    s.ordered.reserve(keyed.size());
    for (const Keyed& k : keyed) s.ordered.emplace_back(k.renderer);
}

// Touching edges count as overlapping, and z plays no part.
bool Overlaps(const Rect& view, const Bounds& b) {
    Vector3 mn = b.min(), mx = b.max();
    return mx.x >= view.xMin() && mn.x <= view.xMax() && mx.y >= view.yMin() && mn.y <= view.yMax();
}
}  // namespace

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    Texture::SetDestroyHook(&ForgetTexture);
    // Null selects the null backend, so the other methods can call the backend without a check.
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
            // Both flags are cleared before hosts are collected and cameras run, as they describe
            // this frame only.
            r->seenThisFrame_ = false;
            r->hosted_ = false;
            renderers.push_back(r.get());
        }

    // Renderers inside a host (a user-interface element) are drawn by it, not by the cameras.
    RendererHost::CollectAll();
    std::vector<Camera*> cameras = Camera::allCameras();
    // Slots follow the sorted order and become the key's group, so cameras of equal depth don't
    // mix their quads. They must be set before BaseDrawKey is called.
    for (size_t i = 0; i < cameras.size(); ++i) cameras[i]->slot_ = int(i);
    for (Camera* cam : cameras) {
        DrawKey base = cam->BaseDrawKey();
        // Skybox fills with the background colour too; the other flags add no clear, so what
        // earlier cameras drew stays beneath.
        if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox)
            s.list.AddClear(base, cam->backgroundColor, cam->pixelRect());
        Rect view = cam->WorldViewRect();
        const ScreenProjection toScreen(cam);
        for (RendererComponent* r : renderers) {
            if (r->hosted_) continue;
            int layer = r->gameObject()->layer;
            // The range test comes first, because shifting by a layer outside 0 to 31 is
            // undefined. Layer 5 tests the mask's bit 32.
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1 << layer))) continue;
            if (!Overlaps(view, r->bounds())) continue;
            // Being seen by one camera is enough to count as visible.
            r->seenThisFrame_ = true;
            DrawKey k = base;
            k.sortingLayer = r->sortingLayer;
            k.sortingOrder = r->sortingOrder;
            r->Submit(toScreen, s.list, k);
        }
    }
    // Submitters may add or remove submitters: iterate over a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, fn] : s.submitters) ids.push_back(id);
    for (int id : ids) {
        // An earlier submitter may have removed this one, so it is looked up again. One added
        // during the loop first runs on the next build.
        auto it = s.submitters.find(id);
        if (it != s.submitters.end()) {
            // The copy keeps the function alive if it removes itself while running.
            Submitter fn = it->second;
            fn(s.list);
        }
    }

    // Visibility changes after the whole frame is known; handlers may destroy objects.
    std::vector<Ref<RendererComponent>> changed;
    for (RendererComponent* r : renderers)
        if (r->seenThisFrame_ != r->visible_) changed.emplace_back(r);
    for (auto& r : changed) {
        // An earlier handler may have destroyed this renderer, which leaves its reference null.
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
    // Camera viewports are computed from Screen, so its size is corrected before the list is
    // built. A backend that reports no size leaves Screen alone.
    if (s.backend->Width() > 0 && s.backend->Height() > 0 &&
        (s.backend->Width() != Screen::width() || s.backend->Height() != Screen::height()))
        Screen::SetSize(s.backend->Width(), s.backend->Height());
    DrawList& list = BuildDrawList();
    s.backend->Draw(list);
}

// Ids count up and are not reused, even after Reset, so an old id can't remove a newer submitter.
// Submitters run in ascending id, the order they were added.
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
        // At least one pixel each way, even when the screen has no size.
        auto soft = CreateSoftwareRenderBackend(std::max(1, Screen::width()), std::max(1, Screen::height()));
        if (!soft) {
            Log::Error("Screenshot: no software renderer");
            return false;
        }
        // This is a full build: submitters run again and visibility callbacks may fire.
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
    // With an error code, a path that can't be resolved is reported below instead of thrown.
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
    // The emptied order has to be marked as not built, or unchanged versions would leave it empty.
    s.orderedHierarchy = s.orderedList = ~0ull;
}

}  // namespace engine
