/*
 * Feeds keys, mouse moves, buttons and wheel input to the host and checks which input mode
 * results. A key press turns the switcher to keyboard mode and disables the raycaster, so the
 * pointer no longer hits anything; mouse use turns both back. Input takes effect on the next host
 * step, so the checks follow one. A separate test clicks on the screen and looks for the effect
 * object created at the matching world position.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/widgets/KeyboardAndMouseSwitcher.h"
#include "framework/widgets/MouseEffects.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

struct Switcher : ::testing::Test {
    test::TestHost host;
    // Wheel input is fed inside the next frame's input step.
    std::vector<engine::Vector2> scrolls;
    int hook = 0;
    // The hook's lambda holds a pointer to this fixture, so it has to be removed before the
    // fixture is destroyed.
    void TearDown() override { engine::Engine::Get().RemoveHook(hook); }
    engine::GraphicRaycaster* raycaster = nullptr;
    KeyboardAndMouseSwitcher* switcher = nullptr;
    void SetUp() override {
        hook = engine::Engine::Get().AddHook(engine::FramePhase::Input, "switcher test wheel", [this] {
            for (engine::Vector2 d : scrolls) engine::InputFeed::Scroll(d);
            // Emptied after feeding, so a queued scroll counts for one frame and not for those
            // that follow.
            scrolls.clear();
        });
        // Gives the mouse a known resting place before the switcher exists. A later move to 301 is
        // then a change of a single pixel.
        host.MouseMove({300, 300});
        host.Step();
        raycaster = GameObject::CreateUI("Canvas")->AddComponent<engine::GraphicRaycaster>();
        switcher = GameObject::Create("Switcher")->AddComponent<KeyboardAndMouseSwitcher>();
        switcher->raycaster = raycaster;
        host.Step();
    }
    // Brings the switcher into keyboard mode and checks that it got there. A failed ASSERT leaves
    // just this helper, not the calling test.
    void ToKeyboard() {
        host.PressKey(engine::KeyCode::DownArrow);
        host.Step();
        ASSERT_FALSE(switcher->usingMouse());
    }
};

TEST_F(Switcher, AKeyTurnsPointerHitsOffUntilTheMouseIsUsedAgain) {
    EXPECT_TRUE(switcher->usingMouse());
    EXPECT_TRUE(raycaster->enabled());
    ToKeyboard();
    EXPECT_FALSE(raycaster->enabled());
    host.Step(5);  // a resting mouse keeps the keyboard mode
    EXPECT_FALSE(switcher->usingMouse());
    host.MouseMove({301, 300});
    host.Step();
    EXPECT_TRUE(switcher->usingMouse());
    EXPECT_TRUE(raycaster->enabled());
}

TEST_F(Switcher, EachMouseActionWakesTheMouseMode) {
    struct Case {
        const char* name;
        std::function<void(Switcher&)> act;
    } cases[] = {
        {"left button", [](Switcher& t) { t.host.MouseButton(0, true); }},
        {"right button", [](Switcher& t) { t.host.MouseButton(1, true); }},
        {"middle button", [](Switcher& t) { t.host.MouseButton(2, true); }},
        {"vertical wheel", [](Switcher& t) { t.scrolls.push_back({0, 1}); }},
        {"horizontal wheel", [](Switcher& t) { t.scrolls.push_back({-1, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from keyboard mode again; otherwise the mouse mode left by the previous
        // case would let it pass without doing anything.
        ToKeyboard();
        c.act(*this);
        host.Step();
        EXPECT_TRUE(switcher->usingMouse());
        // Releases whatever the case pressed, because a button still held would work against the
        // key press of the next round.
        for (int b = 0; b < 3; ++b) host.MouseButton(b, false);
        host.Step();
    }
}

// With both inputs in one frame the mouse wins, so the key does not switch pointer hits off in the
// middle of a click.
TEST_F(Switcher, AClickTogetherWithAKeyStaysInMouseMode) {
    host.PressKey(engine::KeyCode::Return);
    host.MouseButton(0, true);
    host.Step();
    EXPECT_TRUE(switcher->usingMouse());
}

TEST(MouseEffectsTest, ABurstAppearsWhereTheButtonIsReleased) {
    test::TestHost host;
    // The effect is found by this name, so it must be registered before the click. The template
    // attaches the new object to the parent it is given, which lets the test count the holder's
    // children.
    engine::Templates::Register("Tests/Click Burst", [](engine::Transform* parent) {
        return GameObject::Create("Click Burst", parent);
    });
    GameObject* camGo = GameObject::Create("Effect Camera");
    camGo->transform()->setPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5;
    GameObject* holder = GameObject::Create("Effects");
    auto* effects = holder->AddComponent<MouseEffects>();
    effects->mouseClickEffect = "Tests/Click Burst";
    effects->effectCamera = cam;

    host.MouseMove({640, 360});  // the middle of the 1280 by 720 screen
    host.MouseButton(0, true);
    host.Step();
    EXPECT_EQ(holder->transform()->childCount(), 0);  // pressing is not enough
    host.MouseButton(0, false);
    host.Step();
    ASSERT_EQ(holder->transform()->childCount(), 1);
    // The screen centre lies on the camera's axis, so x and y are 0. The depth is -10 + 10 = 0.
    engine::Vector3 p = holder->transform()->GetChild(0)->position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);  // ten units in front of the camera

    effects->effectCamera = nullptr;  // without a camera nothing appears
    host.MouseButton(0, true);
    host.Step();
    host.MouseButton(0, false);
    host.Step();
    // Still the one burst from the first click: the second adds none, and the first has not been
    // removed.
    EXPECT_EQ(holder->transform()->childCount(), 1);
}

}  // namespace
}  // namespace tovrik
