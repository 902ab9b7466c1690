/*
 * Turns the staff's pixel pattern into world positions for notes and into a one-pixel-wide striped
 * picture. Both rest on CalculateHeightInPixels, so its formula and the rows that Generate pushes
 * must change together. The world sizes hold only for the last height given to UpdateSizes;
 * changing a pixel field afterwards leaves them stale until it runs again.
 */
#include "sheet/StaffConfig.h"

#include <vector>

namespace tovrik {

int StaffConfig::CalculateHeightInPixels() const {
    // With the defaults: 10 + 40 + 80 + 44 = 174 pixels.
    return LineHeightInPixels * NOfLines + 2 * SpacePadHeightInPixels + SpaceHeightInPixels * (NOfLines - 1) +
           (LineHeightInPixels + SpaceHeightInPixels) * (NOfLinesBelow + NOfLinesAbove);
}

void StaffConfig::UpdateSizes(float staffHeight) {
    const float h = static_cast<float>(CalculateHeightInPixels());
    const float l = static_cast<float>(LineHeightInPixels);
    const float g = static_cast<float>(SpaceHeightInPixels);
    const float p = static_cast<float>(SpacePadHeightInPixels);
    pixelHeightInWorld_ = h > 0 ? staffHeight / h : 0.0f;
    // Y is measured from the staff's middle; this is the centre of the outermost line, just inside
    // the pad.
    topNoteSpotY_ = staffHeight / 2 - (l / 2 + p) * pixelHeightInWorld_;
    bottomNoteSpotY_ = (l / 2 + p) * pixelHeightInWorld_ - staffHeight / 2;
    noteSpotHeightInWorld_ = pixelHeightInWorld_ * (l + g) / 2;
    // Two spots make one line spacing, so this is the centre of the nearest line below the main
    // ones: with NOfLinesBelow 1 it equals the bottom spot, with 2 it is two spots higher.
    baseNoteY_ = bottomNoteSpotY_ + noteSpotHeightInWorld_ * static_cast<float>(2 * NOfLinesBelow - 2);
    heightOfLinesSection_ = pixelHeightInWorld_ * (l * static_cast<float>(NOfLines) + g * static_cast<float>(NOfLines - 1));
}

std::shared_ptr<engine::Texture> StaffTextureGenerator::Generate(const StaffConfig& c) {
    const int height = c.CalculateHeightInPixels();
    auto texture = engine::Texture::Create(1, height > 0 ? height : 0);
    std::vector<engine::Color32> rows;
    rows.reserve(static_cast<size_t>(height > 0 ? height : 0));
    auto put = [&rows](engine::Color color, int n) {
        for (int k = 0; k < n; ++k) rows.push_back(engine::Color32(color));
    };
    const int p = c.SpacePadHeightInPixels;
    const float a = c.SpacePadColor.a;
    for (int k = 1; k <= p; ++k) {
        engine::Color col = c.SpacePadColor;
        // Fades in from a/p to the full a; the last loop mirrors it down to 0.
        col.a = static_cast<float>(k) * a / static_cast<float>(p);
        put(col, 1);
    }
    for (int n = 0; n < c.NOfLinesAbove; ++n) {
        put(c.SecondaryLineColor, c.LineHeightInPixels);
        put(c.SpaceColor, c.SpaceHeightInPixels);
    }
    for (int n = 0; n < c.NOfLines; ++n) {
        // Spaces go only between lines, giving the NOfLines - 1 of the height formula.
        if (n > 0) put(c.SpaceColor, c.SpaceHeightInPixels);
        put(c.LineColor, c.LineHeightInPixels);
    }
    for (int n = 0; n < c.NOfLinesBelow; ++n) {
        put(c.SpaceColor, c.SpaceHeightInPixels);
        put(c.SecondaryLineColor, c.LineHeightInPixels);
    }
    for (int k = 1; k <= p; ++k) {
        engine::Color col = c.SpacePadColor;
        col.a = a - static_cast<float>(k) * a / static_cast<float>(p);
        put(col, 1);
    }
    // Matches the pixel count to the texture's actual size, cutting or padding the rows if they
    // differ.
    rows.resize(static_cast<size_t>(texture->width() * texture->height()));
    texture->SetPixels(rows);
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Sprite> StaffTextureGenerator::GenerateSprite(const StaffConfig& config) {
    auto texture = Generate(config);
    const float h = static_cast<float>(texture->height());
    return engine::Sprite::Create(texture, engine::Rect{0, 0, 1, h}, {0.5f, 0.5f}, 1.0f);
}

}  // namespace tovrik
