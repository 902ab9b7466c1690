#pragma once
// The frame's draw list: every module that draws (cameras with their renderers, the user
// interface with its canvases) submits quads here during Renderer::Render(); the backend then
// draws them in key order. Coordinates are screen pixels, y up from the bottom-left corner.
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

// Two queues: everything seen through a camera (cameras in ascending depth, canvases drawn by
// a camera inside that camera's slot), then the screen-space overlay canvases.
enum class DrawQueue : int { Cameras = 0, Overlay = 1 };

// Quads draw in ascending key order; equal keys keep submission order.
struct DrawKey {
    DrawQueue queue = DrawQueue::Cameras;
    float order = 0;       // camera depth, or an overlay canvas's sortingOrder
    int group = 0;         // tie-break between cameras or canvases of equal order (their index)
    int sortingLayer = 0;  // inside one camera or canvas
    int sortingOrder = 0;

    bool operator<(const DrawKey& o) const;
    bool operator==(const DrawKey& o) const = default;
};

struct DrawQuad {
    // Null draws a solid colour. Textures must stay alive until Render() returns
    // (submitters run inside it, so anything they hold qualifies).
    const Texture* texture = nullptr;
    // Normalized texture coordinates, y up (0 = the texture's bottom row). A negative
    // width or height mirrors the picture.
    Rect uv{0, 0, 1, 1};
    // Texture coordinates per corner (normalized, y up) instead of `uv`.
    bool cornerUVs = false;
    Vector2 uvs[4];
    // Screen pixels, y up: bottom-left, top-left, top-right, bottom-right.
    Vector2 corners[4];
    Color color = Color::white();  // multiplies the texture, alpha included
    bool clipped = false;
    Rect clip;  // screen pixels, y up; used when `clipped`
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A fill of a screen rectangle, drawn before every quad of the same queue, order and group.
struct DrawClear {
    DrawKey key;
    Color color;
    Rect viewport;  // screen pixels, y up
};

class DrawList {
public:
    void Add(const DrawKey& key, const DrawQuad& quad);
    // Shorthand for an axis-aligned quad.
    void AddRect(const DrawKey& key, const Texture* texture, Rect screenRect, Rect uv, Color color);
    void AddClear(const DrawKey& key, Color color, Rect viewport);

    // Draw order: clears and quads interleaved by key.
    struct Item {
        DrawKey key;
        uint32_t sequence;
        bool isClear;
        uint32_t index;  // into quads() or clears()
    };
    const std::vector<Item>& Sorted();

    const std::vector<DrawQuad>& quads() const { return quads_; }
    const std::vector<DrawClear>& clears() const { return clears_; }
    size_t size() const { return quads_.size(); }
    void Clear();

private:
    std::vector<DrawQuad> quads_;
    std::vector<DrawClear> clears_;
    std::vector<Item> items_;
    bool sorted_ = true;
};

}  // namespace engine
