#pragma once
// A drawable user-interface element: a colour, quads in its rectangle, and whether it takes
// raycasts. Its drawn colour is colour × the cross-fade tint × the canvas groups' alpha.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;
class Canvas;
class Texture;

// One quad in the graphic's local space: bottom-left, top-left, top-right, bottom-right.
// A triangle repeats its last corner.
struct UIQuad {
    Vector2 corners[4];
    Rect uv{0, 0, 1, 1};
    // Texture coordinates per corner instead of `uv` (a radial fill's pieces).
    bool cornerUVs = false;
    Vector2 uvs[4];
    // Moved to whole screen pixels when drawn (glyphs drawn at their own size stay crisp).
    bool pixelSnap = false;
    Color color = Color::white();
    const Texture* texture = nullptr;
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    virtual void setColor(Color c) { color_ = c; }
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this object.
    Canvas* canvas() const;
    // Draw order inside its canvas, -1 when not drawn.
    int depth() const { return depth_; }

    // Hit test after the rectangle test: the raycast filters up the hierarchy (canvas
    // groups, masks) must all accept the point.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The tint fades toward the target over `duration` seconds (unscaled with ignoreTimeScale).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    void SetTint(Color c);

    // Quads in local space, before tint and group alpha.
    virtual void PopulateQuads(std::vector<UIQuad>& out) const;
    // The same, for drawing at `pixelsPerUnit` screen pixels per local unit (text picks its
    // glyphs for that size).
    virtual void PopulateQuadsAt(std::vector<UIQuad>& out, float pixelsPerUnit) const { PopulateQuads(out); }
    void SetLayoutDirty();
    void SetAllDirty() { SetLayoutDirty(); }

    // Frame step: advance every running cross-fade.
    static void UpdateCrossFades(float unscaledDelta, float scaledDelta);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }
    // The rectangle's four corners as one quad covering `uv`.
    static UIQuad RectQuad(Rect r, Rect uv, Color c, const Texture* t);

private:
    friend class Canvas;
    Color color_ = Color::white();
    Color tint_ = Color::white();
    int depth_ = -1;
    struct Fade {
        bool active = false;
        Color from, to;
        float elapsed = 0, duration = 0;
        bool ignoreTimeScale = true;
    } fade_;
};

}  // namespace engine
