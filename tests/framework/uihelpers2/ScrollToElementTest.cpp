/*
 * Checks how far ScrollRectScrollToElement moves a slider to bring an element into view. The
 * change is the distance the element sticks out of the viewport, divided by the item span less the
 * viewport height, and rounded to five decimals. SetUp wires the list, viewport, content and
 * slider; AddItems sets the span and Element places a target. Tests step the host, then call the
 * scroller directly or raise a selection event, and read the slider.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "framework/events/Events.h"
#include "framework/widgets/KeyboardItemSelectionEvent.h"
#include "framework/widgets/ScrollRectScrollToElement.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

// A list whose first and last items are 1030 units apart, seen through a viewport 430 high
// centred on the origin; the slider starts in the middle.
struct ScrollToElement : ::testing::Test {
    test::TestHost host;
    GameObject* list = nullptr;
    GameObject* viewport = nullptr;
    GameObject* content = nullptr;
    engine::Slider* slider = nullptr;
    ScrollRectScrollToElement* scroller = nullptr;

    void SetUp() override {
        list = GameObject::CreateUI("List");
        viewport = GameObject::CreateUI("Viewport");
        // Centred on the origin, this height puts the viewport edges at y = -215 and y = 215, the
        // numbers the scroll cases are written from.
        viewport->rectTransform()->setSizeDelta({400, 430});
        content = GameObject::CreateUI("Content");
        auto* scroll = list->AddComponent<engine::ScrollRect>();
        scroll->viewport = viewport->rectTransform();
        scroll->content = content->rectTransform();
        slider = GameObject::CreateUI("Slider")->AddComponent<engine::Slider>();
        slider->setValue(0.5f);
        // Bound after waking, so moving the slider leaves the (empty) scroll view alone.
        list->AddComponent<ScrollRectSliderExtension>()->VerticalSlider = slider;
        scroller = list->AddComponent<ScrollRectScrollToElement>();
    }
    void AddItems(std::initializer_list<float> ys) {
        for (float y : ys)
            GameObject::CreateUI("Item", content->transform())->rectTransform()->setAnchoredPosition({0, y});
    }
    // An element 50 high centred at y, in the viewport's space.
    GameObject* Element(float y) {
        GameObject* e = GameObject::CreateUI("Element");
        e->rectTransform()->setSizeDelta({100, 50});
        e->transform()->setLocalPosition({0, y, 0});
        return e;
    }
};

// The expected change is relative to the slider's middle position: negative for an element below
// the view, positive for one above it.
struct ScrollCase {
    const char* name;
    float centreY;
    float expectedChange;
};

TEST_F(ScrollToElement, MovesTheSliderJustEnoughToShowTheElement) {
    AddItems({0, -500, -1030});
    host.Step();
    ASSERT_EQ(scroller->Slider.get(), slider);
    EXPECT_FLOAT_EQ(scroller->checkRect.height, 430);
    // With a span of 1030 and a view of 430 the divisor is 600. A centre at -220 puts the bottom
    // of the 50-high element at -245, 30 past the edge: -30 / 600 = -0.05. A centre at 250 puts
    // its top at 275, 60 past the edge: 60 / 600 = 0.1.
    const ScrollCase cases[] = {
        {"inside", 0, 0},
        {"touching the bottom edge", -215 + 25, 0},
        {"30 below the bottom", -215 - 30 + 25, -0.05f},
        {"60 above the top", 215 + 60 - 25, 0.1f},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is measured from the middle, so the move made by the previous one has to be
        // undone.
        slider->setValue(0.5f);
        scroller->ScrollToElement(Element(c.centreY));
        EXPECT_NEAR(slider->value(), 0.5f + c.expectedChange, 1e-6);
    }
}

TEST_F(ScrollToElement, SelectionEventsScrollAndAnEmptyEventIsReported) {
    AddItems({0, -1030});
    host.Step();
    Events::Raise(KeyboardItemSelectionEvent{Element(-220)});
    EXPECT_NEAR(slider->value(), 0.45f, 1e-6);
    Events::Raise(KeyboardItemSelectionEvent{});
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "KeyboardItemSelectionEvent carries no object"));
    EXPECT_NEAR(slider->value(), 0.45f, 1e-6);
    // The slider sits on an object of its own, so it can still be read after the list and its
    // scroller are gone.
    engine::Object::DestroyImmediate(list);
    Events::Raise(KeyboardItemSelectionEvent{Element(-220)});  // no longer listening
    // A scroller still listening would have moved the slider a further 0.05 down, to 0.40.
    EXPECT_NEAR(slider->value(), 0.45f, 1e-6);
}

TEST_F(ScrollToElement, ListsThatCannotScrollLeaveTheSliderAlone) {
    host.Step();
    scroller->ScrollToElement(Element(-300));  // no items at all
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    AddItems({0, -430});  // items span exactly the viewport: nothing to divide by
    scroller->ScrollToElement(Element(-300));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

// The divisor is passed in ready-made here: 1 / 400000 = 0.0000025 rounds to 0, and a zero or
// negative span gives 0 instead of a division or a move the wrong way.
TEST(ScrollToElementDelta, RoundsToFiveDecimalsAndRefusesListsThatCannotScroll) {
    struct Case {
        float d, span, expected;
    } cases[] = {
        {-30, 600, -0.05f}, {1, 3, 0.33333f}, {2, 3, 0.66667f}, {1, 400000, 0.0f}, {5, 0, 0}, {5, -10, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScrollRectScrollToElement::SliderDelta(c.d, c.span), c.expected) << c.d << "/" << c.span;
}

}  // namespace
}  // namespace tovrik
