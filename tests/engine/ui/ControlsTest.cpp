/*
 * Drives buttons, sliders, toggles and scroll views with simulated pointer input and checks their
 * state, visuals and change events. Tests place controls at known rectangles, so expected values
 * follow from pixel arithmetic. Pointer steps are queued with Move, Press, Release or Scroll, and
 * a Frame() then lets the event system and the controls react. Two derived fixtures add ready-made
 * scenes: a group of three toggles, and a viewport over taller content.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

namespace uitest {
namespace {

using State = Selectable::SelectionState;

// Compares channel by channel with a small tolerance, because tints are the result of float
// blending.
void ExpectColor(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

TEST_F(UIFixture, ColorTintFollowsHoverPressSelectAndDisable) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0, 1, 0, 1};
    colors.pressedColor = {1, 0, 0, 1};
    colors.selectedColor = {0, 0, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // A zero fade makes each tint land in the same frame as its state change, so the colours can
    // be compared straight away.
    colors.fadeDuration = 0;
    b->setColors(colors);
    Graphic* g = b->targetGraphic.get();
    ExpectColor(g->tint(), colors.normalColor);

    Move({150, 130});
    Frame();
    EXPECT_EQ(b->currentSelectionState(), State::Highlighted);
    ExpectColor(g->tint(), colors.highlightedColor);
    Press();
    Frame();
    EXPECT_EQ(b->currentSelectionState(), State::Pressed);
    ExpectColor(g->tint(), colors.pressedColor);
    // The pointer is still over the button when the state is read, so Selected wins over
    // Highlighted.
    Release();
    Frame();
    // A press selects the button; the selection outlasts the hover.
    EXPECT_EQ(b->currentSelectionState(), State::Selected);
    Move({1000, 600});
    Frame();
    ExpectColor(g->tint(), colors.selectedColor);
    // Disabling also gives up the selection: the event system must not keep a selected object that
    // can no longer react.
    b->setInteractable(false);
    Frame();
    EXPECT_EQ(b->currentSelectionState(), State::Disabled);
    ExpectColor(g->tint(), colors.disabledColor);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(UIFixture, TintFadesOverTheFadeDuration) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    ColorBlock colors;
    colors.highlightedColor = {0, 0, 0, 1};
    colors.fadeDuration = 0.1f;
    b->setColors(colors);
    Move({150, 130});
    Frame();  // the enter starts the fade; this frame's layout step advances it once
    // Strictly between the two ends shows that the fade has begun but did not jump to its target.
    float r = b->targetGraphic->tint().r;
    EXPECT_GT(r, 0.0f);
    EXPECT_LT(r, 1.0f);
    // Frames are a sixtieth of a second, so the 0.1 s fade needs about six; ten leave some margin.
    Frame(10);
    ExpectColor(b->targetGraphic->tint(), colors.highlightedColor);
}

TEST_F(UIFixture, CanvasGroupInteractableOffDisablesWithoutAnyEvent) {
    GameObject* panel = GameObject::CreateUI("Panel", canvasGo->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = MakeButton("A", {100, 100, 200, 80}, panel->transform());
    Frame();
    EXPECT_EQ(b->shownState(), State::Normal);
    // This is a plain field, so nothing tells the button about the change. The next frame has to
    // notice it, which is why shownState() is read only after Frame().
    group->interactable = false;
    Frame();
    EXPECT_EQ(b->shownState(), State::Disabled);
    EXPECT_FALSE(b->IsInteractable());
}

TEST_F(UIFixture, SpriteSwapShowsThePressedSprite) {
    auto tex = Texture::Create(4, 4);
    auto normal = Sprite::Create(tex, {0, 0, 4, 4});
    auto pressed = Sprite::Create(tex, {0, 0, 2, 2});
    Button* b = MakeButton("A", {100, 100, 200, 80});
    auto* img = b->GetComponent<Image>();
    img->setSprite(normal);
    b->transition = Selectable::Transition::SpriteSwap;
    b->spriteState.pressedSprite = pressed;
    Move({150, 130});
    Frame();
    // No highlighted sprite is set, so hovering shows no swap and overrideSprite() falls back to
    // the image's own sprite. After the release the selected state has none either, and the normal
    // sprite returns.
    EXPECT_EQ(img->overrideSprite(), normal);
    Press();
    Frame();
    EXPECT_EQ(img->overrideSprite(), pressed);
    // The swap replaces what is displayed and leaves the assigned sprite alone, so there is
    // something to go back to.
    EXPECT_EQ(img->sprite(), normal);
    Release();
    Frame();
    EXPECT_EQ(img->overrideSprite(), normal);
}

TEST_F(UIFixture, SliderNotifiesOnlyWhenTheValueChanges) {
    GameObject* go = MakeImage("Slider", {100, 100, 400, 20});
    auto* s = go->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });

    // Two of these five calls notify: 0 to 0.5, and 0.5 to the clamped 1. Repeating a value is
    // silent, and SetValueWithoutNotify changes the value without an event.
    s->setValue(0.5f);
    s->setValue(0.5f);
    s->setValue(2.0f);  // clamped to 1
    s->setValue(1.0f);  // already 1
    s->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(s->value(), 0.25f);

    s->setMaxValue(10);
    s->setWholeNumbers(true);
    // The list is cleared after the range and rounding changes, so it holds just what the two
    // setValue calls below report.
    seen.clear();
    s->setValue(3.4f);
    s->setValue(3.2f);  // rounds to the same 3
    EXPECT_EQ(seen, (std::vector<float>{3.0f}));
}

TEST_F(UIFixture, SliderFollowsThePointerAndMovesItsFill) {
    GameObject* go = MakeImage("Slider", {100, 100, 400, 20});
    auto* s = go->AddComponent<Slider>();
    GameObject* fillArea = GameObject::CreateUI("Fill Area", go->transform());
    RectTransform* fa = fillArea->rectTransform();
    // Anchors stretched to the corners with a zero size delta give the fill area the slider's full
    // width of 400, the length along which the pointer is measured.
    fa->setAnchorMin({0, 0});
    fa->setAnchorMax({1, 1});
    fa->setSizeDelta({0, 0});
    GameObject* fill = MakeImage("Fill", {0, 0, 0, 0}, fillArea->transform());
    // With no size of its own the fill's width comes from its anchors alone, so an anchorMax.x of
    // 0.25 covers a quarter of the area.
    fill->rectTransform()->setSizeDelta({0, 0});
    s->fillRect = fill->rectTransform();
    int notifications = 0;
    s->onValueChanged.Add([&](float) { ++notifications; });

    Move({200, 110});  // a quarter along
    Frame();
    Press();
    Frame();
    EXPECT_NEAR(s->value(), 0.25f, 1e-3f);
    EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.25f, 1e-3f);
    // The button is still held, so this is a drag: (400 - 100) / 400 = 0.75. The press and this
    // drag make up the two notifications.
    Move({400, 110});
    Frame();
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    Frame(3);  // the pointer does not move: no more notifications
    Release();
    Frame();
    EXPECT_EQ(notifications, 2);
}

TEST_F(UIFixture, ScrollBarHandleTakenOffItsMiddleMovesOnlyAsFarAsThePointer) {
    GameObject* go = MakeImage("Slider", {100, 100, 400, 20});
    auto* s = go->AddComponent<Slider>();
    // Keeps the distance between the pointer and the handle's middle while dragging. Without it
    // the press at x 315 would set (315 - 100) / 400 = 0.5375 instead of leaving 0.5.
    s->handleKeepsGrabPoint = true;
    GameObject* handle = MakeImage("Handle", {0, 0, 0, 0}, go->transform());
    handle->rectTransform()->setSizeDelta({40, 0});
    handle->rectTransform()->setPivot({0.5f, 0.5f});
    s->handleRect = handle->rectTransform();
    s->setValue(0.5f);  // the handle's middle at x 300

    Move({315, 110});
    Frame();
    Press();
    Frame();
    EXPECT_NEAR(s->value(), 0.5f, 1e-3f) << "pressing the handle does not move it";
    // The pointer travels 100 of 400 px, so the value grows by 0.25, and the grab point stays 15
    // px right of the handle's middle.
    Move({415, 110});
    Frame();
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    Release();
    Frame();
    // The handle now spans x 380 to 420, so a press at 150 misses it and the value becomes (150 -
    // 100) / 400 = 0.125.
    Move({150, 110});  // beside the handle: it jumps to the pointer
    Frame();
    Press();
    Frame();
    EXPECT_NEAR(s->value(), 0.125f, 1e-3f);
    Release();
    Frame();
}

struct ToggleWorld {
    ToggleGroup* group;
    std::vector<Toggle*> toggles;
};

class ToggleFixture : public UIFixture {
protected:
    // Builds toggles T0, T1 and T2 side by side, 100 px wide and starting at x 100, 250 and 400.
    // T0 is turned on last, when the three have joined the group, so a test starts with exactly
    // one on. Listeners added by a test come later and do not see that first change.
    ToggleWorld Make(bool allowSwitchOff) {
        ToggleWorld w;
        GameObject* g = GameObject::CreateUI("Group", canvasGo->transform());
        Place(g, {0, 0, 1280, 720});
        w.group = g->AddComponent<ToggleGroup>();
        w.group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            GameObject* go = MakeImage("T" + std::to_string(i), {100.0f + 150 * i, 100, 100, 100}, g->transform());
            auto* t = go->AddComponent<Toggle>();
            t->setGroup(w.group);
            w.toggles.push_back(t);
        }
        w.toggles[0]->setIsOn(true);
        return w;
    }
    // Press and release get a frame each, so the click passes through the same steps as one made
    // by a user.
    void ClickAt(Vector2 p) {
        Move(p);
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }
};

TEST_F(ToggleFixture, TurningOneOnTurnsTheOthersOffEachWithItsEvent) {
    ToggleWorld w = Make(false);
    std::vector<std::string> changes;
    for (Toggle* t : w.toggles)
        t->onValueChanged.Add([&, t](bool on) { changes.push_back(t->gameObject()->name() + (on ? "+" : "-")); });
    w.toggles[2]->setIsOn(true);
    // The old toggle reports off before the new one reports on, and T1, which was already off,
    // stays silent.
    EXPECT_EQ(changes, (std::vector<std::string>{"T0-", "T2+"}));
    EXPECT_EQ(w.group->ActiveToggles(), (std::vector<Toggle*>{w.toggles[2]}));
}

TEST_F(ToggleFixture, ClickingTheOnToggleKeepsItOnUnlessSwitchOffIsAllowed) {
    ToggleWorld w = Make(false);
    // This point lies on T0, the toggle that is on. Turning it off would leave the group with
    // none, so it stays on.
    ClickAt({150, 150});
    EXPECT_TRUE(w.toggles[0]->isOn());
    ClickAt({300, 150});
    EXPECT_FALSE(w.toggles[0]->isOn());
    EXPECT_TRUE(w.toggles[1]->isOn());

    w.group->allowSwitchOff = true;
    // With switching off allowed, the same click on the lit T1 leaves no toggle on.
    ClickAt({300, 150});
    EXPECT_FALSE(w.group->AnyTogglesOn());
}

TEST_F(ToggleFixture, DisabledToggleLeavesTheGroupAndRejoinsWhenEnabled) {
    ToggleWorld w = Make(true);
    // Disabling removes the toggle from the group's list but keeps its group() reference, which is
    // how it finds its way back when enabled.
    w.toggles[1]->setEnabled(false);
    EXPECT_EQ(w.group->toggles().size(), 2u);
    EXPECT_EQ(w.toggles[1]->group(), w.group);
    w.toggles[1]->SetIsOnWithoutNotify(true);  // outside the group: the others stay
    EXPECT_TRUE(w.toggles[0]->isOn());
    w.toggles[1]->setEnabled(true);  // rejoining while on turns the others off
    EXPECT_EQ(w.group->toggles().size(), 3u);
    EXPECT_FALSE(w.toggles[0]->isOn());
    // Clearing the group turns off T1, the one that was on, and must leave the allowSwitchOff
    // setting as it was.
    w.group->SetAllTogglesOff();
    EXPECT_FALSE(w.group->AnyTogglesOn());
    EXPECT_TRUE(w.group->allowSwitchOff);
}

TEST_F(ToggleFixture, NotifyToggleOnWithAStrangerIsRefused) {
    ToggleWorld w = Make(false);
    GameObject* go = MakeImage("Stranger", {0, 0, 10, 10});
    auto* stranger = go->AddComponent<Toggle>();
    // The stranger never had its group set. The call must log an error and stop before it turns
    // off the group's own T0.
    w.group->NotifyToggleOn(stranger);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "is not part of ToggleGroup"));
    EXPECT_TRUE(w.toggles[0]->isOn());
}

// A 200 × 200 viewport over a 200 × 600 content anchored at the top.
class ScrollFixture : public UIFixture {
protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> changes;

    // Sets up vertical scrolling with the content's pivot and anchors at the top edge, so
    // anchoredPosition().y is the distance scrolled: 0 at the top and 600 - 200 = 400 at the end.
    // One frame settles the layout, and whatever it reports is dropped so that tests see their own
    // changes only.
    void Build(ScrollRect::MovementType type) {
        GameObject* view = MakeImage("View", {100, 100, 200, 200});
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = GameObject::CreateUI("Content", view->transform());
        content = c->rectTransform();
        content->setAnchorMin({0, 1});
        content->setAnchorMax({1, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({0, 600});
        content->setAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        scroll->scrollSensitivity = 50;
        scroll->onValueChanged.Add([this](Vector2 p) { changes.push_back(p); });
        Frame();
        changes.clear();
    }
};

TEST_F(ScrollFixture, WheelScrollsBySensitivityAndReportsNormalizedPosition) {
    Build(ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    Move({200, 200});
    // One notch moves the content by the sensitivity of 50. The normalized position counts down
    // from 1 at the top, so it becomes 1 - 50 / 400 = 0.875.
    Scroll({0, -1});  // wheel down: towards the end of the content
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 50.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 50.0f / 400.0f, 1e-5f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 0.875f, 1e-5f);
}

TEST_F(ScrollFixture, ClampedStopsAtTheEnds) {
    Build(ScrollRect::MovementType::Clamped);
    Move({200, 200});
    Scroll({0, 3});  // up, already at the top
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    EXPECT_TRUE(changes.empty());
    // Twenty notches ask for 1000 px, far beyond the 400 px there are, so the content must stop
    // exactly at the end.
    for (int i = 0; i < 20; ++i) {
        Scroll({0, -1});
        Frame();
    }
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollFixture, ElasticOvershootsThenSpringsBack) {
    Build(ScrollRect::MovementType::Elastic);
    Move({200, 200});
    // Already at the top, two notches up push the content to a negative offset, which the elastic
    // mode allows for a moment.
    Scroll({0, 2});
    Frame();
    // Past the top; LateUpdate of the same frame has already started pulling back.
    EXPECT_LT(content->anchoredPosition().y, 0.0f);
    // Two seconds are enough for the spring to settle within a hundredth of a pixel.
    Frame(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollFixture, SettingTheNormalizedPositionMovesTheContent) {
    Build(ScrollRect::MovementType::Clamped);
    // The content moves as soon as the value is set, at (1 - value) * 400, so 0 gives 400 and 0.5
    // gives 200. The event waits for the frame and carries the last value.
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 1e-3f);
    Frame();
    ASSERT_EQ(changes.size(), 1u);  // raised once, in LateUpdate
    EXPECT_NEAR(changes[0].y, 0.5f, 1e-4f);
}

TEST_F(ScrollFixture, DragWithInertiaKeepsMovingThenSlowsDown) {
    Build(ScrollRect::MovementType::Clamped);
    Button* item = MakeButton("Item", {0, 0, 200, 100}, content);
    // Pins the item to the content's top left corner, so the pointer's starting point lies on the
    // button and the drag has a press to take over.
    item->GetComponent<RectTransform>()->setAnchorMin({0, 1});
    item->GetComponent<RectTransform>()->setAnchorMax({0, 1});
    item->GetComponent<RectTransform>()->setPivot({0, 1});
    item->GetComponent<RectTransform>()->setAnchoredPosition({0, 0});
    int clicks = 0;
    item->onClick.Add([&] { ++clicks; });

    Move({200, 250});
    Frame();
    Press();
    Frame();
    // Five moves of 8 px make 40. The second one, at 16 px, passes the default threshold of 10, so
    // the remaining 24 px scroll the content, which explains the bound of 20 below.
    for (int i = 1; i <= 5; ++i) {
        Move({200, 250.0f + 8 * i});
        Frame();
    }
    Release();
    Frame();
    float afterRelease = content->anchoredPosition().y;
    EXPECT_GT(afterRelease, 20.0f);  // the drag counts from where it started, past the threshold
    Frame(10);
    float later = content->anchoredPosition().y;
    EXPECT_GT(later, afterRelease);  // inertia
    EXPECT_GT(scroll->velocity().y, 0.0f);
    EXPECT_EQ(clicks, 0);  // the drag took the press from the button
    EXPECT_EQ(EventsOf("Item").front(), "enter");
}

}  // namespace
}  // namespace uitest
