#pragma once
// Draws the sprite and text renderers below it as part of its canvas: in its own place in
// the canvas's draw order, clipped by the masks above it and faded by its canvas groups.
// Sprites laid out in canvas units (the sheet music inside a scroll view) so mix with the
// user interface; no camera draws them meanwhile.
#include "engine/render/RendererHost.h"
#include "engine/ui/Graphic.h"

namespace engine {

class CanvasRenderers : public Graphic, public RendererHost {
public:
    CanvasRenderers() { raycastTarget = false; }

    GameObject* HostObject() const override { return gameObject(); }
    bool IsHosting() const override { return isActiveAndEnabled(); }

    // It has no quads of its own.
    void PopulateQuads(std::vector<UIQuad>&) const override {}
};

}  // namespace engine
