#pragma once
// The staff's pixel pattern and the world sizes derived from it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace tovrik {

class StaffConfig {
public:
    int NOfLines = 5;
    int NOfLinesAbove = 1;
    int NOfLinesBelow = 1;
    int LineHeightInPixels = 2;
    int SpaceHeightInPixels = 20;
    int SpacePadHeightInPixels = 20;
    engine::Color LineColor{75 / 255.0f, 75 / 255.0f, 75 / 255.0f, 1};
    engine::Color SpaceColor{0, 0, 0, 0};
    engine::Color SpacePadColor{0, 0, 0, 0};
    engine::Color SecondaryLineColor{75 / 255.0f, 75 / 255.0f, 75 / 255.0f, 30 / 255.0f};

    int CalculateHeightInPixels() const;
    // Derives the world sizes below from the staff's world height.
    void UpdateSizes(float staffHeight);

    float PixelHeightInWorld() const { return pixelHeightInWorld_; }
    float TopNoteSpotY() const { return topNoteSpotY_; }
    float BottomNoteSpotY() const { return bottomNoteSpotY_; }
    float NoteSpotHeightInWorld() const { return noteSpotHeightInWorld_; }  // half a line spacing
    float BaseNoteY() const { return baseNoteY_; }
    float HeightOfLinesSection() const { return heightOfLinesSection_; }

private:
    float pixelHeightInWorld_ = 0;
    float topNoteSpotY_ = 0;
    float bottomNoteSpotY_ = 0;
    float noteSpotHeightInWorld_ = 0;
    float baseNoteY_ = 0;
    float heightOfLinesSection_ = 0;
};

class StaffTextureGenerator {
public:
    // 1 pixel wide, CalculateHeightInPixels() tall, row 0 at the bottom.
    static std::shared_ptr<engine::Texture> Generate(const StaffConfig& config);
    // The whole texture, pivot in the middle, 1 pixel per world unit.
    static std::shared_ptr<engine::Sprite> GenerateSprite(const StaffConfig& config);
};

}  // namespace tovrik
