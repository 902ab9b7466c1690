#pragma once
// World-space text drawn by cameras. The text is laid out again only when something changed
// (text, settings, or a font's glyphs were cleared), just before drawing. Layout units are
// points; 10 points make one world unit, the box centred on the transform by `pivot`.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/RendererComponent.h"
#include "engine/text/TextLayout.h"

namespace engine {

class TextRenderer : public RendererComponent {
public:
    static constexpr float kUnitsPerPoint = 0.1f;

    const std::string& text() const { return settings_.text; }
    void setText(std::string text);
    // The layout settings (font, size, colour, alignment...); call SetDirty() after changing them.
    TextSettings& settings() {
        dirty_ = true;
        return settings_;
    }
    const TextSettings& settings() const { return settings_; }
    Vector2 size{20, 5};  // box in world units
    Vector2 pivot{0.5f, 0.5f};
    // A rim around every glyph, drawn behind the text, so it reads over any background
    // (0: none). The width is in points; the rim takes each character's opacity.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void SetDirty() { dirty_ = true; }
    // Lays out now if needed and returns the result (changes to characters show when drawn).
    TextInfo& ForceMeshUpdate();
    TextInfo& textInfo() { return info_; }

    // Runs after each layout, before the quads are submitted: change character geometry here.
    Event<TextInfo&> OnPreRenderText;

    Bounds bounds() const override;
    void Submit(const ScreenProjection& toScreen, DrawList& list, const DrawKey& key) override;

private:
    void Rebuild();
    TextSettings settings_;
    TextInfo info_;
    bool dirty_ = true;
    uint64_t generation_ = 0;
    Vector2 laidOutSize_;
    Vector2 laidOutPivot_;
};

}  // namespace engine
