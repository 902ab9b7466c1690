#pragma once
// Masks: graphics below are clipped to the mask's rectangle and hits outside it are refused.
// Mask (the stencil mask of other engines) clips to its rectangle too, and can hide its own
// graphic.
#include "engine/core/Component.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class RectMask2D : public Component, public ICanvasRaycastFilter, public IClipper {
public:
    Vector4 padding;  // left, bottom, right, top, shrinking the rectangle
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
    Rect ClipScreenRect(const Camera* eventCamera) const override;

protected:
    bool IsStepped() const override { return false; }
};

class Mask : public Component, public ICanvasRaycastFilter, public IClipper {
public:
    bool showMaskGraphic = true;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
    Rect ClipScreenRect(const Camera* eventCamera) const override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace engine
