#pragma once
// User-interface text: laid out by the text layout engine in the rectangle, drawn as glyph
// quads in the canvas, with rich text, wrapping, alignment, overflow handling, preferred
// sizes for layout groups and link hit testing.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Font;

enum class TextOverflowModes { Overflow = 0, Truncate = 1 };

class TextUGUI : public Graphic, public ILayoutElement {
public:
    // Fallback when no font is set.
    static constexpr const char* kDefaultFont = "DejaVuSans";

    const std::string& text() const { return settings_.text; }
    void setText(std::string t);
    const std::shared_ptr<Font>& font() const { return settings_.font; }
    void setFont(std::shared_ptr<Font> f);
    float fontSize() const { return settings_.fontSize; }
    void setFontSize(float s);
    void setColor(Color c) override;

    HorizontalAlignment horizontalAlignment() const { return settings_.horizontalAlignment; }
    VerticalAlignment verticalAlignment() const { return settings_.verticalAlignment; }
    void setAlignment(HorizontalAlignment h, VerticalAlignment v);
    bool enableWordWrapping() const { return settings_.wordWrap; }
    void setEnableWordWrapping(bool v);
    bool richText() const { return settings_.richText; }
    void setRichText(bool v);
    TextOverflowModes overflowMode = TextOverflowModes::Overflow;

    // Every other layout setting (spacing, auto size, bold, sprite atlas); call SetDirty() after.
    TextSettings& settings() {
        dirty_ = true;
        return settings_;
    }
    void SetDirty();

    // Lays out now if needed.
    const TextInfo& ForceMeshUpdate();
    const TextInfo& textInfo() { return ForceMeshUpdate(); }
    // Runs after each layout: change character geometry or colours here.
    Event<TextInfo&> OnPreRenderText;

    // The link under a screen point (-1 for none) and its id ("" for none).
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera);
    std::string LinkIdAt(Vector2 screenPoint, const Camera* camera);

    void PopulateQuads(std::vector<UIQuad>& out) const override { PopulateQuadsAt(out, 0); }
    // Glyphs sampled at the size drawn (none: the laid-out ones, scaled).
    void PopulateQuadsAt(std::vector<UIQuad>& out, float pixelsPerUnit) const override;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float preferredWidth() const override { return preferred_.x; }
    float preferredHeight() const override { return preferred_.y; }

    TextUGUI();

private:
    void Rebuild();
    TextSettings settings_;
    TextInfo info_;
    bool dirty_ = true;
    Rect laidOutRect_;
    Vector2 preferred_;
};

}  // namespace engine
