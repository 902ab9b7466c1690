/*
 * Checks toggles and their groups, two scroll view helpers, and the opening of web links.
 * MakeToggle builds a toggle on a pointer target, and each value change is appended to one shared
 * list, so tests can compare the order of changes across toggles. Most input goes through the
 * pointer fixture as moves, presses and frames; a few handlers are called directly. LinkFixture
 * swaps the browser and the confirmation dialog for recorders, so that links are noted instead of
 * opened.
 */
#include <stdexcept>

#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Browser.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/AwesomeToggle.h"
#include "framework/widgets/ButtonTextLink.h"
#include "framework/widgets/CustomScrollRect.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "framework/widgets/URLController.h"
#include "tests/framework/pointer/PointerFixture.h"

namespace pointertest {
namespace {

using tovrik::AwesomeToggle;
using tovrik::AwesomeToggleGroup;

class ToggleFixture : public PointerFixture {
protected:
    // Each call makes a separate sprite with the same look; tests tell the four apart by pointer,
    // not by content.
    static std::shared_ptr<Sprite> NewSprite() {
        return std::make_shared<Sprite>(Texture::Create(1, 1), Rect{0, 0, 1, 1}, Vector2{0.5f, 0.5f}, 100.0f);
    }
    std::shared_ptr<Sprite> upOff = NewSprite(), downOff = NewSprite();
    std::shared_ptr<Sprite> upOn = NewSprite(), downOn = NewSprite();
    std::vector<std::string> changes;

    AwesomeToggle* MakeToggle(const std::string& name, Rect r, AwesomeToggleGroup* group = nullptr, bool on = false) {
        GameObject* go = MakeTarget(name, r);
        // The sprites and the starting state are set inside the construction scope, so that they
        // are complete when it ends.
        World::Get().BeginConstruction();
        auto* t = go->AddComponent<AwesomeToggle>();
        t->targetGraphic = go->GetComponent<Image>();
        t->transition = Selectable::Transition::SpriteSwap;
        t->UpSpriteForOffState = upOff;
        t->DownSpriteForOffState = downOff;
        t->UpSpriteForOnState = upOn;
        t->DownSpriteForOnState = downOn;
        t->InitIsOn(on);
        World::Get().EndConstruction();
        // Joining comes before subscribing, so a change to this toggle caused by joining is not
        // recorded, whereas members added earlier already report theirs.
        if (group) t->setGroup(group);
        t->onValueChanged.Add([this, name](bool v) { changes.push_back(name + (v ? ":on" : ":off")); });
        return t;
    }
    AwesomeToggleGroup* MakeGroup() { return GameObject::Create("Group")->AddComponent<AwesomeToggleGroup>(); }
    // Hover, press and release each get a frame of their own, so the event system sees them as
    // separate steps that add up to a click.
    void ClickAt(Vector2 p) {
        Move(p);
        Frame();
        MouseDown();
        Frame();
        MouseUp();
        Frame();
    }
    static Sprite* Shown(AwesomeToggle* t) { return t->image()->sprite().get(); }
};

TEST_F(ToggleFixture, ClickTogglesAndShowsTheStateSprite) {
    AwesomeToggle* t = MakeToggle("T", {100, 100, 50, 50});
    EnterMouseMode();
    ClickAt({120, 120});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(Shown(t), upOn.get());
    EXPECT_EQ(changes, (Strings{"T:on"}));
    // The silent setter must still swap the sprite; only the callback is left out, so the list
    // keeps its single entry.
    t->SetIsOnWithoutCallback(false);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(Shown(t), upOff.get());
    EXPECT_EQ(changes, (Strings{"T:on"}));
}

TEST_F(ToggleFixture, PressedSpriteFollowsTheStateAndARightClickChangesNothing) {
    AwesomeToggle* t = MakeToggle("T", {100, 100, 50, 50}, nullptr, true);
    EnterMouseMode({120, 120});
    MouseDown();
    Frame();
    // The toggle is on at the moment of pressing, so the pressed sprite is the one for the on
    // state, although the release will turn it off.
    EXPECT_EQ(t->spriteState.pressedSprite, downOn);
    MouseUp();
    Frame();
    EXPECT_FALSE(t->isOn());

    // The toggle is off by now, so a press that rewrote the sprite would put downOff here.
    PointerEventData right(eventSystem);
    right.button = PointerEventData::InputButton::Right;
    t->OnPointerDown(right);
    t->OnPointerClick(right);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(t->spriteState.pressedSprite, downOn);  // not rewritten for the right button
}

TEST_F(ToggleFixture, GroupIsExclusiveAndKeepsOneOnUnlessSwitchOffIsAllowed) {
    AwesomeToggleGroup* g = MakeGroup();
    AwesomeToggle* a = MakeToggle("A", {100, 100, 50, 50}, g, true);
    AwesomeToggle* b = MakeToggle("B", {200, 100, 50, 50}, g);
    AwesomeToggle* c = MakeToggle("C", {300, 100, 50, 50}, g);
    EnterMouseMode();
    ClickAt({220, 120});
    // The member that was on reports before the one that was clicked, so listeners hear of the old
    // choice ending first.
    EXPECT_EQ(changes, (Strings{"A:off", "B:on"}));
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());

    changes.clear();
    ClickAt({220, 120});  // the one that is on stays on
    EXPECT_TRUE(b->isOn());
    // The toggle keeps its value but still notifies, so a listener may get the same state twice in
    // a row.
    EXPECT_EQ(changes, (Strings{"B:on"}));
    ASSERT_EQ(g->ActiveToggles().size(), 1u);
    EXPECT_EQ(g->ActiveToggles()[0], b);

    g->setAllowSwitchOff(true);
    ClickAt({220, 120});
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(g->AnyTogglesOn());

    g->setAllowSwitchOff(false);
    // Gives the group something to switch off, since the click before left it with no toggle on.
    c->setIsOn(true);
    g->SetAllTogglesOff();
    EXPECT_FALSE(g->AnyTogglesOn());
    // Switching everything off works even where the group forbids an empty state, and must leave
    // that setting as it was.
    EXPECT_FALSE(g->allowSwitchOff());
}

TEST_F(ToggleFixture, DisabledToggleLeavesItsGroupAndRejoins) {
    AwesomeToggleGroup* g = MakeGroup();
    AwesomeToggle* a = MakeToggle("A", {100, 100, 50, 50}, g, true);
    MakeToggle("B", {200, 100, 50, 50}, g);
    EXPECT_EQ(g->Toggles().size(), 2u);
    a->setEnabled(false);
    EXPECT_EQ(g->Toggles().size(), 1u);
    // A disabled toggle drops out of the member list but remembers its group, which is how it can
    // rejoin when enabled.
    EXPECT_EQ(a->group(), g);
    a->setEnabled(true);
    EXPECT_EQ(g->Toggles().size(), 2u);
}

TEST_F(ToggleFixture, ToggleThatIsOnJoiningAGroupTurnsTheOthersOff) {
    AwesomeToggleGroup* g = MakeGroup();
    AwesomeToggle* a = MakeToggle("A", {100, 100, 50, 50}, g, true);
    AwesomeToggle* b = MakeToggle("B", {200, 100, 50, 50}, nullptr, true);
    b->setGroup(g);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    // B was on before joining and stays on, so it reports nothing; A alone changes.
    EXPECT_EQ(changes, (Strings{"A:off"}));
}

TEST_F(ToggleFixture, NotifyingAToggleOutsideTheGroupThrows) {
    AwesomeToggleGroup* g = MakeGroup();
    AwesomeToggle* lone = MakeToggle("Lone", {100, 100, 50, 50});
    try {
        g->NotifyToggleOn(lone);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // The message must name both the toggle and the group, which is why the text is compared
        // and not just the exception type.
        EXPECT_STREQ(e.what(), "IToggle Lone is not part of ToggleGroup Group");
    }
    EXPECT_THROW(g->NotifyToggleOn(nullptr), std::invalid_argument);
}

// The wheel delta the standard handling receives, by enabled axes.
class WheelProbe : public tovrik::CustomScrollRect {
public:
    Vector2 seen;
    void OnScroll(PointerEventData& e) override {
        CustomScrollRect::OnScroll(e);
        // Read after the base call, because the handler changes the delta inside the event itself.
        seen = e.scrollDelta;
    }
};

// With one axis enabled the sign of the other is flipped: a wheel delta of (2, 3) becomes (-2, 3)
// for a vertical view and (2, -3) for a horizontal one. With both axes or neither it passes
// unchanged.
TEST_F(ToggleFixture, CustomScrollRectTurnsTheCrossAxisOfTheWheel) {
    struct Case {
        bool horizontal, vertical;
        Vector2 expected;
    } cases[] = {
        {false, true, {-2, 3}},
        {true, false, {2, -3}},
        {true, true, {2, 3}},
        {false, false, {2, 3}},
    };
    GameObject* go = GameObject::CreateUI("Scroll", canvasGo->transform());
    auto* s = go->AddComponent<WheelProbe>();
    for (const Case& c : cases) {
        s->horizontal = c.horizontal;
        s->vertical = c.vertical;
        PointerEventData e(eventSystem);
        e.scrollDelta = {2, 3};
        s->OnScroll(e);
        EXPECT_EQ(s->seen, c.expected) << c.horizontal << c.vertical;
    }
}

TEST_F(ToggleFixture, SliderShowsOnlyWhenTheContentIsTallerThanTheViewByTheMargin) {
    GameObject* go = GameObject::CreateUI("Scroll", canvasGo->transform());
    go->rectTransform()->setSizeDelta({200, 300});
    GameObject* contentGo = GameObject::CreateUI("Content", go->transform());
    contentGo->rectTransform()->setSizeDelta({200, 300});
    GameObject* sliderGo = GameObject::CreateUI("Slider", canvasGo->transform());
    auto* slider = sliderGo->AddComponent<Slider>();
    World::Get().BeginConstruction();
    auto* scroll = go->AddComponent<ScrollRect>();
    scroll->content = contentGo->rectTransform();
    auto* ext = go->AddComponent<tovrik::ScrollRectSliderExtension>();
    ext->VerticalSlider = slider;
    World::Get().EndConstruction();

    Frame();
    EXPECT_FALSE(sliderGo->activeSelf());  // exactly as tall: hidden
    // An excess of 0.02 is enough to show the slider while 0 is not, so the margin lies below
    // 0.02.
    contentGo->rectTransform()->setSizeDelta({200, 300.02f});
    Frame();
    EXPECT_TRUE(sliderGo->activeSelf());

    // Both ways, including a content that has no span to scroll.
    contentGo->rectTransform()->setSizeDelta({200, 900});
    Frame();
    slider->setValue(0.25f);
    // Slider to view takes effect at once, whereas the other direction below is checked after a
    // frame.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-3f);
    scroll->setVerticalNormalizedPosition(0.75f);
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    contentGo->rectTransform()->setSizeDelta({200, 300});
    // Content as tall as the view leaves a scroll range of 0, so a division by it would put NaN or
    // infinity into the position.
    slider->setValue(0.5f);
    Frame();
    Vector3 p = contentGo->transform()->localPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

class LinkFixture : public ToggleFixture {
protected:
    std::vector<std::string> opened;
    int asked = 0;
    bool confirm = true;
    void SetUp() override {
        ToggleFixture::SetUp();
        Browser::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        tovrik::URLController::ConfirmationHook = [this](const std::string&, const std::string&, const std::string&,
                                                         std::function<void()> onConfirm) {
            ++asked;
            if (confirm) onConfirm();
        };
    }
    // Both hooks are static and hold this fixture's pointer, so they have to be replaced before
    // the fixture is destroyed.
    void TearDown() override {
        tovrik::test::InstallBrowserStandIn();
        tovrik::URLController::ConfirmationHook = {};
        ToggleFixture::TearDown();
    }
};

TEST_F(LinkFixture, OnlyHttpAndHttpsAddressesOpen) {
    using tovrik::URLController;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "/usr/bin/xterm", "",
                            "https://", "https://host/a\nb", "mailto:a@b.c"}) {
        // Each address is tried with and without confirmation, because it must be refused before
        // the user is asked. Even an allowed scheme fails when the host is missing or the address
        // contains a line break.
        EXPECT_FALSE(URLController::OpenURL(bad, true)) << bad;
        EXPECT_FALSE(URLController::OpenURL(bad, false)) << bad;
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(URLController::OpenURL("http://example.org/a", false));
    EXPECT_TRUE(URLController::OpenURL("https://example.org/b", true));
    // The confirmation was requested for one of the two valid links, so the dialog must have
    // appeared once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, (Strings{"http://example.org/a", "https://example.org/b"}));
}

TEST_F(LinkFixture, CancelledConfirmationOrNoWayToAskOpensNothing) {
    confirm = false;
    // True means that the question was put to the user, not that a page opened; a cancelled dialog
    // still counts as handled.
    EXPECT_TRUE(tovrik::URLController::OpenURL("https://example.org/", true));
    EXPECT_TRUE(opened.empty());
    tovrik::URLController::ConfirmationHook = {};
    // With no dialog to ask, the link must not open unconfirmed, so the call fails and logs an
    // error.
    EXPECT_FALSE(tovrik::URLController::OpenURL("https://example.org/", true));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "no confirmation dialog"));
}

TEST(URLControllerNames, AppLinkNamesAndStoreLinks) {
    using tovrik::URLController;
    using A = URLController::APP_NAME;
    EXPECT_EQ(URLController::GetAppLinkName(A::TRUNOVA), "trunova");
    // Values outside the enumeration, on either side, fall back to the first name instead of
    // reading past a table.
    EXPECT_EQ(URLController::GetAppLinkName(static_cast<A>(7)), "trunova");
    EXPECT_EQ(URLController::GetAppLinkName(static_cast<A>(-1)), "trunova");
    EXPECT_EQ(URLController::GetAppLinkName(A::GORVATH), "gorvath");
    EXPECT_EQ(URLController::GetAppLinkName(A::TOVRIK), "tovrik");
    EXPECT_EQ(URLController::GetStoreRedirectLink(A::DUNVESK),
              std::string("https://dunvesk.") + URLController::kStoreRedirectDomain + "/download");
    for (const std::string* page : {&URLController::CorvalenWebsite, &URLController::CorvalenQuillmere,
                                    &URLController::ResetPassword, &URLController::PrivacyPolicy,
                                    &URLController::TermsOfUse})
        EXPECT_TRUE(Browser::IsAllowed(*page)) << *page;
}

TEST_F(LinkFixture, TextLinkBrightensAndOpensItsText) {
    GameObject* go = MakeTarget("Link", {100, 100, 300, 40});
    auto* text = go->AddComponent<TextUGUI>();
    text->setColor({0.5f, 0.5f, 0.5f, 1});
    text->setText("https://example.org/page");
    auto* link = go->AddComponent<tovrik::ButtonTextLink>();
    EnterMouseMode({150, 120});
    // Hovering multiplies all four channels by 1.2, so alpha goes from 1 to 1.2 and red from 0.5
    // to 0.6. Pressing lowers alpha to 1.15, and leaving restores 1.
    EXPECT_FLOAT_EQ(text->color().a, 1.2f);
    EXPECT_FLOAT_EQ(text->color().r, 0.6f);
    MouseDown();
    Frame();
    EXPECT_FLOAT_EQ(text->color().a, 1.15f);
    MouseUp();
    Frame();
    EXPECT_EQ(opened, (Strings{"https://example.org/page"}));
    Move({1000, 600});
    Frame();
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);

    text->setText("");
    // An empty text and a file address go through the same handler as a click, and neither may add
    // to the one link opened above.
    link->OnClick();
    text->setText("file:///bin/sh");
    link->OnClick();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace pointertest
