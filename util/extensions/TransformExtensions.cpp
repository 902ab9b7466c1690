/*
 * Edits single components of a transform's position or scale and walks its subtree. The setters
 * hand a small lambda to one of three helpers, which choose the vector to edit and share one read,
 * edit and write sequence. The subtree walk is a recursive coroutine wrapped in a lazy sequence,
 * and the recursive layer change is a plain loop over that sequence.
 */
#include "util/extensions/TransformExtensions.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tovrik::TransformExtensions {

using engine::Vector3;

namespace {

// The getter and setter come in as member pointers and must belong to the same vector. The edit
// works on a local copy, so nothing reaches the transform until the setter runs.
template <class Get, class Set, class Edit>
void Edit3(Transform* t, Get get, Set set, Edit edit) {
    Vector3 v = (t->*get)();
    edit(v);
    (t->*set)(v);
}

void Local(Transform* t, auto edit) { Edit3(t, &Transform::localPosition, &Transform::setLocalPosition, edit); }
void World(Transform* t, auto edit) { Edit3(t, &Transform::position, &Transform::setPosition, edit); }
void Scale(Transform* t, auto edit) { Edit3(t, &Transform::localScale, &Transform::setLocalScale, edit); }

}  // namespace

void SetLocalPositionX(Transform* t, float x) { Local(t, [&](Vector3& v) { v.x = x; }); }
void SetLocalPositionY(Transform* t, float y) { Local(t, [&](Vector3& v) { v.y = y; }); }
void SetLocalPositionZ(Transform* t, float z) { Local(t, [&](Vector3& v) { v.z = z; }); }
void SetLocalPositionXY(Transform* t, float x, float y) { Local(t, [&](Vector3& v) { v.x = x, v.y = y; }); }
void AddToLocalPositionX(Transform* t, float x) { Local(t, [&](Vector3& v) { v.x += x; }); }
void AddToLocalPositionY(Transform* t, float y) { Local(t, [&](Vector3& v) { v.y += y; }); }
void AddToLocalPositionZ(Transform* t, float z) { Local(t, [&](Vector3& v) { v.z += z; }); }

void SetPositionX(Transform* t, float x) { World(t, [&](Vector3& v) { v.x = x; }); }
void SetPositionY(Transform* t, float y) { World(t, [&](Vector3& v) { v.y = y; }); }
void SetPositionZ(Transform* t, float z) { World(t, [&](Vector3& v) { v.z = z; }); }
void SetPositionXY(Transform* t, float x, float y) { World(t, [&](Vector3& v) { v.x = x, v.y = y; }); }
void AddToPositionX(Transform* t, float x) { World(t, [&](Vector3& v) { v.x += x; }); }
void AddToPositionY(Transform* t, float y) { World(t, [&](Vector3& v) { v.y += y; }); }
void AddToPositionZ(Transform* t, float z) { World(t, [&](Vector3& v) { v.z += z; }); }

void SetLocalScaleX(Transform* t, float x) { Scale(t, [&](Vector3& v) { v.x = x; }); }
void SetLocalScaleY(Transform* t, float y) { Scale(t, [&](Vector3& v) { v.y = y; }); }
void SetLocalScaleZ(Transform* t, float z) { Scale(t, [&](Vector3& v) { v.z = z; }); }
void SetLocalScaleXY(Transform* t, float x, float y) { Scale(t, [&](Vector3& v) { v.x = x, v.y = y; }); }
void AddToLocalScaleX(Transform* t, float x) { Scale(t, [&](Vector3& v) { v.x += x; }); }
void AddToLocalScaleY(Transform* t, float y) { Scale(t, [&](Vector3& v) { v.y += y; }); }
void AddToLocalScaleZ(Transform* t, float z) { Scale(t, [&](Vector3& v) { v.z += z; }); }

// Scale (2, 3, 4) with x = 6 gives the factor 3 and the result (6, 9, 4). The factor is stored
// first because v.x changes before v.y is multiplied. The old scale on the chosen axis is the
// divisor and must not be 0.
void SetLocalScaleXAndKeepAspect2D(Transform* t, float x) {
    Scale(t, [&](Vector3& v) {
        const float f = x / v.x;
        v.x *= f, v.y *= f;
    });
}
void SetLocalScaleYAndKeepAspect2D(Transform* t, float y) {
    Scale(t, [&](Vector3& v) {
        const float f = y / v.y;
        v.x *= f, v.y *= f;
    });
}
void SetLocalScaleXAndKeepAspect(Transform* t, float x) {
    // Here Z follows too: (2, 3, 4) with x = 6 becomes (6, 9, 12).
    Scale(t, [&](Vector3& v) { v *= x / v.x; });
}
void SetLocalScaleYAndKeepAspect(Transform* t, float y) {
    Scale(t, [&](Vector3& v) { v *= y / v.y; });
}
void SetLocalScaleZAndKeepAspect(Transform* t, float z) {
    Scale(t, [&](Vector3& v) { v *= z / v.z; });
}

void DestroyAllChildren(Transform* t) {
    // Counting upwards relies on destruction being deferred: the children keep their indices
    // during the loop. If they left the list at once, index 1 would skip a child.
    for (int i = 0; i < t->childCount(); ++i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

namespace {

// Parameters are taken by value because the coroutine outlives the call that creates it. The
// reference is tested again before each child, since the transform may be destroyed while the walk
// is suspended. The filter pointer must not be null, but the function it holds may be empty, which
// accepts everything.
Functional::Enumerator<Transform*> Walk(engine::Ref<Transform> ref, bool includeSelf,
                                        std::shared_ptr<const TransformFilter> filter) {
    Transform* t = ref.get();
    if (!t) co_return;
    if (includeSelf && (!*filter || (*filter)(t))) co_yield t;
    // The count is read again at every step: a tree changed during the walk is not read past its end.
    for (int i = 0; ref && i < t->childCount(); ++i) {
        // The flag is always true here, so leaving out the start affects only the root. Each level
        // runs its own nested walk and passes on what that yields, so a grandchild goes through
        // two outer walks.
        auto child = Walk(engine::Ref<Transform>(t->GetChild(i)), true, filter);
        while (child.MoveNext()) co_yield child.Current();
    }
}

}  // namespace

Functional::Seq<Transform*> IterateChildrenRecursively(Transform* t, bool includeSelf, TransformFilter filter) {
    // One shared filter serves all nested walks, so the function is not copied at each level.
    auto shared = std::make_shared<const TransformFilter>(std::move(filter));
    engine::Ref<Transform> ref(t);
    // The captures are copies, so the sequence can be used after this call returns; each
    // enumeration starts a new walk from the same root.
    return Functional::Seq<Transform*>::FromFactory([ref, includeSelf, shared] { return Walk(ref, includeSelf, shared); });
}

void SetLayerRecursively(Transform* t, int layer, TransformFilter filter) {
    // The layer is written while the walk is paused at that object, so a filter that reads layers
    // sees the new value on ancestors already visited.
    for (Transform* x : IterateChildrenRecursively(t, true, std::move(filter))) x->gameObject()->layer = layer;
}

}  // namespace tovrik::TransformExtensions
