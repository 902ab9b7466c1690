/*
 * Turns a sorted draw list into SDL geometry, on a window or on a memory surface. Draw appends
 * quads to one batch, and Flush sends it when the texture or clip changes, before a clear and at
 * the end, so the list's order is kept. Upload holds one SDL texture per texture id and refills it
 * when the version differs. On a surface, Append splits quads into tiles and ClipToPicture trims
 * them; on a window they go through whole. The list counts y upward and SDL downward, so positions
 * are turned over on the way.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Draws the list through an SDL_Renderer: one on a window, or a software one on a surface.
class SdlRenderBackend final : public RenderBackend {
public:
    // Takes over the renderer and the surface, while the window stays with the caller. A non-null
    // surface selects the software path throughout the class.
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface, int width = 0, int height = 0)
        : renderer_(renderer), window_(window), surface_(surface), logicalWidth_(width), logicalHeight_(height) {}
    ~SdlRenderBackend() override {
        // Textures belong to the renderer and the renderer draws on the surface, hence this order
        // of release.
        for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    const char* Name() const override { return surface_ ? "software" : "sdl"; }
    int Width() const override {
        if (surface_) return logicalWidth_;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }
    int Height() const override {
        if (surface_) return logicalHeight_;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return h;
    }

    void ForgetTexture(uint64_t id) override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }

    void Draw(DrawList& list) override {
        // Has to be set before any quad or clip: ToSdl and Append subtract from it to turn y over.
        height_ = Height();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Untextured quads blend by the draw mode; textured ones by their texture's.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        const auto& quads = list.quads();
        const auto& clears = list.clears();
        for (const auto& item : list.Sorted()) {
            if (item.isClear) {
                // The waiting quads sort before this clear; sent later, they would end up on top
                // of it.
                Flush();
                const DrawClear& c = clears[item.index];
                SetClip(false, {});
                Color32 col(c.color);
                // Without blending, the clear's color and alpha replace what is there instead of
                // mixing with it.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
                SDL_Rect r = ToSdl(c.viewport);
                SDL_RenderFillRect(renderer_, &r);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                continue;
            }
            const DrawQuad& q = quads[item.index];
            SDL_Texture* tex = q.texture ? Upload(*q.texture) : nullptr;
            // Drawn without its texture, the quad would show as a plain colored shape, so it is
            // left out.
            if (q.texture && !tex) continue;
            // The rectangles are compared only for clipped quads, as an unclipped one does not use
            // its own. Flush comes before the new texture and clip are set because the waiting
            // vertices belong to the old ones.
            if (tex != batchTexture_ || q.clipped != clipped_ || (q.clipped && !(q.clip == clip_))) {
                Flush();
                batchTexture_ = tex;
                SetClip(q.clipped, q.clip);
            }
            Append(q);
        }
        Flush();
        SDL_RenderSetClipRect(renderer_, nullptr);
        // SDL's clip was lifted directly, so the record is brought in line for the next frame.
        clipped_ = false;
        // A surface has nothing to present; the flush makes SDL carry out its queued commands, so
        // that ReadPixels finds the finished picture.
        if (surface_) {
            SDL_RenderFlush(renderer_);
        } else {
            SDL_RenderPresent(renderer_);
        }
        drawn_ = true;
    }

    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) override {
        // Pixels exist only for a surface, and only after a first Draw. Otherwise the output
        // arguments stay untouched.
        if (!surface_ || !drawn_) return false;
        width = logicalWidth_;
        height = logicalHeight_;
        out.resize(size_t(width) * height);
        SDL_LockSurface(surface_);
        for (int y = 0; y < height; ++y) {
            // Counting back from the picture's height, not the surface's, and copying only width
            // pixels leaves the margin out.
            const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(surface_->pitch) * (height - 1 - y);
            std::memcpy(&out[size_t(y) * width], row, size_t(width) * 4);
        }
        SDL_UnlockSurface(surface_);
        return true;
    }

private:
    // What was last uploaded for one texture id; version and size tell Upload whether it still
    // fits.
    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    SDL_Rect ToSdl(const Rect& r) const {
        // Both edges are rounded, not position and size, so rectangles that share an edge meet
        // without gap or overlap: 0.4 to 10.6 becomes 0 to 11.
        int x0 = int(std::floor(r.xMin() + 0.5f)), x1 = int(std::floor(r.xMax() + 0.5f));
        int y0 = int(std::floor(r.yMin() + 0.5f)), y1 = int(std::floor(r.yMax() + 0.5f));
        // In a picture 100 high, y from 10 to 30 starts at 100 - 30 = 70 in SDL.
        return {x0, height_ - y1, x1 - x0, y1 - y0};
    }

    void SetClip(bool on, const Rect& r) {
        clipped_ = on;
        clip_ = r;
        if (!on) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        SDL_Rect c = ToSdl(r);
        // A clip without area becomes an empty rectangle, not null, which would turn clipping off.
        if (c.w <= 0 || c.h <= 0) c = {0, 0, 0, 0};
        SDL_RenderSetClipRect(renderer_, &c);
    }

    SDL_Texture* Upload(const Texture& t) {
        if (t.width() <= 0 || t.height() <= 0) return nullptr;
        // Adds an empty entry for a new id. It is erased again if SDL cannot make the texture, so
        // the next Draw tries anew.
        Cached& c = textures_[t.id()];
        if (c.texture && c.version == t.version()) return c.texture;
        // An SDL texture cannot change its size, so a resized one is made again; otherwise the old
        // one is refilled.
        if (c.texture && (c.width != t.width() || c.height != t.height())) {
            SDL_DestroyTexture(c.texture);
            c.texture = nullptr;
        }
        if (!c.texture) {
            c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
            if (!c.texture) {
                Log::Error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
                textures_.erase(t.id());
                return nullptr;
            }
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            c.width = t.width();
            c.height = t.height();
        }
        SDL_SetTextureScaleMode(c.texture, t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // Textures hold the bottom row first; SDL wants the top row first.
        const auto& px = t.appliedPixels();
        flipped_.resize(px.size());
        for (int y = 0; y < t.height(); ++y)
            std::memcpy(&flipped_[size_t(t.height() - 1 - y) * t.width()], &px[size_t(y) * t.width()],
                        size_t(t.width()) * 4);
        SDL_UpdateTexture(c.texture, nullptr, flipped_.data(), t.width() * 4);
        c.version = t.version();
        return c.texture;
    }

    struct Corner {
        float x, y, u, v;
    };
    // A quad cut by four edges has at most eight corners.
    static constexpr int kMaxCorners = 8;
    static constexpr float kTile = 256;  // pixels
    static constexpr int kMaxTiles = 64;

    void Append(const DrawQuad& q) {
        Color32 col(q.color);
        SDL_Color sc{col.r, col.g, col.b, col.a};
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.width;
        float v0 = 1.0f - q.uv.y, v1 = 1.0f - (q.uv.y + q.uv.height);  // bottom, top in SDL's y-down space
        // In the order of the quad's corners: bottom left, top left, top right, bottom right.
        const float uvs[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        Corner quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i] = {q.corners[i].x, float(height_) - q.corners[i].y, uvs[i][0], uvs[i][1]};
            if (q.cornerUVs) quad[i].u = q.uvs[i].x, quad[i].v = 1.0f - q.uvs[i].y;
        }
        if (!surface_) {
            AppendPolygon(quad, 4, sc);
            return;
        }
        // SDL's software triangle filler goes wrong for large triangles and for triangles that
        // reach past its surface (it reads and writes outside them): there a quad is drawn as
        // tiles, each cut to the picture, and the surface keeps a margin beyond the picture.
        auto length = [](const Corner& a, const Corner& b) { return std::hypot(b.x - a.x, b.y - a.y); };
        // A side of 600 pixels gives ceil(600 / 256) = 3 tiles of 200. Past 64 * 256 = 16384
        // pixels the count stays at 64 and the tiles grow instead.
        const int across = std::clamp(int(std::ceil(length(quad[0], quad[3]) / kTile)), 1, kMaxTiles);
        const int up = std::clamp(int(std::ceil(length(quad[0], quad[1]) / kTile)), 1, kMaxTiles);
        // Bilinear over the quad: exact for the parallelograms every transform makes.
        auto at = [&](float s, float t) {
            auto mix = [&](float a0, float a1, float a2, float a3) {
                // The four weights add up to 1, and each is 1 at its own corner: s = 0, t = 1
                // gives a1.
                return (1 - s) * (1 - t) * a0 + (1 - s) * t * a1 + s * t * a2 + s * (1 - t) * a3;
            };
            return Corner{mix(quad[0].x, quad[1].x, quad[2].x, quad[3].x), mix(quad[0].y, quad[1].y, quad[2].y, quad[3].y),
                          mix(quad[0].u, quad[1].u, quad[2].u, quad[3].u), mix(quad[0].v, quad[1].v, quad[2].v, quad[3].v)};
        };
        // SDL cuts positions to whole pixels: tiles of an upright quad meet on whole pixels, or
        // the row or column where two met between pixels would stay unfilled.
        const bool upright = quad[0].x == quad[1].x && quad[2].x == quad[3].x && quad[0].y == quad[3].y &&
                             quad[1].y == quad[2].y;
        // Where tile i of n begins, as a fraction of the side from a to b, moved to land on a
        // whole pixel. From 0 to 301 in 2 tiles, 150.5 rounds to 151 and gives 151 / 301. The
        // outer ends stay exactly 0 and 1, and a side without length is not divided by.
        auto joint = [upright](int i, int n, float a, float b) {
            if (i == 0 || i == n || !upright || a == b) return float(i) / float(n);
            return (std::round(a + (b - a) * float(i) / float(n)) - a) / (b - a);
        };
        // Going through a fraction and back can miss the whole pixel slightly, so inner edges are
        // rounded once more and neighbours share the same value. Outer edges stay where the quad
        // put them.
        auto whole = [upright](float& v, bool inner) {
            if (upright && inner) v = std::round(v);
        };
        for (int i = 0; i < across; ++i)
            for (int j = 0; j < up; ++j) {
                const float s0 = joint(i, across, quad[0].x, quad[3].x), s1 = joint(i + 1, across, quad[0].x, quad[3].x);
                const float t0 = joint(j, up, quad[0].y, quad[1].y), t1 = joint(j + 1, up, quad[0].y, quad[1].y);
                Corner tile[kMaxCorners] = {at(s0, t0), at(s0, t1), at(s1, t1), at(s1, t0)};
                for (int k : {0, 1}) whole(tile[k].x, i > 0);
                for (int k : {2, 3}) whole(tile[k].x, i + 1 < across);
                for (int k : {0, 3}) whole(tile[k].y, j > 0);
                for (int k : {1, 2}) whole(tile[k].y, j + 1 < up);
                // A tile wholly beyond one edge comes back with no corners, and AppendPolygon
                // drops it.
                const int n = ClipToPicture(tile, 4);
                // The fan's middle on a whole pixel too, its texture point where it lands: SDL
                // would cut it to a whole pixel and map the picture a pixel off around it.
                Corner middle{0, 0, 0, 0};
                const Corner* fanMiddle = nullptr;
                // The fractions below divide by the quad's width and height, so neither may be
                // zero.
                if (upright && n >= 3 && quad[0].x != quad[3].x && quad[0].y != quad[1].y) {
                    float mx = 0, my = 0, x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
                    for (int k = 0; k < n; ++k) {
                        mx += tile[k].x / float(n), my += tile[k].y / float(n);
                        x0 = std::min(x0, tile[k].x), x1 = std::max(x1, tile[k].x);
                        y0 = std::min(y0, tile[k].y), y1 = std::max(y1, tile[k].y);
                    }
                    // Rounded only while it stays strictly inside the tile: between x 10 and 11,
                    // the middle 10.5 would round to 11, onto the edge, and flatten a triangle, so
                    // it stays.
                    if (std::round(mx) > x0 && std::round(mx) < x1) mx = std::round(mx);
                    if (std::round(my) > y0 && std::round(my) < y1) my = std::round(my);
                    middle = at((mx - quad[0].x) / (quad[3].x - quad[0].x), (my - quad[0].y) / (quad[1].y - quad[0].y));
                    middle.x = mx, middle.y = my;
                    fanMiddle = &middle;
                }
                // With a single tile the flag is false and fanMiddle goes unused.
                AppendPolygon(tile, n, sc, across * up > 1, fanMiddle);
            }
    }

    // Adds a convex polygon to the batch: n - 2 triangles from its first corner or, when tiled, n
    // triangles around a middle point.
    void AppendPolygon(const Corner* polygon, int n, SDL_Color colour, bool tiled = false,
                       const Corner* fanMiddle = nullptr) {
        if (n < 3) return;
        // Indices count from the start of the batch, so they are shifted by the vertices already
        // waiting.
        const int base = int(vertices_.size());
        auto add = [&](const Corner& c) {
            SDL_Vertex v;
            v.position = {c.x, c.y};
            v.color = colour;
            v.tex_coord = {c.u, c.v};
            vertices_.push_back(v);
        };
        for (int i = 0; i < n; ++i) add(polygon[i]);
        if (!tiled) {
            // Four corners give the triangles 0, 1, 2 and 0, 2, 3, each shifted by base.
            for (int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
            return;
        }
        // A tile as a fan around its middle: SDL draws two triangles that make a rectangle as a
        // rectangle, blended a shade apart from triangles, which showed as seams between tiles.
        Corner middle{0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            middle.x += polygon[i].x / float(n), middle.y += polygon[i].y / float(n);
            middle.u += polygon[i].u / float(n), middle.v += polygon[i].v / float(n);
        }
        // Has to follow the corners directly, as the indices below expect it at base + n. The
        // modulo closes the fan from the last corner to the first.
        add(fanMiddle ? *fanMiddle : middle);
        for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {base + n, base + i, base + (i + 1) % n});
    }

    // Sutherland-Hodgman against the picture's rectangle; the texture coordinates follow. The
    // right and bottom cuts lie one pixel into the surface's margin: SDL's filler leaves out
    // the pixels along a triangle's right and bottom edges, so a cut on the picture's own
    // edge would leave its last row and column unfilled.
    int ClipToPicture(Corner* polygon, int n) const {
        // A picture 100 wide, on its surface of 102, is cut at 101.
        const float w = float(logicalWidth_ + 1), h = float(logicalHeight_ + 1);
        bool inside = true;
        for (int i = 0; i < n; ++i)
            if (polygon[i].x < 0 || polygon[i].x > w || polygon[i].y < 0 || polygon[i].y > h) inside = false;
        if (inside) return n;
        // Cuts by one edge and writes the result back to polygon and n, so each call works on what
        // the one before left. distance is zero or more on the side that is kept.
        auto clip = [&](auto distance) {
            Corner out[kMaxCorners];
            int m = 0;
            for (int i = 0; i < n && m < kMaxCorners; ++i) {
                const Corner& a = polygon[i];
                const Corner& b = polygon[(i + 1) % n];
                const float da = distance(a), db = distance(b);
                if (da >= 0) out[m++] = a;
                if ((da >= 0) != (db >= 0) && m < kMaxCorners) {
                    // The share of the way from a to b at which the edge is crossed: da = 30 and
                    // db = -10 give 30 / 40 = 0.75. The divisor is not zero, as only one of the
                    // two is negative.
                    const float t = da / (da - db);
                    out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t,
                                a.v + (b.v - a.v) * t};
                }
            }
            std::copy(out, out + m, polygon);
            n = m;
        };
        clip([](const Corner& c) { return c.x; });
        clip([w](const Corner& c) { return w - c.x; });
        clip([](const Corner& c) { return c.y; });
        clip([h](const Corner& c) { return h - c.y; });
        return n;
    }

    void Flush() {
        if (!vertices_.empty()) {
            SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                               int(indices_.size()));
        }
        // Clearing keeps the capacity, so later batches reuse the memory.
        vertices_.clear();
        indices_.clear();
    }

    SDL_Renderer* renderer_;
    [[maybe_unused]] SDL_Window* window_;
    SDL_Surface* surface_;
    int logicalWidth_ = 0, logicalHeight_ = 0;  // the picture; the surface has a margin beyond it
    int height_ = 0;
    std::unordered_map<uint64_t, Cached> textures_;
    std::vector<Color32> flipped_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // The texture the waiting vertices are drawn with, null for untextured quads; textures_ owns
    // it.
    SDL_Texture* batchTexture_ = nullptr;
    bool clipped_ = false;
    Rect clip_;
    bool drawn_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateSdlRenderBackend(void* sdlWindow, std::string& error) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        error = "no window";
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The second try accepts SDL's software renderer on the same window; error is set only if both
    // fail.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlRenderBackend>(r, window, nullptr);
}

std::unique_ptr<RenderBackend> CreateSoftwareRenderBackend(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    constexpr int kMargin = 2;
    // ClipToPicture lets geometry reach one pixel past the picture, which the margin of two takes
    // in.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width + kMargin, height + kMargin, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(std::string("Renderer: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::Error(std::string("Renderer: no software renderer: ") + SDL_GetError());
        // No backend owns the surface yet, so it is released here.
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SdlRenderBackend>(r, nullptr, s, width, height);
}

}  // namespace engine
