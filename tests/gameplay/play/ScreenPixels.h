#pragma once
// Screenshots of the headless game and what changed between two of them.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace tovrik::test {

// Writes the screen to `file` and reads it back (null when either fails).
inline std::shared_ptr<engine::Texture> Shoot(const std::string& file) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (!engine::Renderer::WriteScreenshot(file)) return nullptr;
    return engine::Texture::LoadFile(file);
}

// Where the pictures that tests keep for people go.
inline std::string ArtifactDir() { return std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/"; }

// Pixels of a square around (x, y) that differ clearly between a and b; textures keep the
// bottom row first, like screen points.
inline int ChangedAround(const engine::Texture& a, const engine::Texture& b, int x, int y, int half) {
    int changed = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= a.width() || py >= a.height()) continue;
            const auto& p = a.GetPixels()[py * a.width() + px];
            const auto& q = b.GetPixels()[py * a.width() + px];
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++changed;
        }
    return changed;
}

}  // namespace tovrik::test
