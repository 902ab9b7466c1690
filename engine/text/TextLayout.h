#pragma once
// The text layout engine: a string, a font, a size and a box in; lines and character quads
// out. Rich-text tags: <size=N> <size=N%> <color=#rrggbb[aa]> <color=name> <b> <i>
// <sprite name="x"> <link="id">..</link> <br>, each closed by its </tag>. Coordinates are
// local units, y up; the box's top-left is where the first line starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Font;
class SpriteAtlas;
class Texture;

enum class HorizontalAlignment { Left, Center, Right, Justified };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextSettings {
    std::string text;  // UTF-8
    std::shared_ptr<Font> font;
    float fontSize = 36;  // units per em
    Rect rect{0, 0, 200, 50};
    Color color = Color::white();
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wordWrap = true;
    bool richText = true;
    bool bold = false;
    bool italic = false;
    float lineSpacing = 0;       // extra space between lines, in hundredths of the font size
    float characterSpacing = 0;  // extra space after each character, in hundredths of the font size
    // Largest size in [fontSizeMin, fontSizeMax] (steps of 1) at which the text fits the box.
    bool autoSize = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    std::shared_ptr<SpriteAtlas> spriteAtlas;  // for <sprite name="..">
};

struct CharacterInfo {
    char32_t character = 0;
    int index = 0;       // byte offset in the source text
    int lineIndex = 0;
    int linkIndex = -1;  // into TextInfo::links
    bool isVisible = false;  // has a quad (not a space, line break or missing glyph)
    bool isSprite = false;
    float pointSize = 0;
    Vector2 origin;      // pen position on the baseline
    float advance = 0;
    // Quad corners: bottom-left, top-left, top-right, bottom-right.
    Vector2 corners[4];
    Rect uv;
    const Texture* texture = nullptr;
    Color color = Color::white();
    // The face the glyph came from and whether it is a thickened regular glyph, so the glyph
    // can be drawn from the same face sampled at another size.
    Font* font = nullptr;
    bool syntheticBold = false;
};

struct LineInfo {
    int firstCharacterIndex = 0;
    int characterCount = 0;
    float baseline = 0;  // y of the baseline
    float ascender = 0, descender = 0;  // y of the line's top and bottom
    float width = 0;
};

struct LinkInfo {
    std::string id;
    int firstCharacterIndex = 0;
    int characterCount = 0;
    std::vector<Rect> rects;  // one per line it covers
};

struct TextInfo {
    std::vector<CharacterInfo> characters;
    std::vector<LineInfo> lines;
    std::vector<LinkInfo> links;
    float fontSize = 0;  // the size used (differs from the setting with autoSize)
    Vector2 preferredSize;  // width and height of the laid-out text
    bool overflows = false;  // taller than the box
    std::u32string missingCharacters;  // no font of the fallback chain has them
    // Keeps the atlas pages and sprite pictures the quads point at alive.
    std::vector<std::shared_ptr<const Texture>> textures;

    // The link under a point, or -1.
    int FindLink(Vector2 point) const;
};

class TextLayout {
public:
    static TextInfo Layout(const TextSettings& settings);
    // Unwrapped width and height of the text at the settings' size.
    static Vector2 PreferredSize(const TextSettings& settings);
    // The text with tags removed (what TextInfo::characters holds, line breaks included).
    static std::u32string StripTags(const std::string& text);
    // Colour names of <color=name>: black, blue, green, orange, purple, red, white, yellow.
    static bool ParseColor(std::string_view value, Color& out);

    // A laid-out glyph as drawn at `pixelsPerUnit` screen pixels per local unit: the glyph of
    // the same face sampled at that size, placed where the layout put the character (its
    // corners as the layout, or a geometry hook, left them). False when the character keeps
    // its laid-out picture (a sprite, a size out of range, no such glyph).
    static bool GlyphAtScale(const CharacterInfo& c, float pixelsPerUnit, Vector2 corners[4], Rect& uv,
                             const Texture*& texture);

    // Raised by text components after they rebuild a text (the text object is the argument).
    static Event<Object*>& TextChanged();
};

}  // namespace engine
