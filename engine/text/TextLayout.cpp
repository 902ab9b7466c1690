/*
 * Turns marked-up UTF-8 text into positioned quads, lines and link rectangles, and finds sharper
 * glyphs for drawing them. Layout decodes the text with byte offsets, Parse turns tags into a flat
 * list of elements with their own size, colour and style, and LayoutAt measures, wraps, stacks and
 * aligns that list for one font size. Element sizes are factors of the base size, so the auto-size
 * search can run LayoutAt repeatedly on a single parse. Coordinates have y pointing up.
 * GlyphAtScale works later, on finished characters, replacing a glyph with one rendered at the
 * size it is drawn.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"

namespace engine {
namespace {

// One unit of layout: a character, a line break or a sprite. Parse fills the upper fields;
// LayoutAt fills the measured ones in its own copy.
struct Element {
    char32_t ch = 0;
    int srcIndex = 0;
    float size = 0;  // relative to the base size: size = scale * base
    bool absoluteSize = false;
    Color color;
    bool bold = false, italic = false;
    int link = -1;
    std::shared_ptr<Sprite> sprite;
    // Measured.
    const Glyph* glyph = nullptr;
    Font* from = nullptr;
    float advance = 0;
};

// An element's link is an index into linkIds, or -1.
struct Parsed {
    std::vector<Element> elements;
    std::vector<std::string> linkIds;
};

// Includes the no-break space, which draws nothing. The breaking set below leaves it out, so it
// neither ends a line nor stretches in justified text.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0' || c == U'\u200B'; }
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u200B'; }
// A line may break before or after a character in these ranges without a space.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Quotes come off only as a matching pair; a lone one stays.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// "name=value key=\"v\"" → name, value, attributes.
struct Tag {
    bool closing = false;
    std::string name, value;
    std::vector<std::pair<std::string, std::string>> attributes;
    // The first attribute with that key wins, and an absent one reads as empty.
    std::string Attribute(const std::string& key) const {
        for (auto& [k, v] : attributes)
            if (k == key) return v;
        return {};
    }
};

// Splits a tag body given without its angle brackets. The body size=120% gives the name size and
// the value 120%; sprite name="Coin" gives the name sprite, an empty value and one attribute. Keys
// are lowercased, values keep their case.
Tag ParseTag(const std::string& body) {
    Tag t;
    size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        t.closing = true;
        ++i;
    }
    auto readToken = [&](std::string& key, std::string& value) {
        while (i < body.size() && body[i] == ' ') ++i;
        size_t k = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
        key = Lower(body.substr(k, i - k));
        if (i < body.size() && body[i] == '=') {
            ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                size_t v = i;
                while (i < body.size() && body[i] != q) ++i;
                value = body.substr(v, i - v);
                // Steps over the closing quote; an unclosed value runs to the end of the body.
                if (i < body.size()) ++i;
            } else {
                size_t v = i;
                while (i < body.size() && body[i] != ' ') ++i;
                value = body.substr(v, i - v);
            }
        }
    };
    readToken(t.name, t.value);
    while (i < body.size()) {
        std::string k, v;
        size_t before = i;
        readToken(k, v);
        if (!k.empty()) t.attributes.emplace_back(k, v);
        if (i == before) ++i;
    }
    return t;
}

// Walks the text once, with size and colour on stacks and bold and italic as nesting counts. A
// recognised tag changes that state or adds an element; other text passes through character by
// character. The offsets list must have one entry per character of text.
Parsed Parse(const TextSettings& st, const std::u32string& text, const std::vector<int>& offsets) {
    Parsed out;
    struct SizeEntry {
        float size;
        bool absolute;
    };
    // The bottom entry of each stack is the base style and is not popped, so back() works however
    // many closing tags come.
    std::vector<SizeEntry> sizes{{1.0f, false}};
    std::vector<Color> colors{st.color};
    int bold = st.bold ? 1 : 0, italic = st.italic ? 1 : 0;
    // Links do not nest: a new one replaces the open one, and a closing tag ends linking
    // altogether.
    int link = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (st.richText && c == U'<') {
            size_t close = text.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                std::string body = EncodeUtf8(text.substr(i + 1, close - i - 1));
                Tag t = ParseTag(body);
                bool known = true;
                if (t.name == "size") {
                    if (t.closing) {
                        if (sizes.size() > 1) sizes.pop_back();
                    } else {
                        std::string v = t.value;
                        bool percent = !v.empty() && v.back() == '%';
                        if (percent) v.pop_back();
                        if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.resize(v.size() - 2);
                        char* end = nullptr;
                        float f = std::strtof(v.c_str(), &end);
                        // Trailing text, infinity or NaN makes the tag unknown, so it shows as
                        // written. With base size 24, 150% multiplies the current factor by 1.5,
                        // +6 adds 0.25 to it, and 48 sets it to 2. The base counts as at least 1,
                        // which avoids dividing by zero.
                        if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(f)) known = false;
                        else if (percent) sizes.push_back({sizes.back().size * f / 100.0f, sizes.back().absolute});
                        else if (v[0] == '+' || v[0] == '-')
                            sizes.push_back({sizes.back().size + f / std::max(1.0f, st.fontSize), false});
                        else sizes.push_back({f / std::max(1.0f, st.fontSize), false});
                    }
                } else if (t.name == "color") {
                    Color col;
                    if (t.closing) {
                        if (colors.size() > 1) colors.pop_back();
                    } else if (TextLayout::ParseColor(Unquote(t.value), col)) {
                        colors.push_back(col);
                    } else {
                        known = false;
                    }
                } else if (t.name == "b") {
                    bold += t.closing ? -1 : 1;
                    bold = std::max(0, bold);
                } else if (t.name == "i") {
                    italic += t.closing ? -1 : 1;
                    italic = std::max(0, italic);
                } else if (t.name == "link") {
                    if (t.closing) link = -1;
                    else {
                        out.linkIds.push_back(t.value);
                        link = int(out.linkIds.size()) - 1;
                    }
                } else if (t.name == "br" && !t.closing) {
                    Element e;
                    e.ch = U'\n';
                    // The element points back at the tag's opening bracket in the source text.
                    e.srcIndex = offsets[i];
                    e.size = sizes.back().size;
                    e.color = colors.back();
                    out.elements.push_back(e);
                } else if (t.name == "sprite" && !t.closing) {
                    std::string name = t.Attribute("name");
                    std::shared_ptr<Sprite> sprite;
                    if (st.spriteAtlas) {
                        if (!name.empty()) sprite = st.spriteAtlas->GetSprite(name);
                        else if (!t.value.empty()) {
                            auto names = st.spriteAtlas->names();
                            char* end = nullptr;
                            long idx = std::strtol(t.value.c_str(), &end, 10);
                            // A value that is wholly a number in range is an index into names(),
                            // so 2 picks the third sprite. Otherwise the value is looked up as a
                            // name.
                            if (end && *end == 0 && idx >= 0 && idx < long(names.size()))
                                sprite = st.spriteAtlas->GetSprite(names[size_t(idx)]);
                            else sprite = st.spriteAtlas->GetSprite(t.value);
                        }
                    }
                    if (!sprite) Log::Warning("Text: no sprite \"" + (name.empty() ? t.value : name) + "\" in the sprite set");
                    // A sprite that was not found still leaves its element, which then gets no
                    // width and is not drawn.
                    Element e;
                    e.ch = U'\uFFFC';
                    e.srcIndex = offsets[i];
                    e.size = sizes.back().size;
                    // White keeps the sprite's own colours; only the alpha of the text colour
                    // applies.
                    e.color = Color(1, 1, 1, colors.back().a);
                    e.link = link;
                    e.sprite = sprite;
                    out.elements.push_back(e);
                } else {
                    known = false;
                }
                // An unknown tag gives just its opening bracket as text, and scanning goes on at
                // the next character. A proper tag that begins inside the unknown one is therefore
                // still recognised.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        // Dropped so that a CR LF pair makes one line break.
        if (c == U'\r') continue;
        Element e;
        e.ch = c;
        e.srcIndex = offsets[i];
        e.size = sizes.back().size;
        e.color = colors.back();
        e.bold = bold > 0;
        e.italic = italic > 0;
        e.link = link;
        out.elements.push_back(e);
    }
    return out;
}

// Sideways shift per unit of height above the baseline.
constexpr float kItalicSlant = 0.2f;

// Lays the elements out at one size. Measuring writes into parsed, which is why it is taken by
// value: Layout reuses its own for other sizes. Without a font, characters get zero advance and
// line heights use fixed proportions.
TextInfo LayoutAt(const TextSettings& st, Parsed parsed, float fontSize) {
    TextInfo info;
    info.fontSize = fontSize;
    Font* font = st.font.get();
    auto& els = parsed.elements;
    float sps = font ? float(font->samplingPointSize()) : 1.0f;
    auto pxSize = [&](const Element& e) { return e.size * fontSize; };

    // Measure.
    for (auto& e : els) {
        float size = pxSize(e);
        // In hundredths of the element's size: 10 at size 20 adds 2 units.
        float spacing = st.characterSpacing * size / 100.0f;
        if (e.ch == U'\n') continue;
        if (e.ch == U'\uFFFC') {
            if (e.sprite) {
                Rect r = e.sprite->rect();
                // A sprite is as tall as the text size and keeps its proportions: 32 by 16 at size
                // 20 is 40 wide. One without height is treated as square.
                e.advance = (r.height > 0 ? r.width / r.height : 1.0f) * size + spacing;
            }
            continue;
        }
        if (!font) continue;
        if (e.ch == U'\t') {
            const Glyph* sp = font->FindGlyph(U' ', false, &e.from);
            // A tab is four spaces wide, or one text size when no space glyph is found.
            e.advance = sp && e.from ? sp->advance * size / e.from->samplingPointSize() * 4 : size;
            continue;
        }
        e.glyph = font->FindGlyph(e.ch, e.bold, &e.from);
        // The character keeps zero advance, so it leaves no gap, and it is reported once however
        // often it occurs.
        if (!e.glyph) {
            if (info.missingCharacters.find(e.ch) == std::u32string::npos) info.missingCharacters.push_back(e.ch);
            continue;
        }
        // The advance is in pixels of the font that supplied the glyph. That may be a fallback
        // with another sampling size, so its own size is the divisor.
        e.advance = e.glyph->advance * size / float(e.from->samplingPointSize()) + spacing;
    }

    // Break into lines: [start, end) ranges.
    std::vector<std::pair<int, int>> ranges;
    float maxWidth = st.rect.width;
    // lastBreak is the index where the next line would start, or -1 while the line has no break
    // point.
    int lineStart = 0, lastBreak = -1;
    float x = 0;
    int n = int(els.size());
    for (int i = 0; i < n; ++i) {
        const Element& e = els[i];
        if (e.ch == U'\n') {
            // The newline belongs to the line it ends.
            ranges.push_back({lineStart, i + 1});
            lineStart = i + 1;
            x = 0;
            lastBreak = -1;
            continue;
        }
        bool space = IsBreakingSpace(e.ch);
        if (i > lineStart && !space && (IsCjk(e.ch) || IsCjk(els[i - 1].ch))) lastBreak = i;
        // Spaces do not trigger a wrap, so they may hang past the right edge, and i > lineStart
        // leaves at least one element on the line. With width 50 and 10 units per character, "ab
        // cdef" wraps at e: the first line ends after the space, and c and d move down with x at
        // 20.
        if (st.wordWrap && !space && i > lineStart && x + e.advance > maxWidth + 1e-3f) {
            // A word without a break point is split at the current element.
            int brk = lastBreak > lineStart ? lastBreak : i;
            ranges.push_back({lineStart, brk});
            lineStart = brk;
            x = 0;
            for (int k = brk; k < i; ++k) x += els[k].advance;
            lastBreak = -1;
        }
        x += e.advance;
        if (space) lastBreak = i + 1;
    }
    // Added even when empty, so empty text has one line and text ending in a newline has a blank
    // last line.
    ranges.push_back({lineStart, n});

    // Line metrics from the primary font at each element's size.
    float asc = font ? font->ascender() / sps : 0.8f, desc = font ? font->descender() / sps : -0.2f;
    // The descender is negative, so adding it takes the full ascent and descent off the line
    // height: 58 with 45 and -11 leaves a gap of 2 sampling pixels.
    float gap = font ? std::max(0.0f, (font->lineHeight() - font->ascender() + font->descender()) / sps) : 0.0f;
    // Follows the base size, not the larger or smaller sizes used within a line.
    float extra = st.lineSpacing * fontSize / 100.0f;

    info.characters.resize(els.size());
    float baseline = 0, prevDesc = 0, prevGap = 0;
    float blockTop = 0, blockBottom = 0;
    for (size_t li = 0; li < ranges.size(); ++li) {
        auto [s, e] = ranges[li];
        float lineAsc = 0, lineDesc = 0, maxSize = 0;
        float width = 0;
        // Trailing breaking spaces are left out of the width, otherwise they would push centred
        // and right-aligned text to the left.
        int lastContent = s - 1;
        for (int k = s; k < e; ++k) {
            if (els[k].ch != U'\n' && !IsBreakingSpace(els[k].ch)) lastContent = k;
        }
        for (int k = s; k < e; ++k) {
            float size = pxSize(els[k]);
            // Newlines count here too, which gives a blank line its height.
            maxSize = std::max(maxSize, size);
            if (k <= lastContent) width += els[k].advance;
        }
        if (s == e) {
            // An empty last line takes the size in force at the end of the text.
            maxSize = n > 0 ? pxSize(els[n - 1]) : fontSize;
        }
        lineAsc = asc * maxSize;
        lineDesc = desc * maxSize;
        if (li == 0) {
            baseline = -lineAsc;
            blockTop = 0;
        } else {
            // Lines are stacked downward from a block top of 0. At size 20 with ascent 0.8,
            // descent -0.2 and no gap or extra spacing, the first baseline is -16 and the second
            // -16 - 4 - 16 = -36.
            baseline += prevDesc - prevGap - extra - lineAsc;
        }
        prevDesc = lineDesc;
        prevGap = gap * maxSize;
        LineInfo line;
        line.firstCharacterIndex = s;
        line.characterCount = e - s;
        line.baseline = baseline;
        line.ascender = baseline + lineAsc;
        line.descender = baseline + lineDesc;
        line.width = width;
        info.lines.push_back(line);
        blockBottom = baseline + lineDesc;
    }

    float blockHeight = blockTop - blockBottom;
    // Top alignment unless changed below. For a rect from 0 to 100 and a block 40 high, the shift
    // is 100 for top, 70 for middle and 40 for bottom.
    float yShift = st.rect.yMax();
    if (st.verticalAlignment == VerticalAlignment::Middle) yShift = st.rect.yMax() - (st.rect.height - blockHeight) / 2;
    else if (st.verticalAlignment == VerticalAlignment::Bottom) yShift = st.rect.yMin() + blockHeight;

    float maxLineWidth = 0;
    for (size_t li = 0; li < info.lines.size(); ++li) {
        LineInfo& line = info.lines[li];
        line.baseline += yShift;
        line.ascender += yShift;
        line.descender += yShift;
        maxLineWidth = std::max(maxLineWidth, line.width);
        int s = line.firstCharacterIndex, e = s + line.characterCount;
        float penX = st.rect.xMin();
        float justifyExtra = 0;
        switch (st.horizontalAlignment) {
            case HorizontalAlignment::Left: break;
            case HorizontalAlignment::Center: penX += (st.rect.width - line.width) / 2; break;
            case HorizontalAlignment::Right: penX = st.rect.xMax() - line.width; break;
            case HorizontalAlignment::Justified: {
                // The last line of the text, and one ended by a newline, keep their natural
                // spacing.
                bool last = li + 1 == info.lines.size() || (e > s && els[e - 1].ch == U'\n');
                int spaces = 0;
                int lastContent = s - 1;
                for (int k = s; k < e; ++k)
                    if (els[k].ch != U'\n' && !IsBreakingSpace(els[k].ch)) lastContent = k;
                for (int k = s; k < lastContent; ++k)
                    if (IsBreakingSpace(els[k].ch)) ++spaces;
                // The spaces before the last visible element share the slack: 12 spare units over
                // 3 spaces add 4 to each.
                if (!last && spaces > 0) justifyExtra = (st.rect.width - line.width) / float(spaces);
                break;
            }
        }
        for (int k = s; k < e; ++k) {
            Element& el = els[k];
            CharacterInfo& ci = info.characters[k];
            ci.character = el.ch;
            ci.index = el.srcIndex;
            ci.lineIndex = int(li);
            ci.linkIndex = el.link;
            ci.pointSize = pxSize(el);
            ci.color = el.color;
            ci.origin = {penX, line.baseline};
            ci.advance = el.advance;
            ci.isSprite = el.ch == U'\uFFFC';
            float size = ci.pointSize;
            if (ci.isSprite && el.sprite) {
                // The sprite sits half the descent below the baseline, which is 2 units at size 20
                // with descent -0.2.
                float bottom = line.baseline + desc * size * 0.5f;
                // The advance includes character spacing, which must not widen the picture.
                float w = el.advance - st.characterSpacing * size / 100.0f;
                Rect r{penX, bottom, w, size};
                // Corners run bottom left, top left, top right, bottom right; GlyphAtScale relies
                // on this order.
                ci.corners[0] = {r.xMin(), r.yMin()};
                ci.corners[1] = {r.xMin(), r.yMax()};
                ci.corners[2] = {r.xMax(), r.yMax()};
                ci.corners[3] = {r.xMax(), r.yMin()};
                ci.texture = el.sprite->texture().get();
                ci.uv = el.sprite->uv();
                ci.isVisible = true;
                info.textures.push_back(el.sprite->texture());
            } else if (el.glyph && el.glyph->texture) {
                float sc = size / float(el.from->samplingPointSize());
                float x0 = penX + el.glyph->bearingX * sc, x1 = x0 + el.glyph->width * sc;
                float y1 = line.baseline + el.glyph->bearingY * sc, y0 = y1 - el.glyph->height * sc;
                // Italic is a shear about the baseline: a top edge 20 units above it moves 4
                // right, a bottom edge 5 below moves 1 left. The advance does not change.
                float slantTop = el.italic ? (y1 - line.baseline) * kItalicSlant : 0;
                float slantBottom = el.italic ? (y0 - line.baseline) * kItalicSlant : 0;
                ci.corners[0] = {x0 + slantBottom, y0};
                ci.corners[1] = {x0 + slantTop, y1};
                ci.corners[2] = {x1 + slantTop, y1};
                ci.corners[3] = {x1 + slantBottom, y0};
                ci.texture = el.glyph->texture;
                ci.uv = el.glyph->uv;
                ci.font = el.from;
                // True only for an artificially thickened glyph; one from a separate bold font has
                // the flag off. GlyphAtScale passes it back to GetGlyph to get the same kind
                // again.
                ci.syntheticBold = el.glyph->bold;
                ci.isVisible = !IsSpace(el.ch);
                const auto& pages = el.from->atlases();
                if (el.glyph->page >= 0 && el.glyph->page < int(pages.size())) {
                    auto page = pages[size_t(el.glyph->page)];
                    // The characters hold raw texture pointers, so the result shares ownership of
                    // the pages. Comparing with the last entry only shortens runs; the remaining
                    // duplicates go after the loop.
                    if (info.textures.empty() || info.textures.back() != page) info.textures.push_back(page);
                }
            } else {
                // With nothing to draw, the corners collapse onto the pen position and the quad
                // has no area.
                for (auto& c : ci.corners) c = ci.origin;
            }
            penX += el.advance;
            // Justification moves the pen only; the stored advance stays the natural one.
            if (IsBreakingSpace(el.ch)) penX += justifyExtra;
        }
    }
    // unique removes only neighbouring duplicates, so equal pointers have to be brought together
    // first.
    std::sort(info.textures.begin(), info.textures.end());
    info.textures.erase(std::unique(info.textures.begin(), info.textures.end()), info.textures.end());

    // Links: character range and one rectangle per line.
    for (size_t l = 0; l < parsed.linkIds.size(); ++l) {
        LinkInfo link;
        link.id = parsed.linkIds[l];
        int first = -1, last = -1;
        for (int k = 0; k < n; ++k)
            if (info.characters[k].linkIndex == int(l)) {
                if (first < 0) first = k;
                last = k;
            }
        if (first >= 0) {
            link.firstCharacterIndex = first;
            // Runs from the first to the last linked element, so a line break tag between them is
            // counted although it carries no link.
            link.characterCount = last - first + 1;
            int curLine = -1;
            for (int k = first; k <= last; ++k) {
                const CharacterInfo& ci = info.characters[k];
                if (ci.linkIndex != int(l) || ci.character == U'\n') continue;
                const LineInfo& line = info.lines[size_t(ci.lineIndex)];
                float x0 = ci.origin.x, x1 = ci.origin.x + ci.advance;
                if (ci.lineIndex != curLine) {
                    link.rects.push_back(Rect::MinMaxRect(x0, line.descender, x1, line.ascender));
                    curLine = ci.lineIndex;
                } else {
                    Rect& r = link.rects.back();
                    // Widening the rectangle also covers the justification gaps between
                    // characters; its height stays that of the line.
                    r = Rect::MinMaxRect(std::min(r.xMin(), x0), r.yMin(), std::max(r.xMax(), x1), r.yMax());
                }
            }
        }
        // Added even when the link has no text, so that linkIndex keeps matching the position in
        // links.
        info.links.push_back(std::move(link));
    }

    info.preferredSize = {maxLineWidth, blockHeight};
    // Looks at height only; Fits also checks the width of the lines.
    info.overflows = blockHeight > st.rect.height + 1e-3f;
    return info;
}

// Decides the auto-size search. The small tolerance keeps float rounding from rejecting a block
// that fills the rect exactly.
bool Fits(const TextSettings& st, const TextInfo& info) {
    if (info.preferredSize.y > st.rect.height + 1e-3f) return false;
    for (auto& l : info.lines)
        if (l.width > st.rect.width + 1e-3f) return false;
    return true;
}

}  // namespace

// Accepts a hash with 3, 4, 6 or 8 hex digits, or a name from the table, ignoring case. On false,
// out is unchanged.
bool TextLayout::ParseColor(std::string_view value, Color& out) {
    std::string v = Lower(std::string(value));
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
        // Checked first because stoi throws when it finds no digit and otherwise stops at the
        // first bad one without complaint.
        if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        if (hex.size() <= 4) {
            std::string wide;
            // Short forms double each digit: f80 becomes ff8800, which is red 1, green 136/255 and
            // blue 0.
            for (char c : hex) wide += std::string(2, c);
            hex = wide;
        }
        auto byte = [&](size_t i) { return float(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f; };
        out = Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
        return true;
    }
    static const std::pair<const char*, Color> names[] = {
        {"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},     {"green", {0, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},          {"yellow", {1, 1, 0, 1}},
    };
    for (auto& [n, c] : names)
        if (v == n) {
            out = c;
            return true;
        }
    return false;
}

TextInfo TextLayout::Layout(const TextSettings& st) {
    std::u32string text;
    std::vector<int> offsets;
    {
        // Decode keeping each code point's byte offset.
        size_t i = 0;
        while (i < st.text.size()) {
            unsigned char c = static_cast<unsigned char>(st.text[i]);
            // An invalid lead byte is decoded alone. A malformed group can give several
            // characters; they all get the offset of its first byte, so text and offsets stay
            // equally long.
            size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            len = std::min(len, st.text.size() - i);
            std::u32string cp = DecodeUtf8(std::string_view(st.text).substr(i, len));
            for (char32_t ch : cp) {
                text.push_back(ch);
                offsets.push_back(int(i));
            }
            i += len;
        }
    }
    if (!st.font) Log::Error("Text: no font set");
    Parsed parsed = Parse(st, text, offsets);
    if (!st.autoSize) return LayoutAt(st, std::move(parsed), st.fontSize);
    // Only whole sizes are tried, and the limits may come in either order: 10.2 and 20.7 give 11
    // to 20.
    int lo = int(std::ceil(std::min(st.fontSizeMin, st.fontSizeMax))), hi = int(std::floor(std::max(st.fontSizeMin, st.fontSizeMax)));
    lo = std::max(lo, 1);
    hi = std::max(hi, lo);
    TextInfo best = LayoutAt(st, parsed, float(lo));
    // No smaller size is allowed, so the smallest is returned even though it does not fit.
    if (!Fits(st, best)) return best;
    while (lo < hi) {
        // best is the layout at lo and is known to fit. Rounding up puts mid above lo, so each
        // pass narrows the range; with 11 and 12, rounding down would try 11 forever. A size that
        // fails rules out the larger ones.
        int mid = (lo + hi + 1) / 2;
        TextInfo t = LayoutAt(st, parsed, float(mid));
        if (Fits(st, t)) {
            lo = mid;
            best = std::move(t);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

Vector2 TextLayout::PreferredSize(const TextSettings& settings) {
    TextSettings s = settings;
    s.wordWrap = false;
    s.autoSize = false;
    // With wrapping off only explicit breaks end a line. The zero height does not matter, since
    // the preferred size comes from the lines and not from the rect.
    s.rect = {0, 0, std::numeric_limits<float>::max() / 4, 0};
    return Layout(s).preferredSize;
}

std::u32string TextLayout::StripTags(const std::string& text) {
    TextSettings s;
    s.text = text;
    std::u32string out;
    std::vector<int> offsets;
    std::u32string t = DecodeUtf8(text);
    // Parse reads one offset per character, so the list needs the full length although the values
    // are not used here.
    offsets.assign(t.size(), 0);
    // A recognised line break tag comes out as a newline and a sprite tag as U+FFFC.
    for (auto& e : Parse(s, t, offsets).elements) out.push_back(e.ch);
    return out;
}

// The point is in the same y-up space as the rect given to Layout. Edges count as inside, and the
// first link that contains the point wins; -1 means none does.
int TextInfo::FindLink(Vector2 p) const {
    for (size_t i = 0; i < links.size(); ++i)
        for (auto& r : links[i].rects)
            if (p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax()) return int(i);
    return -1;
}

// Looks up the same character rendered at its on-screen pixel size and fits it onto the laid-out
// quad, so the layout itself does not move. False leaves corners, uv and texture untouched. The
// lookup can add a glyph to the sized font's atlas.
bool TextLayout::GlyphAtScale(const CharacterInfo& c, float pixelsPerUnit, Vector2 corners[4], Rect& uv,
                              const Texture*& texture) {
    // Writing the scale test as a negation also refuses NaN.
    if (!c.isVisible || c.isSprite || !c.font || !(pixelsPerUnit > 0) || c.pointSize <= 0) return false;
    const int pixels = int(std::lround(c.pointSize * pixelsPerUnit));
    // Size 20 at 1.5 pixels per unit needs 30 pixels. When that equals the sampling size, the
    // laid-out glyph already matches.
    if (pixels == c.font->samplingPointSize()) return false;
    Font* sized = c.font->AtPixelSize(pixels);
    const Glyph* base = c.font->GetGlyph(c.character, c.syntheticBold);
    const Glyph* g = sized ? sized->GetGlyph(c.character, c.syntheticBold) : nullptr;
    // The base width and height are divisors below.
    if (!base || !g || !g->texture || base->width <= 0 || base->height <= 0) return false;
    // The laid-out box (base glyph) and the sized glyph's box, in local units about the pen.
    const float baseScale = c.pointSize / float(c.font->samplingPointSize());
    // Uses the rounded pixel count, because that is the size the glyph was rendered at.
    const float sizedScale = c.pointSize / float(pixels);
    const float bx0 = base->bearingX * baseScale, bw = base->width * baseScale;
    const float by1 = base->bearingY * baseScale, bh = base->height * baseScale;
    const float sx0 = g->bearingX * sizedScale, sw = g->width * sizedScale;
    const float sy1 = g->bearingY * sizedScale, sh = g->height * sizedScale;
    // The sized box in the laid-out box's terms, carried onto the character's corners.
    // One texel of the atlas's padding goes round the glyph, so filtering at its edges blends
    // with clear texels inside the quad instead of cutting thin strokes short.
    const float pad = std::min(1.0f, float(sized->padding()));
    // Fractions of the laid-out box, where values outside 0 to 1 reach past it. With that box at 1
    // and 10 wide, the sized one at 0.9 and 10.2 wide, and a pad of 0.5 units, s runs from -0.06
    // to 1.06.
    const float s0 = (sx0 - pad * sizedScale - bx0) / bw, s1 = (sx0 + sw + pad * sizedScale - bx0) / bw;
    const float t0 = ((sy1 - sh - pad * sizedScale) - (by1 - bh)) / bh, t1 = (sy1 + pad * sizedScale - (by1 - bh)) / bh;
    const Vector2 bl = c.corners[0], tl = c.corners[1], tr = c.corners[2], br = c.corners[3];
    // Bilinear between the four corners, so an italic slant carries over to the new quad. The last
    // term is zero for a parallelogram and matters only when the corners were moved unevenly.
    auto at = [&](float s, float t) { return bl + (br - bl) * s + (tl - bl) * t + (tr - tl - br + bl) * (s * t); };
    corners[0] = at(s0, t0);
    corners[1] = at(s0, t1);
    corners[2] = at(s1, t1);
    corners[3] = at(s1, t0);
    const float atlas = float(sized->atlasSize());
    // The texture area grows by the same pad as the quad, keeping the scale equal. The pad is no
    // larger than the font's padding, so it stays within the glyph's own cell.
    uv = {g->uv.x - pad / atlas, g->uv.y - pad / atlas, g->uv.width + 2 * pad / atlas, g->uv.height + 2 * pad / atlas};
    texture = g->texture;
    return true;
}

Event<Object*>& TextLayout::TextChanged() {
    // One event for the whole process, created on the first call.
    static Event<Object*> e;
    return e;
}

}  // namespace engine
