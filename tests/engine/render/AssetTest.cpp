/*
 * Checks the way from picture bytes to textures, sprites and atlases. The tests encode a small
 * two-row picture, write it with optional JSON side files into a temporary folder, and load it
 * through Resources by a path without extension. Textures count rows from the bottom while the
 * JSON rectangles count from the top, so much of the checking is about that flip. Bad input must
 * give null or a refusal plus a log line, which TestHost captures.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Resources.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace tovrik::test;

namespace {
// The stream is a temporary that closes at the end of the statement, so the file is complete
// before anything loads it.
void WriteFile(const std::filesystem::path& p, const std::string& data) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// A 4 by 2 picture: bottom row red, top row blue.
std::string TwoRowPng() {
    // Pixels are stored bottom row first: indexes 0 to 3 are the red row and 4 to 7 the blue one.
    std::vector<Color32> px(8);
    for (int x = 0; x < 4; ++x) {
        px[x] = Color32(255, 0, 0);
        px[4 + x] = Color32(0, 0, 255);
    }
    auto bytes = EncodePng(px, 4, 2);
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

// Points Resources at the temporary folder and registers the render loaders before each test, so
// Load finds what the test has written there.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(dir.path());
        RegisterRenderResourceLoaders();
    }
    TestHost host;
    TempDir dir;
};

TEST_F(AssetTest, GeneratedTextureKeepsPixelsAndRefusesAWrongCount) {
    auto t = Texture::Create(1, 3);
    // Taken before the pixels change, since the version must have grown once Apply has run.
    uint64_t v = t->version();
    ASSERT_TRUE(t->SetPixels({Color32(1, 2, 3), Color32(4, 5, 6), Color32(7, 8, 9)}));
    t->Apply();
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->GetPixel(0, 2), Color32(7, 8, 9));
    // One colour for three pixels is refused as a whole instead of filling part of the texture.
    EXPECT_FALSE(t->SetPixels({Color32()}));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "SetPixels"));
    EXPECT_EQ(t->GetPixel(0, 0), Color32(1, 2, 3));  // untouched
}

TEST_F(AssetTest, SpriteBoundsFollowPivotAndPixelsPerUnit) {
    auto s = Sprite::Create(Texture::Create(1, 174), {0, 0, 1, 174}, {0.5f, 0.5f}, 1);
    EXPECT_EQ(s->bounds().size, Vector3(1, 174, 0));
    EXPECT_EQ(s->bounds().center, Vector3(0, 0, 0));
    // The size is the rectangle divided by pixels per unit: 100 by 50 pixels at 100 per unit gives
    // 1 by 0.5. A pivot of (0, 0) puts the lower left corner at the origin.
    auto b = Sprite::Create(Texture::Create(200, 100), {100, 0, 100, 50}, {0, 0}, 100)->bounds();
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(1, 0.5f, 0));
    // A rectangle out of the texture is clamped with a warning.
    auto c = Sprite::Create(Texture::Create(10, 10), {5, 5, 10, 10});
    // The rectangle would reach from 5 to 15 in a texture of 10, so 5 remain on each axis.
    EXPECT_EQ(c->rect(), Rect(5, 5, 5, 5));
    EXPECT_TRUE(host.Logged(LogLevel::Warning, "outside"));
    EXPECT_EQ(Sprite::Create(nullptr, {}), nullptr);
}

TEST_F(AssetTest, PngLoadsBottomRowFirstAndSpritesTakeTheirSideCar) {
    WriteFile(dir.path() / "Textures/two.png", TwoRowPng());
    auto t = Resources::Load<Texture>("Textures/two");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->GetPixel(0, 0), Color32(255, 0, 0));  // the picture's bottom row
    EXPECT_EQ(t->GetPixel(0, 1), Color32(0, 0, 255));

    // Without a side file the sprite covers the whole texture and has its pivot in the middle.
    auto whole = Resources::Load<Sprite>("Textures/two");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect(), Rect(0, 0, 4, 2));
    EXPECT_EQ(whole->pivot(), Vector2(0.5f, 0.5f));

    WriteFile(dir.path() / "Sprites/cut.png", TwoRowPng());
    WriteFile(dir.path() / "Sprites/cut.sprite.json", R"({"rect": [1, 0, 2, 1], "pivot": [0, 1], "pixelsPerUnit": 2})");
    auto cut = Resources::Load<Sprite>("Sprites/cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rect(), Rect(1, 1, 2, 1));  // top row of the file is row 1 from the bottom
    EXPECT_EQ(cut->pivot(), Vector2(0, 1));
    EXPECT_EQ(cut->pixelsPerUnit(), 2);

    WriteFile(dir.path() / "Textures/broken.png", "not a picture");
    EXPECT_EQ(Resources::Load<Texture>("Textures/broken"), nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "broken"));
    auto bytes = TwoRowPng();
    EXPECT_TRUE(Texture::LoadBytes(bytes.data(), bytes.size(), "download"));
    EXPECT_FALSE(Texture::LoadBytes("xx", 2, "junk"));
}

TEST_F(AssetTest, SpriteAtlasByName) {
    WriteFile(dir.path() / "Sprites/sheet.png", TwoRowPng());
    WriteFile(dir.path() / "Sprites/sheet.atlas.json",
              R"({"pixelsPerUnit": 4, "sprites": [
                    {"name": "top", "rect": [0, 0, 4, 1]},
                    {"name": "corner", "rect": [3, 1, 1, 1], "pivot": [1, 0]},
                    {"rect": [0, 0, 1, 1]}]})");
    auto atlas = Resources::Load<SpriteAtlas>("Sprites/sheet");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2);  // the nameless entry is skipped with an error
    EXPECT_TRUE(host.Logged(LogLevel::Error, "without name"));
    auto top = atlas->GetSprite("top");
    ASSERT_TRUE(top);
    // Flipped from the top: height 2 minus y 0 minus rectangle height 1 gives row 1.
    EXPECT_EQ(top->rect(), Rect(0, 1, 4, 1));
    EXPECT_EQ(top->pixelsPerUnit(), 4);
    // Here the same sum is 2 - 1 - 1 = 0, the bottom row.
    EXPECT_EQ(atlas->GetSprite("corner")->rect(), Rect(3, 0, 1, 1));
    EXPECT_EQ(atlas->GetSprite("nothing"), nullptr);
    EXPECT_EQ(SpriteAtlas::Parse("{oops", top->texture(), "bad"), nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "bad"));
}

// A small file can declare a huge picture: the size is read from the header and refused before
// anything is decoded (the test would need gigabytes otherwise).
TEST_F(AssetTest, PicturesDeclaringMoreThanTheLargestSideAreRefusedFromTheHeader) {
    auto png = TwoRowPng();
    // Overwrites width and then height at the given offset, most significant byte first, each
    // taking as many bytes as the last argument says. With 4 bytes, 20000 becomes 00 00 4E 20. The
    // bytes come in by value, so the original picture stays intact for the other rows.
    auto withSize = [](std::string bytes, size_t at, uint32_t w, uint32_t h, int width) {
        for (int i = 0; i < width; ++i) {
            bytes[at + i] = char((w >> (8 * (width - 1 - i))) & 0xFF);
            bytes[at + width + i] = char((h >> (8 * (width - 1 - i))) & 0xFF);
        }
        return bytes;
    };
    // A JPEG whose frame header follows an APP0 segment; its size as height then width.
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) +
                       std::string("\xFF\xC0\x00\x11\x08\x00\x00\x00\x00\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19) +
                       std::string(1500, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    };
    // PNG sizes start at offset 16, after the 8-byte signature and the length and type of the
    // header chunk. The last row loads the unchanged picture, showing that the refusals come from
    // the edits.
    const Case cases[] = {
        {"PNG 20000x20000", withSize(png, 16, 20000, 20000, 4), true},
        {"PNG 4097 wide", withSize(png, 16, 4097, 2, 4), true},
        {"PNG 0 high", withSize(png, 16, 4, 0, 4), true},
        {"JPEG 20000x20000", [&] {
             std::string b = jpeg;
             // The first segment fills bytes 0 to 19; then marker, length and precision take 20 to
             // 24, so height sits at 25 and 26 and width at 27 and 28. The value 20000 splits into
             // 78 and 32.
             b[25] = char(20000 >> 8), b[26] = char(20000 & 0xFF), b[27] = char(20000 >> 8), b[28] = char(20000 & 0xFF);
             return b;
         }(), true},
        {"not a picture", std::string("GIF89a") + std::string(100, '\0'), true},
        {"the real PNG", png, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, an error from an earlier row would satisfy the log check of a later one.
        host.ClearLogs();
        auto t = Texture::LoadBytes(c.bytes.data(), c.bytes.size(), "forged");
        EXPECT_EQ(t == nullptr, c.refused);
        if (c.refused) EXPECT_TRUE(host.Logged(LogLevel::Error, "forged"));
    }
    // Files go the same way.
    WriteFile(dir.path() / "huge.png", withSize(png, 16, 20000, 20000, 4));
    EXPECT_EQ(Texture::LoadFile(dir.path() / "huge.png"), nullptr);
    // The message names the declared size, so the refusal is for the size and not for a decoding
    // failure.
    EXPECT_TRUE(host.Logged(LogLevel::Error, "declares 20000x20000"));
}
