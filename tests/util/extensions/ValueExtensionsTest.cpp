/*
 * Pins down the edge cases of the small value helpers: bit numbers outside a byte, float tolerance
 * and range mapping, prefix and suffix matching, the loop guard and the quit request. The pure
 * helpers are driven by tables of inputs and expected results. The quit test touches state shared
 * by the whole process and clears it on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/Application.h"
#include "util/extensions/AppUtils.h"
#include "util/extensions/Unloop.h"
#include "util/extensions/ValueExtensions.h"

using namespace tovrik;

// The number is reduced modulo 32: 39 becomes 7 and -1 becomes 31. Numbers 8 to 31 lie beyond the
// byte, so testing them gives false and setting them is lost when the result is cut back to eight
// bits.
TEST(ByteExtensionsTest, OnlyTheLowFiveBitsOfTheNumberCount) {
    struct Case {
        uint8_t b;
        int bit;
        bool set;
    };
    const Case cases[] = {{0x80, 7, true}, {0x80, 39, true}, {0x80, 8, false}, {0x80, 6, false},
                          {0x01, 0, true}, {0x01, 32, true}, {0xFF, 31, false}, {0xFF, -1, false}};
    for (Case c : cases) EXPECT_EQ(ByteExtensions::IsBitSet(c.b, c.bit), c.set) << int(c.b) << " bit " << c.bit;
    EXPECT_EQ(ByteExtensions::SetBit(0x00, 3), 0x08);
    EXPECT_EQ(ByteExtensions::SetBit(0x00, 35), 0x08);
    EXPECT_EQ(ByteExtensions::SetBit(0x00, 9), 0x00);
    EXPECT_EQ(ByteExtensions::UnsetBit(0xFF, 7), 0x7F);
}

// A NaN difference fails the comparison, so NaN is not close even to itself. Remap does not clamp:
// 15 in 0..10 is 1.5 of the way, giving 100 + 1.5 * 100 = 250. A reversed source range works too,
// as (5 - 10) / (0 - 10) = 0.5.
TEST(FloatExtensionsTest, ApproximatelyAndRemap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b, epsilon;
        bool expected;
    };
    const Case cases[] = {
        {1.0f, 1.0005f, 0.001f, true},
        {1.0f, 1.01f, 0.001f, false},
        {1.0f, 1.001f, 0.001f, false},  // the float difference is just above the float 0.001
        {0.5f, 0.75f, 0.25f, true},     // the boundary counts
        {nan, nan, 1.0f, false},
    };
    for (Case c : cases) EXPECT_EQ(FloatExtensions::Approximately(c.a, c.b, c.epsilon), c.expected) << c.a << " " << c.b;
    EXPECT_TRUE(FloatExtensions::Approximately(2.0f, 2.0009f));
    EXPECT_FLOAT_EQ(FloatExtensions::Remap(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(FloatExtensions::Remap(15, 0, 10, 100, 200), 250);
    EXPECT_FLOAT_EQ(FloatExtensions::Remap(5, 10, 0, 0, 1), 0.5f);
}

// An empty prefix or suffix matches any string, and one longer than the string does not match.
// Case and accents count, since units are compared by value.
TEST(StringExtensionsTest, StartsAndEndsWithCompareUnitsOrdinally) {
    using namespace StringExtensions;
    struct Case {
        const char* str;
        const char* other;
        bool starts, ends;
    };
    const Case cases[] = {
        {"", "", true, true},         {"ab", "abc", false, false},   {"Songs/a.xml", "Songs/", true, false},
        {"Songs/a.xml", ".xml", false, true}, {"songs/a", "Songs/", false, false}, {"abc", "", true, true},
        {"abcabc", "abc", true, true},
    };
    for (Case c : cases) {
        EXPECT_EQ(StartsWithFast(std::string_view(c.str), std::string_view(c.other)), c.starts) << c.str << "|" << c.other;
        EXPECT_EQ(EndsWithFast(std::string_view(c.str), std::string_view(c.other)), c.ends) << c.str << "|" << c.other;
    }
    EXPECT_TRUE(EndsWithFast(std::u16string_view(u"\u00e9t\u00e9"), std::u16string_view(u"t\u00e9")));
    EXPECT_FALSE(StartsWithFast(std::u16string_view(u"\u00c9t\u00e9"), std::u16string_view(u"\u00e9")));
}

// The counter goes up before it is compared, so the 101st call throws and leaves i at 101. Both ++
// forms follow the same rule, and a limit of 0 throws on the first pass.
TEST(UnloopTest, ThePassAfterMaxThrows) {
    Unloop guard(100);
    for (int pass = 0; pass < 100; ++pass) ASSERT_TRUE(guard.Increment());
    try {
        guard.Increment();
        FAIL() << "no error after 100 increments";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "LOOP AVOIDED");
    }
    EXPECT_EQ(guard.i, 101);
    EXPECT_THROW(++guard, LoopAvoidedException);

    Unloop zero(0);
    EXPECT_THROW(zero++, LoopAvoidedException);
}

TEST(AppUtilsTest, ExitApplicationRequestsTheQuit) {
    // The quit flag outlives a single test, so it is cleared first to make the check meaningful
    // and afterwards to keep it from reaching other tests.
    engine::Application::ResetQuit();
    AppUtils::ExitApplication();
    EXPECT_TRUE(engine::Application::QuitRequested());
    engine::Application::ResetQuit();
}
