/*
 * Lays out short strings with two system fonts and checks the characters, lines, links and glyph
 * quads that come back. The tests share one settings object, which each test edits before calling
 * the layout again, so a change such as a narrower box or disabled wrapping stays in force until
 * the test ends. Positions are in the box's own units with y pointing up, which is why the top of
 * the box is its height and later lines have smaller values. The Latin font starts without
 * fallbacks; tests that need Chinese glyphs attach the second font themselves. The last tests
 * cover glyph storage in the fonts, drawing at other scales and the UTF-8 conversion.
 */
#include <gtest/gtest.h>

#include "tests/support/Skip.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

using namespace engine;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both lookups are checked first because their results are dereferenced below.
        if (!FontLibrary::Find("DejaVuSans") || !FontLibrary::Find("NotoSansCJK")) TOVRIK_SKIP_MISSING("system fonts missing");
        latin = Font::Create(FontLibrary::Find("DejaVuSans")->file);
        auto* e = FontLibrary::Find("NotoSansCJK");
        // A font file can hold several faces, so the index found with the file is passed along.
        cjk = Font::Create(e->file, e->faceIndex);
        ASSERT_TRUE(latin && cjk);
        st.font = latin;
        st.fontSize = 20;
        st.rect = {0, 0, 300, 100};
    }
    // Returns one line's text as UTF-8. A line stores only a start and a count into the character
    // array shared by all lines, and spaces at its end are part of that range.
    std::string Line(const TextInfo& info, size_t line) {
        std::u32string s;
        const LineInfo& l = info.lines[line];
        for (int i = l.firstCharacterIndex; i < l.firstCharacterIndex + l.characterCount; ++i)
            s.push_back(info.characters[size_t(i)].character);
        return EncodeUtf8(s);
    }
    std::shared_ptr<Font> latin, cjk;
    TextSettings st;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
    st.text = "one two three four";
    st.rect.width = 100;
    TextInfo info = TextLayout::Layout(st);
    ASSERT_GE(info.lines.size(), 2u);
    for (auto& l : info.lines) EXPECT_LE(l.width, 100.0f + 1e-3f);
    // The space at the break belongs to the line it ends, not to the next one.
    EXPECT_EQ(Line(info, 0), "one two ");
    // Lines go down and do not overlap.
    for (size_t i = 1; i < info.lines.size(); ++i) EXPECT_LE(info.lines[i].ascender, info.lines[i - 1].descender + 1e-3f);

    // With no space to break at, the word itself has to be split to keep within 100.
    st.text = "abcdefghijklmnopqrstuvwxyz";
    info = TextLayout::Layout(st);
    EXPECT_GT(info.lines.size(), 1u);
    for (auto& l : info.lines) EXPECT_LE(l.width, 100.0f + 1e-3f);

    st.wordWrap = false;
    info = TextLayout::Layout(st);
    EXPECT_EQ(info.lines.size(), 1u);
    EXPECT_GT(info.lines[0].width, 100.0f);

    // Wrapping is still off here, so the three lines come from the line breaks alone; the empty
    // middle one counts as a line.
    st.text = "a\n\nb";
    info = TextLayout::Layout(st);
    EXPECT_EQ(info.lines.size(), 3u);
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenCharacters) {
    latin->fallbackFonts = {cjk};
    st.text = "你好世界你好世界";  // 8 wide characters, no spaces
    st.rect.width = 70;           // three and a half em
    // Each character is 20 wide: three take 60 and a fourth would need 80, more than 70. Eight
    // characters therefore split into 3, 3 and 2.
    TextInfo info = TextLayout::Layout(st);
    ASSERT_EQ(info.lines.size(), 3u);
    EXPECT_EQ(Line(info, 0), "你好世");
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    st.text = "Hi";
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
    };
    // Three pairs are enough to visit each of the six alignment values once, as the two axes are
    // checked separately.
    for (Case c : {Case{HorizontalAlignment::Left, VerticalAlignment::Top}, Case{HorizontalAlignment::Center, VerticalAlignment::Middle},
                   Case{HorizontalAlignment::Right, VerticalAlignment::Bottom}}) {
        st.horizontalAlignment = c.h;
        st.verticalAlignment = c.v;
        TextInfo info = TextLayout::Layout(st);
        const LineInfo& l = info.lines[0];
        // The right edge is derived from the line's width, so the checks below place the whole
        // line: centred in a box 300 wide, its midpoint is 150.
        float left = info.characters[0].origin.x, right = left + l.width;
        SCOPED_TRACE(int(c.h));
        if (c.h == HorizontalAlignment::Left) {
            EXPECT_NEAR(left, 0, 1e-3f);
        }
        if (c.h == HorizontalAlignment::Center) {
            EXPECT_NEAR((left + right) / 2, 150, 1e-3f);
        }
        if (c.h == HorizontalAlignment::Right) {
            EXPECT_NEAR(right, 300, 1e-3f);
        }
        if (c.v == VerticalAlignment::Top) {
            EXPECT_NEAR(l.ascender, 100, 1e-3f);
        }
        if (c.v == VerticalAlignment::Middle) {
            EXPECT_NEAR((l.ascender + l.descender) / 2, 50, 1e-3f);
        }
        if (c.v == VerticalAlignment::Bottom) {
            EXPECT_NEAR(l.descender, 0, 1e-3f);
        }
    }
    st.text = "aa bb cc dd ee ff gg";
    st.rect.width = 80;
    st.horizontalAlignment = HorizontalAlignment::Justified;
    TextInfo info = TextLayout::Layout(st);
    ASSERT_GE(info.lines.size(), 2u);
    // A justified inner line ends at the right edge; the last line stays left.
    const LineInfo& first = info.lines[0];
    // Trailing spaces count among the line's characters but must not count towards the right edge,
    // so the search steps back to the last character that is not a space.
    int lastVisible = first.firstCharacterIndex + first.characterCount - 1;
    while (info.characters[size_t(lastVisible)].character == U' ') --lastVisible;
    auto& lc = info.characters[size_t(lastVisible)];
    EXPECT_NEAR(lc.origin.x + lc.advance, 80, 1e-2f);
}

TEST_F(TextLayoutTest, FallbackFontsSupplyMissingCharacters) {
    st.text = "A你";
    TextInfo info = TextLayout::Layout(st);
    EXPECT_EQ(info.missingCharacters, U"你");
    // A character that no font supplies keeps its entry in the array, so indices still match the
    // text; it is just not visible.
    EXPECT_FALSE(info.characters[1].isVisible);

    latin->fallbackFonts = {cjk};
    info = TextLayout::Layout(st);
    EXPECT_TRUE(info.missingCharacters.empty());
    EXPECT_TRUE(info.characters[1].isVisible);
    EXPECT_NE(info.characters[0].texture, info.characters[1].texture);  // another font's atlas
    // The fallback font holds only the one glyph it was asked for; the A came from the first font.
    EXPECT_EQ(cjk->glyphCount(), 1);
    // A cycle in the fallback chain ends.
    cjk->fallbackFonts = {latin};
    // The fonts now refer to each other, so a search for a character neither has must stop by
    // itself and report it missing.
    st.text = "\u0F00";  // in neither font
    info = TextLayout::Layout(st);
    EXPECT_EQ(info.missingCharacters, U"\u0F00");
    // Undoes the cycle, so the fonts no longer refer to each other when the fixture lets go of
    // them.
    cjk->fallbackFonts.clear();
}

TEST_F(TextLayoutTest, SizeColourAndStyleTags) {
    // The base size is 20, so 50% gives 10, and C after the closing tag is back at 20. Source
    // offsets count the tags: A sits at byte 9, after the nine bytes of its opening tag.
    st.text = "<size=40>A</size><size=50%>B</size>C<color=#00ff0080>D</color><color=red>E</color><b>F</b><i>G</i><foo>";
    TextInfo info = TextLayout::Layout(st);
    std::u32string chars;
    for (auto& c : info.characters) chars.push_back(c.character);
    EXPECT_EQ(chars, U"ABCDEFG<foo>");  // unknown tags stay as text
    EXPECT_FLOAT_EQ(info.characters[0].pointSize, 40);
    EXPECT_FLOAT_EQ(info.characters[1].pointSize, 10);
    EXPECT_FLOAT_EQ(info.characters[2].pointSize, 20);
    // The last two hex digits are alpha: 80 is 128 of 255.
    EXPECT_EQ(info.characters[3].color, Color(0, 1, 0, 128 / 255.0f));
    EXPECT_EQ(info.characters[4].color, Color(1, 0, 0, 1));
    EXPECT_EQ(info.characters[5].color, Color::white());
    // Bold is wider than regular; italic leans right.
    TextSettings plain = st;
    // Works on a copy, so the tagged text in the shared settings stays as it is.
    plain.text = "F";
    float regular = TextLayout::Layout(plain).characters[0].advance;
    EXPECT_GT(info.characters[5].advance, regular);
    auto& g = info.characters[6];
    // Corner 0 is the bottom left and corner 1 the top left; on an upright glyph both would have
    // the same x.
    EXPECT_GT(g.corners[1].x, g.corners[0].x);
    // Byte offsets in the source text.
    EXPECT_EQ(info.characters[0].index, 9);

    Color c;
    // The short form has one digit per channel, and F stands for the full FF. Five digits match no
    // accepted form and are refused.
    EXPECT_TRUE(TextLayout::ParseColor("#FFF", c));
    EXPECT_EQ(c, Color::white());
    EXPECT_FALSE(TextLayout::ParseColor("#12345", c));
    EXPECT_FALSE(TextLayout::ParseColor("chartreuse-ish", c));
    EXPECT_EQ(TextLayout::StripTags("<size=80>Welcome</size>\n<b>x</b>"), U"Welcome\nx");
}

TEST_F(TextLayoutTest, LinksGiveRangesAndRectanglesPerLine) {
    st.text = "Read <link=\"terms\">the terms of use</link> now";
    st.rect.width = 120;
    TextInfo info = TextLayout::Layout(st);
    ASSERT_EQ(info.links.size(), 1u);
    const LinkInfo& link = info.links[0];
    EXPECT_EQ(link.id, "terms");
    // Indices count laid-out characters, not tags: "Read " takes 0 to 4, and the link text is 16
    // characters with its spaces.
    EXPECT_EQ(link.firstCharacterIndex, 5);
    EXPECT_EQ(link.characterCount, 16);
    EXPECT_GE(link.rects.size(), 2u);  // wrapped over lines
    Vector2 inside = link.rects[0].center();
    EXPECT_EQ(info.FindLink(inside), 0);
    // A point just up and right of the first letter's origin lies on the text but outside the
    // link, and -1 means no link was hit.
    Vector2 read = info.characters[0].origin + Vector2(1, 2);
    EXPECT_EQ(info.FindLink(read), -1);
}

TEST_F(TextLayoutTest, InlineSpritesComeFromTheSpriteSet) {
    auto sheet = Texture::Create(64, 32);
    st.spriteAtlas = SpriteAtlas::Parse(R"({"sprites": [{"name": "star", "rect": [0, 0, 64, 32]}]})", sheet, "icons");
    st.text = "a<sprite name=\"star\">b<sprite name=\"none\">";
    TextInfo info = TextLayout::Layout(st);
    // The two letters and both sprite tags take one entry each. The unknown sprite keeps its entry
    // too, but is not visible.
    ASSERT_EQ(info.characters.size(), 4u);
    auto& s = info.characters[1];
    EXPECT_TRUE(s.isSprite && s.isVisible);
    EXPECT_EQ(s.texture, sheet.get());
    EXPECT_NEAR(s.corners[2].x - s.corners[1].x, 40, 1e-3f);  // 2:1 at a 20 size
    // The letter after the sprite starts no earlier than its right edge, so the sprite takes up
    // room in the line.
    EXPECT_GT(info.characters[2].origin.x, s.corners[2].x - 1e-3f);
    EXPECT_FALSE(info.characters[3].isVisible);
}

TEST_F(TextLayoutTest, AutoSizeFindsTheLargestSizeThatFits) {
    st.text = "a fairly long sentence that needs room";
    st.autoSize = true;
    st.fontSizeMin = 8;
    st.fontSizeMax = 60;
    st.rect = {0, 0, 200, 60};
    TextInfo info = TextLayout::Layout(st);
    EXPECT_GE(info.fontSize, 8);
    EXPECT_LT(info.fontSize, 60);
    EXPECT_LE(info.preferredSize.y, 60 + 1e-3f);
    // The same text one point larger must overflow the height of 60, which shows that the chosen
    // size is within a point of the largest that fits and not merely one that fits.
    TextSettings bigger = st;
    bigger.autoSize = false;
    bigger.fontSize = info.fontSize + 1;
    EXPECT_GT(TextLayout::Layout(bigger).preferredSize.y, 60);
}

TEST_F(TextLayoutTest, AddingCharactersReportsWhatDidNotFitOrIsUnknown) {
    FontCreateOptions small;
    // A single 64-pixel page at size 24 is too small for the alphabet, which forces the
    // out-of-room case.
    small.atlasSize = 64;
    small.samplingPointSize = 24;
    small.multiAtlas = false;
    auto f = Font::Create(FontLibrary::Find("DejaVuSans")->file, 0, small);
    ASSERT_TRUE(f);
    std::u32string missing;
    EXPECT_FALSE(f->AddCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZ\u4F60", &missing));
    EXPECT_FALSE(missing.empty());
    EXPECT_NE(missing.find(U'\u4F60'), std::u32string::npos);  // no face has it
    EXPECT_NE(missing.find(U'Z'), std::u32string::npos);       // no room left
    // Each of the 26 letters and the one Chinese character is either stored or reported missing,
    // never both or neither.
    EXPECT_EQ(f->glyphCount() + int(missing.size()), 27);
    EXPECT_EQ(f->atlasCount(), 1);

    // Characters that did not fit go into a fresh fallback made like the font.
    auto more = Font::CreateLike(*f, 256, false);
    std::u32string stillMissing;
    EXPECT_FALSE(more->AddCharacters(missing, &stillMissing));
    // The larger page has room for all the letters left over, so only the character its face lacks
    // remains.
    EXPECT_EQ(stillMissing, U"\u4F60");

    // Read before clearing, since the check below needs the old value: the generation must rise
    // when glyphs are dropped.
    uint64_t gen = Font::Generation();
    f->ClearGlyphs();
    EXPECT_EQ(f->glyphCount(), 0);
    EXPECT_EQ(f->atlasCount(), 0);
    EXPECT_EQ(f->atlases()[0]->width(), 0);  // shrunk, the page object kept
    EXPECT_GT(Font::Generation(), gen);
    EXPECT_TRUE(f->AddCharacters("AB"));

    FontCreateOptions multi = small;
    // The same small page size, but now further pages may be added, so the whole alphabet fits.
    multi.multiAtlas = true;
    auto m = Font::Create(FontLibrary::Find("DejaVuSans")->file, 0, multi);
    EXPECT_TRUE(m->AddCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_GT(m->atlasCount(), 1);
}

// Drawn at any scale, each glyph comes from the face sampled at the size it covers on the
// screen (one texel a pixel) and stays in the box the layout gave it; bold and fallback
// glyphs too.
TEST_F(TextLayoutTest, GlyphsAreDrawnFromTheirFaceSampledAtTheDrawnSize) {
    latin->fallbackFonts = {cjk};
    st.text = "Hg <b>Bo</b> \u4e2d";
    st.fontSize = 36;
    const TextInfo info = TextLayout::Layout(st);
    for (float pixelsPerUnit : {0.35f, 0.62f, 1.0f, 1.8f}) {
        SCOPED_TRACE(pixelsPerUnit);
        int drawn = 0;
        for (const CharacterInfo& c : info.characters) {
            if (!c.isVisible) continue;
            Vector2 corners[4];
            Rect uv;
            const Texture* texture = nullptr;
            ASSERT_TRUE(TextLayout::GlyphAtScale(c, pixelsPerUnit, corners, uv, texture));
            ++drawn;
            // Compares the quad's height in screen pixels with the height of its texture area in
            // texels; a ratio of 1 means one texel a pixel. At scale 0.35, size 36 covers 12.6
            // pixels, and rounding to 13 is about 3% off, within the allowed 0.6 / 12.6.
            const float onScreen = (corners[1].y - corners[0].y) * pixelsPerUnit;
            const float texels = uv.height * float(texture->height());
            // Sizes are whole pixels: off by at most half a pixel of the size.
            EXPECT_NEAR(onScreen / texels, 1.0f, 0.6f / (st.fontSize * pixelsPerUnit)) << EncodeUtf8(std::u32string(1, c.character));
            // Within a pixel of where the layout drew it.
            const float tolerance = 1.5f / pixelsPerUnit;
            // Centres are compared rather than corners, because the size rounding moves the edges.
            EXPECT_NEAR((corners[0].x + corners[2].x) / 2, (c.corners[0].x + c.corners[2].x) / 2, tolerance);
            EXPECT_NEAR((corners[0].y + corners[2].y) / 2, (c.corners[0].y + c.corners[2].y) / 2, tolerance);
        }
        // H, g, B, o and the Chinese character; the two spaces are skipped as not visible.
        EXPECT_EQ(drawn, 5);
    }
    // At the layout's own sampling size the laid-out glyph is the one drawn.
    Vector2 corners[4];
    Rect uv;
    const Texture* texture = nullptr;
    // False tells the caller to keep the quad from the layout. The scale passed is the one at
    // which the font size covers exactly the sampling size.
    EXPECT_FALSE(TextLayout::GlyphAtScale(info.characters[0], float(latin->samplingPointSize()) / st.fontSize, corners,
                                          uv, texture));
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xBD\xA0"), U"a\u00E9\u4F60");
    // Each malformed byte becomes its own replacement character, so the cut-off three-byte
    // sequence at the end gives two. The literal is split after FF because the b would otherwise
    // be read as another hex digit of the escape.
    EXPECT_EQ(DecodeUtf8("\xFF" "b\xE4\xBD"), U"\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(EncodeUtf8(U"a\u00E9\u4F60\U0001F600"), "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80");
}
