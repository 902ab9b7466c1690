/*
 * Holds and taps a button through simulated touches and compares the order of the events it
 * raises. The four listeners append to one list, so a missing, repeated or misplaced event shows
 * up in a single comparison.
 */
#include "framework/widgets/UIHelpers.h"
#include "tests/framework/pointer/PointerFixture.h"

namespace pointertest {
namespace {

struct ButtonLongPress : PointerFixture {
    tovrik::ButtonEventActions* actions = nullptr;
    Strings raised;
    void SetUp() override {
        PointerFixture::SetUp();
        actions = MakeTarget("Button", {100, 100, 200, 100})->AddComponent<tovrik::ButtonEventActions>();
        auto record = [this](const char* name) { return [this, name](PointerEventData&) { raised.push_back(name); }; };
        actions->OnDown.Add(record("down"));
        actions->OnUp.Add(record("up"));
        actions->OnClick.Add(record("click"));
        actions->OnLongPress.Add(record("long"));
    }
};

TEST_F(ButtonLongPress, HalfASecondHoldRaisesLongPressAndNoClickFollows) {
    TouchBegin({150, 150});
    Frame();
    Frame(25);  // about 0.42 s: not yet
    EXPECT_EQ(raised, (Strings{"down"}));
    // 35 frames after the first one are about 0.58 s. The long press raises "up" itself, so the
    // real release later adds neither another "up" nor a click.
    Frame(10);  // past 0.5 s
    EXPECT_EQ(raised, (Strings{"down", "long", "up"}));
    Frame(30);  // once per press
    TouchEnd({150, 150});
    Frame(2);
    EXPECT_EQ(raised, (Strings{"down", "long", "up"}));
}

TEST_F(ButtonLongPress, ShortTapClicksWithoutLongPress) {
    TouchBegin({150, 150});
    // Ten frames, about 0.17 s, stay well below the threshold.
    Frame(10);
    TouchEnd({150, 150});
    Frame(2);
    EXPECT_EQ(raised, (Strings{"down", "up", "click"}));
}

}  // namespace
}  // namespace pointertest
