#pragma once
// Pictures in memory: loaded from PNG or JPEG, or generated from pixels. Pixels are stored
// bottom row first (row 0 is the bottom of the picture), as texture coordinates are y up.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture : public Object {
public:
    // Transparent black pixels.
    Texture(int width, int height);
    ~Texture() override;

    static std::shared_ptr<Texture> Create(int width, int height) { return std::make_shared<Texture>(width, height); }
    // PNG or JPEG file; null (and an error logged) when unreadable.
    // Pictures are PNG or JPEG; one whose header declares more than kMaxSide pixels on a side is
    // refused before it is decoded (a small file can declare gigabytes).
    static constexpr int kMaxSide = 4096;
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // PNG or JPEG bytes (downloads); null (and an error logged) when not a picture.
    static std::shared_ptr<Texture> LoadBytes(const void* data, size_t size, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }

    // `pixels` bottom row first, width × height of them; a wrong count is refused with an error.
    bool SetPixels(const std::vector<Color32>& pixels);
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;  // clamped to the edges
    const std::vector<Color32>& GetPixels() const { return pixels_; }
    // Makes the changed pixels visible to the renderer.
    void Apply();
    // Takes `pixels` (bottom row first, width × height of them) and hands back the old ones,
    // without a copy: how a video shows each new picture. A wrong count is refused.
    bool SwapPixels(std::vector<Color32>& pixels);
    // Changes the size; pixels become transparent black.
    void Reinitialize(int width, int height);

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // For backends: a process-unique id and a counter bumped by Apply().
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    const std::vector<Color32>& appliedPixels() const { return pixels_; }

    // Called when any texture is destroyed, so backends drop their copy.
    static void SetDestroyHook(void (*hook)(uint64_t id));

private:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
