#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
void (*g_destroyHook)(uint64_t) = nullptr;

// Copies an SDL surface (top row first) into a texture (bottom row first).
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        Log::Error("Texture: cannot convert " + name + ": " + SDL_GetError());
        return nullptr;
    }
    auto tex = Texture::Create(s->w, s->h);
    tex->setName(std::move(name));
    std::vector<Color32> px(size_t(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(s->pitch) * (s->h - 1 - y);
        std::memcpy(&px[size_t(y) * s->w], row, size_t(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    tex->SetPixels(px);
    tex->Apply();
    return tex;
}
}  // namespace

Texture::Texture(int width, int height) : id_(g_nextTextureId++) { Reinitialize(width, height); }

Texture::~Texture() {
    if (g_destroyHook) g_destroyHook(id_);
}

void Texture::SetDestroyHook(void (*hook)(uint64_t)) { g_destroyHook = hook; }

void Texture::Reinitialize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * height_, Color32(0, 0, 0, 0));
    ++version_;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        Log::Error("Texture: cannot read " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return FromSurface(s, file.stem().string());
}

std::shared_ptr<Texture> Texture::LoadBytes(const void* data, size_t size, std::string name) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        Log::Error("Texture: no picture data" + (name.empty() ? std::string() : " for " + name));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Error("Texture: not a PNG or JPEG picture" + (name.empty() ? std::string() : " (" + name + ")") + ": " +
                   IMG_GetError());
        return nullptr;
    }
    return FromSurface(s, std::move(name));
}

bool Texture::SetPixels(const std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture.SetPixels: " + std::to_string(pixels.size()) + " pixels given for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    pixels_ = pixels;
    return true;
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = c;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * width_ + x];
}

void Texture::Apply() { ++version_; }

bool Texture::SwapPixels(std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_.swap(pixels);
    ++version_;
    return true;
}

}  // namespace engine
