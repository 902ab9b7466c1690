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
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
        : renderer_(renderer), window_(window), surface_(surface) {}
    ~SdlRenderBackend() override {
        for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    const char* Name() const override { return surface_ ? "software" : "sdl"; }
    int Width() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }
    int Height() const override {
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
                Flush();
                const DrawClear& c = clears[item.index];
                SetClip(false, {});
                Color32 col(c.color);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
                SDL_Rect r = ToSdl(c.viewport);
                SDL_RenderFillRect(renderer_, &r);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                continue;
            }
            const DrawQuad& q = quads[item.index];
            SDL_Texture* tex = q.texture ? Upload(*q.texture) : nullptr;
            if (q.texture && !tex) continue;
            if (tex != batchTexture_ || q.clipped != clipped_ || (q.clipped && !(q.clip == clip_))) {
                Flush();
                batchTexture_ = tex;
                SetClip(q.clipped, q.clip);
            }
            Append(q);
        }
        Flush();
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipped_ = false;
        if (surface_) {
            SDL_RenderFlush(renderer_);
        } else {
            SDL_RenderPresent(renderer_);
        }
        drawn_ = true;
    }

    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) override {
        if (!surface_ || !drawn_) return false;
        width = surface_->w;
        height = surface_->h;
        out.resize(size_t(width) * height);
        SDL_LockSurface(surface_);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(surface_->pitch) * (height - 1 - y);
            std::memcpy(&out[size_t(y) * width], row, size_t(width) * 4);
        }
        SDL_UnlockSurface(surface_);
        return true;
    }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    SDL_Rect ToSdl(const Rect& r) const {
        int x0 = int(std::floor(r.xMin() + 0.5f)), x1 = int(std::floor(r.xMax() + 0.5f));
        int y0 = int(std::floor(r.yMin() + 0.5f)), y1 = int(std::floor(r.yMax() + 0.5f));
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
        if (c.w <= 0 || c.h <= 0) c = {0, 0, 0, 0};
        SDL_RenderSetClipRect(renderer_, &c);
    }

    SDL_Texture* Upload(const Texture& t) {
        if (t.width() <= 0 || t.height() <= 0) return nullptr;
        Cached& c = textures_[t.id()];
        if (c.texture && c.version == t.version()) return c.texture;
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

    // SDL's software renderer reads past its buffers when one textured triangle covers about a
    // million pixels (a full-screen picture at 2340x1080): large quads go in pieces.
    static constexpr float kMaxPieceWidth = 1024, kMaxPieceHeight = 512;

    void Append(const DrawQuad& q) {
        Color32 col(q.color);
        SDL_Color sc{col.r, col.g, col.b, col.a};
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.width;
        float v0 = 1.0f - q.uv.y, v1 = 1.0f - (q.uv.y + q.uv.height);  // bottom, top in SDL's y-down space
        float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
        for (const Vector2& c : q.corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        const int nx = std::clamp(int(std::ceil((x1 - x0) / kMaxPieceWidth)), 1, 16);
        const int ny = std::clamp(int(std::ceil((y1 - y0) / kMaxPieceHeight)), 1, 16);
        // A point of the quad at (s, t): s along bottom-left to bottom-right, t up to the top.
        auto at = [&](float s, float t) {
            Vector2 bottom = q.corners[0] + (q.corners[3] - q.corners[0]) * s;
            Vector2 top = q.corners[1] + (q.corners[2] - q.corners[1]) * s;
            SDL_Vertex v;
            Vector2 p = bottom + (top - bottom) * t;
            v.position = {p.x, float(height_) - p.y};
            v.color = sc;
            v.tex_coord = {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t};
            return v;
        };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float s0 = float(i) / float(nx), s1 = float(i + 1) / float(nx);
                const float t0 = float(j) / float(ny), t1 = float(j + 1) / float(ny);
                int base = int(vertices_.size());
                vertices_.push_back(at(s0, t0));
                vertices_.push_back(at(s0, t1));
                vertices_.push_back(at(s1, t1));
                vertices_.push_back(at(s1, t0));
                const int idx[6] = {0, 1, 2, 0, 2, 3};
                for (int k : idx) indices_.push_back(base + k);
            }
    }

    void Flush() {
        if (!vertices_.empty()) {
            SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                               int(indices_.size()));
        }
        vertices_.clear();
        indices_.clear();
    }

    SDL_Renderer* renderer_;
    [[maybe_unused]] SDL_Window* window_;
    SDL_Surface* surface_;
    int height_ = 0;
    std::unordered_map<uint64_t, Cached> textures_;
    std::vector<Color32> flipped_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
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
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlRenderBackend>(r, window, nullptr);
}

std::unique_ptr<RenderBackend> CreateSoftwareRenderBackend(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(std::string("Renderer: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::Error(std::string("Renderer: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SdlRenderBackend>(r, nullptr, s);
}

}  // namespace engine
