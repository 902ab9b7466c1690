/*
 * Checks that a texture cache calls its load method once per key, also for a key that has no
 * picture, and that undecodable bytes give no sprite. The loader under test draws its own pictures
 * and counts the loads.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/render/PngWriter.h"
#include "tests/support/TestHost.h"
#include "util/cache/CachedTextureLoader.h"
#include "util/cache/SpriteDecoding.h"

using engine::Color32;
using engine::LogLevel;
using engine::Sprite;

namespace {

// Pictures by index: index 0 has none.
class CountingLoader : public tovrik::CachedTextureLoader<int> {
public:
    std::map<int, int> loads;

protected:
    std::shared_ptr<Sprite> load(const int& index) override {
        ++loads[index];
        if (index == 0) return nullptr;
        // The picture is index pixels wide and 2 high, so index 3 needs 6 pixels.
        std::vector<Color32> pixels(static_cast<size_t>(index * 2), Color32{255, 0, 0, 255});
        return tovrik::SpriteFromImageBytes(engine::EncodePng(pixels, index, 2), "picture");
    }
};

}  // namespace

TEST(CachedTextureLoaderTest, EachKeyLoadsOnceAlsoWhenItGaveNone) {
    tovrik::test::TestHost host;
    CountingLoader loader;
    auto three = loader.Get(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->rect(), engine::Rect(0, 0, 3, 2));
    EXPECT_EQ(three->texture()->GetPixel(1, 1).r, 255);
    // Compares pointers: the second call must return the same sprite, not an equal one.
    EXPECT_EQ(loader.Get(3), three);
    EXPECT_EQ(loader.Get(0), nullptr);
    EXPECT_EQ(loader.Get(0), nullptr);
    // Key 0 was asked for twice but loaded once, so a null result is remembered too.
    EXPECT_EQ(loader.loads, (std::map<int, int>{{0, 1}, {3, 1}}));
}

TEST(CachedTextureLoaderTest, BytesThatAreNoPictureGiveNone) {
    tovrik::test::TestHost host;
    const std::vector<uint8_t> junk{1, 2, 3, 4};
    EXPECT_EQ(tovrik::SpriteFromImageBytes(junk, "junk"), nullptr);
    EXPECT_GE(host.CountLogs(LogLevel::Error), 1);
}
