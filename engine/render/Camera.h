#pragma once
// Orthographic cameras. Each draws, in ascending depth, the renderers on the layers of its
// culling mask into its viewport. Screen points are pixels, y up from the bottom-left.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera : public Component {
public:
    ~Camera() override;

    float orthographicSize = 5.0f;  // half the view's height in world units
    bool orthographic = true;       // only orthographic projection is drawn
    float depth = 0;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = -1;               // bit n draws GameObject::layer n
    Rect rect{0, 0, 1, 1};              // viewport, normalized to the screen
    float nearClipPlane = 0.3f, farClipPlane = 1000.0f;

    // Screen size comes from Screen (the backend keeps it in step with the window).
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // z of a screen point is the distance in front of the camera; the returned z likewise.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // World-space rectangle the camera sees (ignoring rotation).
    Rect WorldViewRect() const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in ascending depth (equal depths: creation order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Draw slot of this camera for the current frame (canvases drawn by a camera use it).
    DrawKey BaseDrawKey() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    friend class Renderer;
    int serial_ = 0;
    int slot_ = 0;
};

}  // namespace engine
