#pragma once
// The lifecycle machinery behind game objects and components: Awake/OnEnable/Start order,
// the stepped list, construction batches and deferred destruction. Engine-internal.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class World {
public:
    static World& Get();

    // While a batch is open, Awake and OnEnable of new components wait for its end, so a
    // builder can finish a whole tree (and set fields) first. Batches nest.
    void BeginConstruction();
    void EndConstruction();

    void OnComponentAttached(Component* c);
    void OnActivationChanged(GameObject* go, bool wasActiveInHierarchy);
    void OnEnabledChanged(Component* c);

    // Frame steps.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroys();
    void FlushPendingAdditions();

    void QueueDestroy(Object* o, float delay);
    void DestroyNow(Object* o);
    void KeepAcrossLoads(Object* o);
    // The object and everything below it now belong to `scene`.
    static void SetSceneOfSubtree(GameObject* go, Scene* scene);

    // Roots made with no parent go here (a scene being built, else the active scene).
    Scene* SceneForNewRoots() const;
    void SetSceneUnderConstruction(Scene* s) { buildingScene_ = s; }

    int SteppedCount() const;
    // Bumped by every change of parent, sibling order or activity.
    uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    void BumpHierarchy() {
        ++hierarchyVersion_;
        Transform::GeometryChanged();
    }

    void Reset();

private:
    void Activate(Component* c);
    void Deactivate(Component* c, bool stopRoutines);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);

    std::vector<Component*> stepped_;
    size_t steppedHoles_ = 0;
    std::vector<Ref<Component>> pendingAdds_;
    std::vector<Ref<Component>> pendingStarts_;
    int constructionDepth_ = 0;
    std::vector<Ref<Component>> constructed_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Timed {
        Ref<Object> object;
        double due;
    };
    std::vector<Timed> timed_;
    Scene* buildingScene_ = nullptr;
    uint64_t hierarchyVersion_ = 0;
};

}  // namespace engine
