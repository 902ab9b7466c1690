/*
 * Loads PNG and JPEG pictures through SDL_image and keeps their pixels in memory. LoadFile hands
 * the bytes to LoadBytes, which checks the declared size before decoding and the real size after
 * it; FromSurface then converts the format and turns the rows over. SetPixels and SetPixel leave
 * the version alone, so whoever compares versions sees their changes only after Apply, while
 * SwapPixels and Reinitialize step it themselves.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Atomic, so textures made on several threads get distinct ids. An id is not handed out again, so
// a cache keyed by it does not mistake a new texture for a destroyed one.
std::atomic<uint64_t> g_nextTextureId{1};
// One hook for all textures: setting another replaces it, and null turns it off.
void (*g_destroyHook)(uint64_t) = nullptr;

// Copies an SDL surface (top row first) into a texture (bottom row first).
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name) {
    // Takes over the loaded surface, which is freed whether or not the conversion works. RGBA32
    // means the bytes R, G, B, A in memory order on any platform, which the row copy below relies
    // on.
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
        // Surface rows lie pitch bytes apart, which can exceed width * 4, so each is copied by
        // itself. With height 3, texture row 0 reads surface row 2.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(s->pitch) * (s->h - 1 - y);
        std::memcpy(&px[size_t(y) * s->w], row, size_t(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    tex->SetPixels(px);
    tex->Apply();
    return tex;
}
enum class PictureKind { Unknown, Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    uint32_t width = 0, height = 0;
};

// The casts come before the shifts so that a first byte of 0x80 or more does not run into the sign
// bit of an int.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The size a PNG or JPEG declares, read from its header alone; width 0 when it declares none.
PictureHeader ReadHeader(const uint8_t* d, size_t n) {
    PictureHeader h;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) {
        h.kind = PictureKind::Png;
        // The first chunk's type follows the 8 signature bytes and a 4-byte length. A file that
        // ends before byte 24 keeps size 0, which LoadBytes refuses.
        if (n >= 24 && std::memcmp(d + 12, "IHDR", 4) == 0) {
            h.width = Big32(d + 16);
            h.height = Big32(d + 20);
        }
        return h;
    }
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
        h.kind = PictureKind::Jpeg;
        // Walk the segments up to the first frame header (SOF0-SOF15 but DHT, JPG and DAC).
        size_t i = 2;
        while (i + 4 <= n) {
            if (d[i] != 0xFF) break;
            uint8_t marker = d[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            // These markers stand alone, with no length field to read.
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                i += 2;
                continue;
            }
            uint16_t length = Big16(d + i + 2);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                // Marker, length and one byte of precision come before the height and width. The
                // size is taken only if all nine bytes are present.
                if (i + 9 <= n) {
                    h.height = Big16(d + i + 5);
                    h.width = Big16(d + i + 7);
                }
                return h;
            }
            // The length counts its own two bytes, so a smaller value is malformed and ends the
            // walk.
            if (length < 2) break;
            // At i = 2, a length of 16 leads to the next marker at i = 20.
            i += 2 + length;
        }
    }
    return h;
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
    // Widened before multiplying, so large sides do not overflow an int.
    pixels_.assign(size_t(width_) * height_, Color32(0, 0, 0, 0));
    ++version_;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) bytes.clear();
    // An empty file ends here just like one that did not open.
    if (bytes.empty()) {
        Log::Error("Texture: cannot read " + file.string());
        return nullptr;
    }
    return LoadBytes(bytes.data(), bytes.size(), file.stem().string());
}

std::shared_ptr<Texture> Texture::LoadBytes(const void* data, size_t size, std::string name) {
    const std::string what = name.empty() ? std::string() : " (" + name + ")";
    // SDL's memory stream takes its size as an int, so the limit has to be checked before the cast
    // below.
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        Log::Error("Texture: no picture data" + what);
        return nullptr;
    }
    const PictureHeader header = ReadHeader(static_cast<const uint8_t*>(data), size);
    if (header.kind == PictureKind::Unknown) {
        Log::Error("Texture: not a PNG or JPEG picture" + what);
        return nullptr;
    }
    // A zero side also covers headers that ended before giving a size.
    if (header.width == 0 || header.height == 0 || header.width > uint32_t(kMaxSide) ||
        header.height > uint32_t(kMaxSide)) {
        Log::Error("Texture: the picture" + what + " declares " + std::to_string(header.width) + "x" +
                   std::to_string(header.height) + " pixels; at most " + std::to_string(kMaxSide) +
                   " on a side are read");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* s = nullptr;
    // These loaders leave the stream open, so it is closed separately. It reads straight from
    // data, which has to stay valid until then.
    if (rw) s = header.kind == PictureKind::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    if (rw) SDL_RWclose(rw);
    if (!s) {
        Log::Error("Texture: the picture" + what + " cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    // The header may lie about the size; the decoder's is the one that counts.
    if (s->w > kMaxSide || s->h > kMaxSide) {
        SDL_FreeSurface(s);
        Log::Error("Texture: the picture" + what + " is larger than its header says");
        return nullptr;
    }
    return FromSurface(s, std::move(name));
}

bool Texture::SetPixels(const std::vector<Color32>& pixels) {
    // Only the count is compared: 16 pixels laid out as 2 x 8 pass for a 4 x 4 texture.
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
    // An empty texture has no pixel to return, and clamp would get an upper bound of -1, below its
    // lower one.
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * width_ + x];
}

void Texture::Apply() { ++version_; }

bool Texture::SwapPixels(std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) return false;
    // The caller gets the old buffer and can fill it with the next picture, so two buffers can
    // alternate without allocating.
    pixels_.swap(pixels);
    ++version_;
    return true;
}

}  // namespace engine
