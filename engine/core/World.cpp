/*
 * Drives component lifecycles: Awake and OnEnable on activation, Start and the updates from the
 * frame loop, OnDisable and OnDestroy on the way out. Components attached during construction wait
 * until the outermost bracket closes; otherwise they are activated at once. Activation only queues
 * a component for Start and for stepping, and RunStarts and FlushPendingAdditions drain those
 * queues. Destruction is queued as well and carried out by ProcessDestroys. Since callbacks may
 * disable or destroy nearly anything, lists that outlive a callback hold Refs, and state is tested
 * again after each one.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Keeps a throwing callback from ending the loop that called it: the failure is logged with the
// component's type and object name, and the caller carries on.
template <typename F>
void Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + " of " + typeid(*c).name() + " on '" + c->name() + "' failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + " of " + typeid(*c).name() + " on '" + c->name() + "' failed");
    }
}

// Parents come before their children, so activation reaches a parent's components first.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (const auto& c : go->children()) CollectSubtree(c.get(), out);
}

// Takes a snapshot of Refs, because callbacks run on the list may change the tree or free entries.
std::vector<Ref<Component>> ComponentsOf(GameObject* go) {
    std::vector<GameObject*> objects;
    CollectSubtree(go, objects);
    std::vector<Ref<Component>> out;
    for (GameObject* g : objects)
        for (const auto& c : g->components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

World& World::Get() {
    static World world;
    return world;
}

void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
    // An unmatched call is ignored rather than taking the depth below zero.
    if (constructionDepth_ == 0) return;
    if (--constructionDepth_ > 0) return;
    // Awake/OnEnable may build more; those join the end of the list.
    for (size_t i = 0; i < constructed_.size(); ++i)
        if (Component* c = constructed_[i].get()) Activate(c);
    constructed_.clear();
}

void World::OnComponentAttached(Component* c) {
    if (constructionDepth_ > 0) {
        constructed_.emplace_back(c);
        return;
    }
    Activate(c);
}

// Safe to call repeatedly: awoken_ limits Awake to one run, and live_ stops a second OnEnable
// until the component has been deactivated.
void World::Activate(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || c->dying_ || !go->activeInHierarchy()) return;
    Ref<Component> alive(c);
    if (!c->awoken_) {
        // Set before the call, so an Awake that triggers activation again does not re-enter
        // itself.
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
        // Awake may have destroyed the component or deactivated its object; OnEnable must then not
        // run.
        if (!alive || !go->activeInHierarchy()) return;
    }
    if (!c->enabled_ || c->live_) return;
    c->live_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
    if (!alive || !c->live_) return;
    if (c->IsStepped() && c->updateSlot_ == -1) {
        // updateSlot_ is -1 when not stepped, -2 while waiting in pendingAdds_, and otherwise the
        // index in stepped_.
        c->updateSlot_ = -2;
        pendingAdds_.push_back(alive);
    }
    if (!c->started_) pendingStarts_.push_back(alive);
}

void World::Deactivate(Component* c, bool stopRoutines) {
    if (c->live_) {
        c->live_ = false;
        if (c->updateSlot_ >= 0) {
            // Leaves a hole instead of erasing, so a running update loop and the other components'
            // slot numbers stay valid.
            stepped_[c->updateSlot_] = nullptr;
            ++steppedHoles_;
        }
        // This also cancels a pending addition, since FlushPendingAdditions accepts just -2.
        c->updateSlot_ = -1;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    // Deactivating the object or destroying stops routines; merely disabling the component passes
    // false and lets them go on.
    if (stopRoutines) Routines::StopAll(c);
}

// The caller must read wasActive before its change; equal states mean that nothing in the subtree
// needs to be told.
void World::OnActivationChanged(GameObject* go, bool wasActive) {
    bool now = go->activeInHierarchy();
    if (now == wasActive) return;
    auto comps = ComponentsOf(go);
    if (now) {
        for (auto& r : comps)
            if (Component* c = r.get()) {
                // A component that has not had its Awake waits for the end of construction, so it
                // sees the finished tree.
                if (constructionDepth_ > 0 && !c->awoken_) constructed_.push_back(r);
                else Activate(c);
            }
    } else {
        for (auto& r : comps)
            if (Component* c = r.get()) Deactivate(c, true);
    }
}

void World::OnEnabledChanged(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (c->enabled()) {
        if (constructionDepth_ > 0 && !c->awoken_) constructed_.emplace_back(c);
        else Activate(c);
    } else {
        Deactivate(c, false);
    }
}

void World::RunStarts() {
    // Components activated by a Start go into the emptied list and get their turn on the next
    // call.
    auto starts = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : starts) {
        Component* c = r.get();
        // Disabling and re-enabling before Start queues a component twice; started_ makes the
        // second entry harmless.
        if (!c || !c->live_ || c->started_) continue;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
        if (!r || !c->live_) continue;
        Routine routine;
        Guard(c, "Start", [&] { routine = c->StartAsRoutine(); });
        if (routine.valid() && r) c->StartCoroutine(std::move(routine));
    }
}

void World::RunUpdates() {
    for (size_t i = 0; i < stepped_.size(); ++i) {
        Component* c = stepped_[i];
        // Slots can become null during the loop, but they are added or moved only in
        // FlushPendingAdditions. Components that have not started are skipped.
        if (c && c->started_) Guard(c, "Update", [&] { c->Update(); });
    }
}

void World::RunLateUpdates() {
    for (size_t i = 0; i < stepped_.size(); ++i) {
        Component* c = stepped_[i];
        if (c && c->started_) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

void World::FlushPendingAdditions() {
    // Compacts once holes exceed both 64 and half the list: with 200 slots, 101 holes trigger it
    // and 100 do not. Order is kept and slot numbers are rewritten, so this must not run inside an
    // update loop.
    if (steppedHoles_ > 64 && steppedHoles_ * 2 > stepped_.size()) {
        size_t n = 0;
        for (Component* c : stepped_)
            if (c) {
                c->updateSlot_ = static_cast<int>(n);
                stepped_[n++] = c;
            }
        stepped_.resize(n);
        steppedHoles_ = 0;
    }
    auto adds = std::move(pendingAdds_);
    pendingAdds_.clear();
    for (auto& r : adds) {
        Component* c = r.get();
        // Skips components disabled since they were queued, and the second entry of one that was
        // re-enabled.
        if (!c || c->updateSlot_ != -2) continue;
        c->updateSlot_ = static_cast<int>(stepped_.size());
        stepped_.push_back(c);
    }
}

int World::SteppedCount() const { return static_cast<int>(stepped_.size() - steppedHoles_); }

void World::QueueDestroy(Object* o, float delay) {
    if (delay > 0) {
        // Due times use scaled time, so a time scale of 0 holds back delayed destruction.
        timed_.push_back({Ref<Object>(o), Time::timeAsDouble() + delay});
        return;
    }
    // The flag keeps an object from entering the immediate queue twice.
    if (o->destroying_) return;
    o->destroying_ = true;
    destroyQueue_.emplace_back(o);
}

void World::ProcessDestroys() {
    const double now = Time::timeAsDouble();
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (!it->object) {
            it = timed_.erase(it);
        } else if (now >= it->due) {
            Object* o = it->object.get();
            // The entry is erased before queueing, so the pointer has to be taken out first.
            it = timed_.erase(it);
            QueueDestroy(o, 0);
        } else {
            ++it;
        }
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    for (int rounds = 0; !destroyQueue_.empty() && rounds < 64; ++rounds) {
        // New requests collect in the emptied queue for the next round. After 64 rounds the rest
        // waits for the next call, so objects that keep destroying others cannot hang the frame.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.get()) DestroyNow(o);
    }
}

void World::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponent(c);
    else o->MarkDead();
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, mark dead, free. Every
// OnDisable pass is thus over before the first OnDestroy, and callbacks can still reach sibling
// components.
void World::DestroyGameObject(GameObject* go) {
    if (go->dying_) return;
    std::vector<GameObject*> objects;
    CollectSubtree(go, objects);
    for (GameObject* g : objects) {
        g->dying_ = true;
        g->destroying_ = true;
    }
    auto comps = ComponentsOf(go);
    for (auto& r : comps)
        if (Component* c = r.get()) {
            c->destroying_ = true;
            Deactivate(c, true);
        }
    for (auto& r : comps)
        if (Component* c = r.get()) {
            c->dying_ = true;
            // OnDestroy pairs with Awake: a component that never woke does not get it, and neither
            // does a Transform.
            if (c->awoken_ && !dynamic_cast<Transform*>(c)) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            Routines::StopAll(c);
            Routines::CancelInvoke(c, nullptr);
        }
    for (auto& r : comps)
        if (Component* c = r.get()) c->MarkDead();
    for (GameObject* g : objects) g->MarkDead();

    // Take it out of the tree, then free it (children and components with it).
    std::unique_ptr<GameObject> owned;
    std::vector<std::unique_ptr<GameObject>>* from = nullptr;
    if (go->parent_) from = &go->parent_->children_;
    else if (go->scene_) from = &go->scene_->roots_;
    if (from)
        for (auto it = from->begin(); it != from->end(); ++it)
            if (it->get() == go) {
                // Held locally so that the object leaves its list before its destructor runs.
                owned = std::move(*it);
                from->erase(it);
                break;
            }
    BumpHierarchy();
    owned.reset();
}

void World::DestroyComponent(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying the Transform of '" + c->name() + "' is not allowed; destroy the game object instead");
        // Undoes the mark set by QueueDestroy, because the transform lives on.
        c->destroying_ = false;
        return;
    }
    if (c->dying_) return;
    c->destroying_ = true;
    Deactivate(c, true);
    c->dying_ = true;
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    Routines::StopAll(c);
    Routines::CancelInvoke(c, nullptr);
    c->MarkDead();
    GameObject* go = c->gameObject();
    if (!go) return;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // The component is freed when this goes out of scope, after its list has been updated.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            return;
        }
}

// Accepts a game object or a component and moves the whole tree it belongs to, since scenes own
// just the roots.
void World::KeepAcrossLoads(Object* o) {
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    if (!go) return;
    while (go->parent_) go = go->parent_;
    Scene* target = SceneManager::DontDestroyOnLoadScene();
    if (go->scene_ == target) return;
    auto& from = go->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == go) {
            auto owned = std::move(*it);
            from.erase(it);
            target->roots_.push_back(std::move(owned));
            break;
        }
    // Ownership moved with the root; the scene pointers of all descendants still have to follow.
    SetSceneOfSubtree(go, target);
    BumpHierarchy();
}

void World::SetSceneOfSubtree(GameObject* go, Scene* scene) {
    std::vector<GameObject*> objects;
    CollectSubtree(go, objects);
    for (GameObject* g : objects) g->scene_ = scene;
}

Scene* World::SceneForNewRoots() const {
    // While a scene is being built, its new roots go there even if another scene is active.
    if (buildingScene_) return buildingScene_;
    return SceneManager::GetActiveScene();
}

// Drops the bookkeeping without running any callbacks; the objects themselves are not freed here.
void World::Reset() {
    stepped_.clear();
    steppedHoles_ = 0;
    pendingAdds_.clear();
    pendingStarts_.clear();
    constructionDepth_ = 0;
    constructed_.clear();
    destroyQueue_.clear();
    timed_.clear();
    buildingScene_ = nullptr;
}

}  // namespace engine
