/*
 * Collects rectangles whose layout is out of date and recomputes them in one go. Marking climbs to
 * the outermost group of an unbroken chain, so nested changes collapse into one root, and it also
 * registers the groups on the way up to be watched for resizes. RebuildDirty() adds roots for tree
 * changes and resized groups, then runs each root through inputs and control, first horizontally,
 * then vertically. The size lookups in LayoutUtility read what the elements on an object report.
 * The lists and the last seen hierarchy version are function-level statics shared by all callers.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

namespace {
// Holds Refs rather than raw pointers because a rectangle can be destroyed between being marked
// and being rebuilt; RebuildDirty() skips those that have become null.
std::vector<Ref<RectTransform>>& Dirty() {
    static std::vector<Ref<RectTransform>> list;
    return list;
}
// Groups whose size is compared on each RebuildDirty(). Marking adds them, and destroyed ones are
// pruned there.
std::vector<Ref<LayoutGroup>>& KnownGroups() {
    static std::vector<Ref<LayoutGroup>> list;
    return list;
}
// Starts at the largest 64-bit value, which no ordinary version number equals, so the first
// RebuildDirty() treats the tree as changed.
uint64_t& LastHierarchy() {
    static uint64_t v = ~0ull;
    return v;
}

bool IsLive(const Component* c) { return c && c->isActiveAndEnabled(); }

// Disabled or inactive groups don't count, so they neither pull their children into the input pass
// nor link a layout to its parent's.
bool HasValidGroup(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<ILayoutGroup*>(c.get()) && IsLive(c.get())) return true;
    return false;
}

bool HasController(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<ILayoutController*>(c.get()) && IsLive(c.get())) return true;
    return false;
}

// The highest priority wins, and among equals the largest value. With 50 and 80 at priority 0 the
// result is 80; adding 30 at priority 1 makes it 30, whatever the component order.
template <typename F>
float GetLayoutProperty(const RectTransform* rect, F getter, float defaultValue) {
    if (!rect || !rect->gameObject()) return 0;
    float value = defaultValue;
    int maxPriority = INT_MIN;
    for (const auto& c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !IsLive(c.get())) continue;
        int priority = e->layoutPriority();
        if (priority < maxPriority) continue;
        float prop = getter(e);
        // Negative means "no opinion". Skipping before maxPriority is raised lets a lower-priority
        // element still supply the value.
        if (prop < 0) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

// Children must finish before this object's own elements, since a group's totals are built from
// what its children report.
void CalculateInputs(RectTransform* rect, bool horizontal) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    // Children first; only a layout group's children report to it.
    if (HasValidGroup(go))
        for (const auto& child : go->children())
            if (auto* crt = child->rectTransform()) CalculateInputs(crt, horizontal);
    for (const auto& c : go->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !IsLive(c.get())) continue;
        if (horizontal) e->CalculateLayoutInputHorizontal();
        else e->CalculateLayoutInputVertical();
    }
}

void Control(RectTransform* rect, bool horizontal) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    // Self controllers go first because they change this rectangle, and the groups that follow
    // place children within it. Recursion comes last for the same reason: children need their
    // final size before they arrange their own.
    std::vector<ILayoutController*> self, others;
    for (const auto& c : go->components()) {
        auto* ctl = dynamic_cast<ILayoutController*>(c.get());
        if (!ctl || !IsLive(c.get())) continue;
        if (dynamic_cast<ILayoutSelfController*>(ctl)) self.push_back(ctl);
        else others.push_back(ctl);
    }
    for (auto* list : {&self, &others})
        for (ILayoutController* ctl : *list) {
            if (horizontal) ctl->SetLayoutHorizontal();
            else ctl->SetLayoutVertical();
        }
    for (const auto& child : go->children())
        if (auto* crt = child->rectTransform()) Control(crt, horizontal);
}

// Climbs only while each parent has a live group. With groups on A and B in A > B > C, marking C
// yields A; if B has none, the climb stops at once and C is its own root.
RectTransform* LayoutRoot(RectTransform* rect) {
    RectTransform* root = rect;
    for (GameObject* p = rect->gameObject()->parent(); p; p = p->parent()) {
        if (!HasValidGroup(p)) break;
        if (auto* prt = p->rectTransform()) root = prt;
    }
    return root;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                     : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}
// Preferred is never below min: a min of 120 and a preferred of 80 give 120. Each of the two
// lookups resolves priorities separately.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0)
        return std::max(GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0),
                        GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0));
    return std::max(GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0),
                    GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}
// Needs a non-null rect with a game object; unlike the size lookups, it doesn't check.
bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    for (const auto& c : rect->gameObject()->components())
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()))
            if (IsLive(c.get()) && ig->ignoreLayout()) return true;
    return false;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject()) return;
    RectTransform* root = LayoutRoot(rect);
    auto& d = Dirty();
    // Keeps each root once, so many changes within one layout cost a single rebuild.
    if (std::find(d.begin(), d.end(), root) == d.end()) d.emplace_back(root);
    // This climb goes all the way up, past ancestors without a group, and registers disabled
    // groups too; RebuildDirty() passes over those until they are enabled.
    for (GameObject* g = rect->gameObject(); g; g = g->parent())
        if (auto* group = g->GetComponent<LayoutGroup>()) {
            auto& known = KnownGroups();
            if (std::find(known.begin(), known.end(), group) == known.end()) known.emplace_back(group);
        }
}

bool LayoutRebuilder::HasPending() { return !Dirty().empty(); }

void LayoutRebuilder::Clear() {
    Dirty().clear();
    KnownGroups().clear();
    LastHierarchy() = ~0ull;
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || !root->gameObject() || !root->gameObject()->activeInHierarchy()) return;
    if (!HasController(root->gameObject()) && !HasValidGroup(root->gameObject())) {
        // Still lay out controllers below (a plain rectangle holding groups).
    }
    // The order is essential: widths are final before vertical inputs are computed, so an element
    // whose height depends on its width, such as wrapped text, can measure against the real one.
    CalculateInputs(root, true);
    Control(root, true);
    CalculateInputs(root, false);
    Control(root, false);
    // Recorded after both axes, so sizes set by this rebuild don't look like resizes later. A
    // group recorded at 200x100 and found at 240x100 is marked again.
    std::function<void(GameObject*)> record = [&](GameObject* g) {
        if (auto* group = g->GetComponent<LayoutGroup>())
            if (auto* rt = g->rectTransform()) group->lastLaidOutSize = rt->rect().size();
        for (const auto& child : g->children()) record(child.get());
    };
    record(root->gameObject());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) { Rebuild(root); }

void LayoutRebuilder::RebuildDirty() {
    auto& known = KnownGroups();
    // Destroyed groups go first, because the loop below uses each pointer without a null check.
    known.erase(std::remove_if(known.begin(), known.end(), [](const Ref<LayoutGroup>& r) { return !r; }), known.end());
    uint64_t hv = World::Get().HierarchyVersion();
    bool treeChanged = hv != LastHierarchy();
    LastHierarchy() = hv;
    for (auto& r : known) {
        LayoutGroup* g = r.get();
        if (!g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        if (treeChanged || !(rt->rect().size() == g->lastLaidOutSize)) MarkLayoutForRebuild(rt);
    }
    // Rebuilding may mark more (a fitter resizing its parent's child): one extra pass at most.
    for (int pass = 0; pass < 2 && !Dirty().empty(); ++pass) {
        // Swapping empties the shared list before rebuilding, so marks made meanwhile collect
        // there for the next pass instead of altering the list being walked.
        std::vector<Ref<RectTransform>> roots;
        roots.swap(Dirty());
        for (auto& r : roots)
            if (RectTransform* rt = r.get()) Rebuild(rt);
    }
    // Marks left by the second pass are dropped, not carried over, which stops layouts that keep
    // marking each other from rebuilding forever.
    Dirty().clear();
}

}  // namespace engine
