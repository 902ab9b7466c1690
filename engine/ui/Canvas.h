#pragma once
// A canvas: the root of a user-interface tree. Screen-space canvases size their rectangle to
// the screen (divided by the scale factor) and are drawn over everything (overlay) or inside
// a camera's slot (camera). Graphics below a canvas are drawn in tree order.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class DrawList;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    // A nested canvas with its own sorting is drawn and hit-tested as a unit of its own.
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100.0f;

    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas that sorts this one: itself when root or overriding, else its parent's.
    const Canvas* sortingCanvas() const;
    // The camera the canvas is seen through; null for overlay (and a camera canvas with none).
    Camera* eventCamera() const;
    Rect pixelRect() const;

    // Active graphics drawn by this canvas (its nested canvases without their own sorting
    // included), back to front. Cached until the tree or a graphic changes.
    const std::vector<Graphic*>& GraphicsInOrder();

    // Screen-space canvases: size and place the root rectangle for the current screen.
    void UpdateRootPlacement();

    // Every enabled canvas.
    static std::vector<Canvas*> All();
    // Bumped when a graphic is enabled, disabled or destroyed (with HierarchyVersion, the cache key).
    static void MarkGraphicsChanged() { ++graphicsVersion_; }
    static uint64_t graphicsVersion() { return graphicsVersion_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Collect(GameObject* go, bool isSelf);
    float scaleFactor_ = 1.0f;
    std::vector<Graphic*> ordered_;
    uint64_t cachedHierarchy_ = ~0ull, cachedGraphics_ = ~0ull;
    static inline uint64_t graphicsVersion_ = 0;
};

// Scales a canvas for the screen: by a constant factor, or to fit a reference resolution.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: width, 1: height, in between: logarithmic blend
    float referencePixelsPerUnit = 100.0f;

    // The factor for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    void Apply();

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace engine
