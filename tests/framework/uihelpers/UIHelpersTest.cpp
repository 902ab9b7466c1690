/*
 * Exercises small interface helpers directly, mostly by calling their handlers and reading the
 * result back. The keyboard list selector depends on the event system: it moves its index while
 * something is highlighted there, and otherwise a move just settles on the current item. The
 * fixture therefore supplies an event system and one item to highlight, and the tests decide when
 * that happens. The remaining tests cover text placement by length, pointer reactions and the
 * size-change event, with frames stepped where a helper needs them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/KeyboardItemListSelector.h"
#include "framework/widgets/UIHelpers.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

struct UIHelpers : ::testing::Test {
    test::TestHost host;
    engine::EventSystem* es = nullptr;
    GameObject* item = nullptr;
    void SetUp() override {
        es = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        item = GameObject::CreateUI("Item");
        host.Step();
    }
    // The list selects each new item in the event system, as the menus do.
    void Select(KeyboardItemListSelector&) { es->SetSelectedGameObject(item); }
};

TEST_F(UIHelpers, LoopingSelectorWrapsBothWays) {
    KeyboardItemListSelector s(true);
    s.SetItemCount(3);
    std::vector<int> seen;
    // Nothing is highlighted yet, so this first move settles on 0 without advancing. After Select
    // the three moves in the loop give 1, 2 and, by wrapping, 0.
    s.Next();
    Select(s);
    seen.push_back(s.SelectedIndex());
    for (int i = 0; i < 3; ++i) {
        s.Next();
        seen.push_back(s.SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    s.Previous();
    EXPECT_EQ(s.SelectedIndex(), 2);
    s.SetItemCount(0);  // an empty looping list selects nothing
    EXPECT_EQ(s.SelectedIndex(), -1);
}

TEST_F(UIHelpers, StoppingSelectorClampsAtTheEnds) {
    KeyboardItemListSelector s(false);
    s.SetItemCount(3);
    Select(s);
    s.SetSelectedIndex(0);
    s.Previous();
    EXPECT_EQ(s.SelectedIndex(), 0);
    s.SetSelectedIndex(2);
    s.Next();
    EXPECT_EQ(s.SelectedIndex(), 2);
    // Shrinking the list pulls the index back inside it: 2 becomes 0 with one item left, and -1
    // with none.
    s.SetItemCount(1);
    EXPECT_EQ(s.SelectedIndex(), 0);
    s.SetItemCount(0);
    EXPECT_EQ(s.SelectedIndex(), -1);
    s.SetSelectedIndex(-3);
    EXPECT_EQ(s.SelectedIndex(), -1);  // nothing to select in an empty list
}

TEST_F(UIHelpers, LostHighlightMakesTheFirstMoveOnlyReselect) {
    KeyboardItemListSelector s(true);
    s.SetItemCount(3);
    Select(s);
    s.SetSelectedIndex(1);
    // Clears the highlight but not the selector's index. The next move keeps 1, and CanInteract
    // stays false because the selector does not restore the highlight itself; its owner has to do
    // that.
    es->SetSelectedGameObject(nullptr);
    s.Next();
    EXPECT_EQ(s.SelectedIndex(), 1);
    EXPECT_FALSE(s.CanInteract());

    KeyboardItemListSelector fresh(true);
    fresh.SetItemCount(3);
    fresh.Previous();
    EXPECT_EQ(fresh.SelectedIndex(), 0);
    // Still no highlight, so a second Previous keeps 0 as well and does not wrap round to 2.
    fresh.Previous();
    EXPECT_EQ(fresh.SelectedIndex(), 0);
    fresh.Next([](int i) { return i + 7; });  // still waiting for the highlight
    EXPECT_EQ(fresh.SelectedIndex(), 0);
    Select(fresh);
    // The filter receives the current index, 0, and its result is taken as it is: 0 + 7 = 7 is
    // kept although the list has three items. A filter must therefore return a valid index itself.
    fresh.Next([](int i) { return i + 7; });  // the filter is trusted
    EXPECT_EQ(fresh.SelectedIndex(), 7);
}

TEST_F(UIHelpers, TextPositionFollowsTheStringLength) {
    auto* go = GameObject::CreateUI("Text");
    engine::World::Get().BeginConstruction();
    auto* text = go->AddComponent<engine::TextUGUI>();
    auto* adapter = go->AddComponent<TextPositionAdapter>();
    // Set inside the construction bracket, so the offset is in place before construction ends.
    adapter->positionAdd = {0, 10, 0};
    engine::World::Get().EndConstruction();
    host.Step();
    struct Case {
        const char* text;
        float y;
    };
    // The offset grows with the length between 5 and 9 characters and is flat outside: 7
    // characters give (7 - 5) / (9 - 5) * 10 = 5. The umlaut case has 7 characters in 14 bytes;
    // counted in bytes it would give 10. Applying again and again does not add up, as the 5 after
    // a 10 shows.
    for (Case c : {Case{"abc", 0}, Case{"abcde", 0}, Case{"abcdefg", 5}, Case{"abcdefghi", 10}, Case{"abcdefghijkl", 10},
                   Case{"äöüßäöü", 5}}) {
        text->setText(c.text);
        adapter->Apply();
        EXPECT_NEAR(go->transform()->localPosition().y, c.y, 1e-5f) << c.text;
    }
    // Equal limits leave a range of zero, which must not be divided by. The expected result is no
    // offset, even though the 7-character text is longer than 4.
    adapter->minLength = adapter->maxLength = 4;
    adapter->Apply();
    EXPECT_EQ(go->transform()->localPosition().y, 0);
}

TEST_F(UIHelpers, PointerHelpers) {
    auto* go = GameObject::CreateUI("Button");
    auto* actions = go->AddComponent<ButtonEventActions>();
    engine::PointerEventData e(es);
    actions->OnPointerClick(e);  // no listeners: nothing to do, nothing fails
    int clicks = 0;
    actions->OnClick.Add([&](engine::PointerEventData&) { ++clicks; });
    // A right click is ignored, so just the left one that follows reaches the counter.
    e.button = engine::PointerEventData::InputButton::Right;
    actions->OnPointerClick(e);
    e.button = engine::PointerEventData::InputButton::Left;
    actions->OnPointerClick(e);
    EXPECT_EQ(clicks, 1);

    auto* text = go->AddComponent<engine::TextUGUI>();
    auto* colors = go->AddComponent<TextColorChangeOnInteract>();
    colors->text = text;
    colors->OnPointerEnter(e);
    colors->OnPointerDown(e);
    EXPECT_EQ(text->color(), colors->PressedColor);
    colors->OnPointerUp(e);
    EXPECT_EQ(text->color(), colors->HighlightedColor);
    // Leaving while the button is held decides the final colour: the release then gives the normal
    // colour, where a release inside gave the highlighted one.
    colors->OnPointerDown(e);
    colors->OnPointerExit(e);
    colors->OnPointerUp(e);
    EXPECT_EQ(text->color(), colors->NormalColor);

    auto* panel = GameObject::CreateUI("Panel");
    auto* closer = go->AddComponent<ButtonSetStateAndDisableSelf>();
    closer->target = panel;
    closer->OnPointerClick(e);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(go->activeSelf());

    auto* square = GameObject::CreateUI("Square");
    auto* element = square->AddComponent<engine::LayoutElement>();
    auto* setter = square->AddComponent<LayoutElementSetter>();
    auto* rect = GameObject::CreateUI("Rect")->rectTransform();
    // Width and height differ so that the source shows: both preferred sizes become 120, the
    // height, and 300 is not used.
    rect->setSizeDelta({300, 120});
    setter->SetFromRectTransformHeight(rect);
    EXPECT_EQ(element->preferredWidth(), 120);
    EXPECT_EQ(element->preferredHeight(), 120);
}

TEST_F(UIHelpers, ARectangleThatChangesSizeTellsItsListenersOncePerChange) {
    auto* panel = GameObject::CreateUI("Panel");
    panel->rectTransform()->setSizeDelta({300, 120});
    auto* watcher = panel->AddComponent<RectTransformDimensionsChangedEvent>();
    std::vector<engine::Vector2> seen;
    watcher->OnRectTransformDimensionsChanged.Add([&](engine::RectTransform* r) { seen.push_back(r->rect().size()); });
    // The scene's usual listener: a square as high as the panel.
    auto* square = GameObject::CreateUI("Square");
    auto* element = square->AddComponent<engine::LayoutElement>();
    auto* setter = square->AddComponent<LayoutElementSetter>();
    watcher->OnRectTransformDimensionsChanged.Add([setter](engine::RectTransform* r) { setter->SetFromRectTransformHeight(r); });

    // These frames let the panel settle, so that what is recorded later comes from the changes
    // below.
    host.Step(3);
    EXPECT_TRUE(seen.empty()) << "its first size is no change";
    panel->rectTransform()->setSizeDelta({300, 150});
    host.Step(3);
    // Writing the same size again, like the move that follows, must raise nothing. With the change
    // to 500 by 90 that makes two entries in all.
    panel->rectTransform()->setSizeDelta({300, 150});
    panel->rectTransform()->setAnchoredPosition({40, 40});  // moved, not resized
    host.Step(3);
    panel->rectTransform()->setSizeDelta({500, 90});
    host.Step();
    EXPECT_EQ(seen, (std::vector<engine::Vector2>{{300, 150}, {500, 90}}));
    EXPECT_EQ(element->preferredWidth(), 90);
    EXPECT_EQ(element->preferredHeight(), 90);
}

}  // namespace
}  // namespace tovrik
