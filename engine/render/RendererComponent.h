#pragma once
// Base of the components that cameras draw (sprites, world-space text). Enabled renderers on
// active objects are listed; each camera draws those on the layers of its culling mask, sorted
// by (sortingLayer, sortingOrder, tree order).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;

// World to screen pixels (y up): through a camera, or unchanged (a screen-space overlay
// canvas, whose world units are pixels). The camera's place and view are read once, when the
// projection is made: thousands of sprites are projected through one camera each frame.
struct ScreenProjection {
    ScreenProjection() = default;
    ScreenProjection(const Camera* cam);
    const Camera* camera = nullptr;
    Vector2 operator()(const Vector3& world) const;
    // The screen point with the depth in front of the camera.
    Vector3 Point(const Vector3& world) const;

private:
    Quaternion toCamera_;
    Vector3 origin_;
    float halfWidth_ = 0, halfHeight_ = 0;
    Rect pixels_;
};

class RendererComponent : public Component {
public:
    ~RendererComponent() override;

    int sortingLayer = 0;  // an id: higher layers draw later
    int sortingOrder = 0;

    // World-space box of what it draws.
    virtual Bounds bounds() const = 0;
    // Seen by at least one camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    // Called when isVisible changes after a rendered frame.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Adds its quads, projected to the screen; `key` carries the slot and this renderer's sorting.
    virtual void Submit(const ScreenProjection& toScreen, DrawList& list, const DrawKey& key) = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Every listed renderer (enabled on an active object), in no particular order.
    static const std::vector<RendererComponent*>& All();
    // Bumped whenever a renderer joins or leaves the list.
    static uint64_t ListVersion();

protected:
    bool IsStepped() const override { return false; }

private:
    friend class Renderer;
    friend class RendererHost;
    void Unlist();
    size_t listIndex_ = 0;  // the place in All() while listed
    bool hosted_ = false;  // drawn by a RendererHost this frame, not by the cameras
    bool listed_ = false;
    bool visible_ = false;
    bool seenThisFrame_ = false;
};

}  // namespace engine
