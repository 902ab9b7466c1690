#pragma once
// Per-axis writes of a transform's vectors and walks over its children. Each write reads the
// vector once and writes it once, also when the value is unchanged.
#include <functional>

#include "engine/core/Transform.h"
#include "util/functional/Seq.h"

namespace tovrik::TransformExtensions {

using engine::Transform;
using TransformFilter = std::function<bool(Transform*)>;

void SetLocalPositionX(Transform* t, float x);
void SetLocalPositionY(Transform* t, float y);
void SetLocalPositionZ(Transform* t, float z);
void SetLocalPositionXY(Transform* t, float x, float y);
void AddToLocalPositionX(Transform* t, float x);
void AddToLocalPositionY(Transform* t, float y);
void AddToLocalPositionZ(Transform* t, float z);

void SetPositionX(Transform* t, float x);
void SetPositionY(Transform* t, float y);
void SetPositionZ(Transform* t, float z);
void SetPositionXY(Transform* t, float x, float y);
void AddToPositionX(Transform* t, float x);
void AddToPositionY(Transform* t, float y);
void AddToPositionZ(Transform* t, float z);

void SetLocalScaleX(Transform* t, float x);
void SetLocalScaleY(Transform* t, float y);
void SetLocalScaleZ(Transform* t, float z);
void SetLocalScaleXY(Transform* t, float x, float y);
void AddToLocalScaleX(Transform* t, float x);
void AddToLocalScaleY(Transform* t, float y);
void AddToLocalScaleZ(Transform* t, float z);

// factor = value / that axis's old scale; X and Y are multiplied by it, Z kept.
void SetLocalScaleXAndKeepAspect2D(Transform* t, float x);
void SetLocalScaleYAndKeepAspect2D(Transform* t, float y);
// factor = value / that axis's old scale; all three are multiplied by it.
void SetLocalScaleXAndKeepAspect(Transform* t, float x);
void SetLocalScaleYAndKeepAspect(Transform* t, float y);
void SetLocalScaleZAndKeepAspect(Transform* t, float z);

// Requests the destruction of every child's object; destruction happens after the current
// step, so every child present at the call goes.
void DestroyAllChildren(Transform* t);

// Depth-first pre-order: t itself (when includeSelf and the filter accepts it), then the same
// walk over each child with includeSelf set. The filter only decides what is yielded: the
// children of a refused transform are still walked. Lazy; re-enumerable.
Functional::Seq<Transform*> IterateChildrenRecursively(Transform* t, bool includeSelf = true,
                                                       TransformFilter filter = {});

// The layer of every object IterateChildrenRecursively(t, true, filter) yields.
void SetLayerRecursively(Transform* t, int layer, TransformFilter filter = {});

}  // namespace tovrik::TransformExtensions
