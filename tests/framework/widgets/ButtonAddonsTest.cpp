/*
 * Puts buttons carrying the add-on through mouse, touch, simulated and keyboard input and checks
 * three results: the scale of the button, the log of sounds and whether the tooltip shows. The
 * fixture adds a tooltip canvas with its manager to the pointer scene, and a test then makes its
 * button, feeds input and steps frames before looking, because scale and tooltip change over time.
 * Sounds arrive as callbacks that append to one shared list, so comparing that list checks order
 * as well as number. The last part leaves buttons out and works on the tooltip manager itself: a
 * second instance, no instance, fading, and the arithmetic that keeps the box inside its canvas.
 */
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextUGUI.h"
#include "framework/input/InputContext.h"
#include "framework/input/InputContextComponent.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/TooltipsManager.h"
#include "tests/framework/pointer/PointerFixture.h"

namespace pointertest {
namespace {

using tovrik::ButtonAddons;
using tovrik::InputMode;
using tovrik::TooltipsManager;

class ButtonAddonsFixture : public PointerFixture {
protected:
    // Entries read "down:A", "up:A" or "click:A", appended in the order the callbacks run.
    std::vector<std::string> sounds;
    TooltipsManager* tooltips = nullptr;
    GameObject* box = nullptr;

    // Builds a canvas holding a box, with the label inside the box, so destroying the canvas
    // object takes the whole tooltip with it.
    void SetUp() override {
        PointerFixture::SetUp();
        GameObject* tipCanvas = GameObject::CreateUI("Tooltip Canvas");
        auto* c = tipCanvas->AddComponent<Canvas>();
        c->sortingOrder = 10;
        c->UpdateRootPlacement();
        box = GameObject::CreateUI("Box", tipCanvas->transform());
        box->rectTransform()->setSizeDelta({200, 50});
        box->AddComponent<CanvasGroup>();
        GameObject* label = GameObject::CreateUI("Text", box->transform());
        auto* text = label->AddComponent<TextUGUI>();
        // The manager is added and given its three references inside one construction block, so
        // they are all in place when the block ends.
        World::Get().BeginConstruction();
        tooltips = tipCanvas->AddComponent<TooltipsManager>();
        tooltips->tooltipRectTransform = box->rectTransform();
        tooltips->tooltipText = text;
        tooltips->canvas = c;
        World::Get().EndConstruction();
    }

    // Takes a pointer target from the base fixture and turns it into a button whose target graphic
    // is the target's own image. The tooltip is on by default here, so a test about something else
    // has to switch it off or keep its waits short.
    ButtonAddons* MakeButton(const std::string& name, Rect r) {
        GameObject* go = MakeTarget(name, r);
        auto* b = go->AddComponent<Button>();
        b->targetGraphic = go->GetComponent<Image>();
        auto* addons = go->AddComponent<ButtonAddons>();
        addons->enableTooltip = true;
        addons->translationID = "tip";
        // The name is captured by copy because the parameter is a reference that may be gone when
        // the sound plays. The captured fixture pointer means the callbacks must not run after the
        // fixture has ended.
        addons->PlayDownSound = [this, name] { sounds.push_back("down:" + name); };
        addons->PlayUpSound = [this, name] { sounds.push_back("up:" + name); };
        addons->PlayClickSound = [this, name] { sounds.push_back("click:" + name); };
        return addons;
    }

    static Vector2 Scale(ButtonAddons* b) {
        Vector3 s = b->transform()->localScale();
        return {s.x, s.y};
    }
    // Compares x and y with a small tolerance. The scale is animated, so step enough frames after
    // the input before calling this; the tests mostly give it ten.
    static void ExpectScale(ButtonAddons* b, Vector2 expected) {
        Vector2 s = Scale(b);
        EXPECT_NEAR(s.x, expected.x, 1e-4f);
        EXPECT_NEAR(s.y, expected.y, 1e-4f);
    }
    bool Showing() const { return tooltips->isShowingTooltip(); }
};

// The scales at which the animation comes to rest. Pressed lies between base and hover, so a press
// under the mouse shrinks the button from 1.1 to 1.05, while a touch press grows it from 1 to
// 1.05.
constexpr Vector2 kHover{1.1f, 1.1f};
constexpr Vector2 kPressed{1.05f, 1.05f};
constexpr Vector2 kBase{1, 1};

TEST_F(ButtonAddonsFixture, MouseRestingHalfASecondShowsTheTooltipAndPressingHidesIt) {
    MakeButton("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    // The two waits bracket the delay: after 20 frames it is too early, after 35 in total the
    // tooltip has to be there.
    Frame(20);
    EXPECT_FALSE(Showing());
    Frame(15);
    EXPECT_TRUE(Showing());
    MouseDown();
    Frame();
    EXPECT_FALSE(Showing());
}

TEST_F(ButtonAddonsFixture, LeavingBeforeTheDelayShowsNothing) {
    MakeButton("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame(20);
    Move({1000, 600});
    // Together with the first 20 frames this makes 50, well past the 35 that suffice for a resting
    // mouse, so a wait that was still running would have shown the tooltip by now.
    Frame(30);
    EXPECT_FALSE(Showing());
}

TEST_F(ButtonAddonsFixture, SwitchingToTouchDuringTheHoverWaitCancelsTheTooltip) {
    MakeButton("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame(10);
    // The finger lands outside the button, which covers 100 to 300 by 100 to 200. The wait
    // therefore ends through the change of input mode and not through a press on the button.
    TouchBegin({900, 600});
    Frame(30);
    EXPECT_EQ(PointerInput::InputMode(), InputMode::Touch);
    EXPECT_FALSE(Showing());
}

TEST_F(ButtonAddonsFixture, SimulatedEventsAnimateAndSoundButNeverTouchTheTooltip) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    EnterMouseMode();
    tovrik::MouseSimulator::SimulatePointerEnter(a->gameObject());
    // Long enough for a real pointer to bring up the tooltip, so its absence shows that a
    // simulated enter starts no wait, though it does scale the button.
    Frame(40);
    EXPECT_FALSE(Showing());
    ExpectScale(a, kHover);
    // A real tooltip stays up through simulated presses.
    Move({150, 150});
    Frame(40);
    ASSERT_TRUE(Showing());
    // A real press would hide the tooltip, as the first test shows. The simulated one must leave
    // it alone and still play its sounds.
    tovrik::MouseSimulator::SimulatePointerDown(a->gameObject());
    tovrik::MouseSimulator::SimulatePointerUp(a->gameObject());
    tovrik::MouseSimulator::SimulateClick(a->gameObject());
    EXPECT_TRUE(Showing());
    EXPECT_EQ(sounds, (Strings{"down:A", "up:A", "click:A"}));
}

// A touch held until the tooltip appears counts as a request for the tooltip and not as a press.
// Letting go hides it but plays neither up nor click, and the pressed scale stays until a later
// press is released normally.
TEST_F(ButtonAddonsFixture, TouchLongPressShowsTheTooltipKeepsThePressedScaleAndPlaysNoUpOrClick) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    TouchBegin({150, 150});
    Frame(35);
    EXPECT_TRUE(Showing());
    ExpectScale(a, kPressed);
    TouchEnd({150, 150});
    Frame(15);
    EXPECT_FALSE(Showing());
    ExpectScale(a, kPressed);
    EXPECT_EQ(sounds, (Strings{"down:A"}));
    // The next full press and release brings it back.
    TouchBegin({150, 150});
    // Two frames are far short of the long press, so this release takes the normal path with up
    // and click.
    Frame(2);
    TouchEnd({150, 150});
    Frame(10);
    ExpectScale(a, kBase);
    EXPECT_EQ(sounds, (Strings{"down:A", "down:A", "up:A", "click:A"}));
}

TEST_F(ButtonAddonsFixture, NonInteractableIgnoresEnterDownAndSubmitButFinishesWhatItStarted) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    auto* button = a->GetComponent<Button>();
    EnterMouseMode();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame();
    // Switched off between down and up, so the add-on already holds an accepted press when the
    // release arrives.
    button->setInteractable(false);
    MouseUp();
    Frame();
    // Moving away lets the scale settle at the base; with the pointer still over the button it
    // could rest at the hover scale instead.
    Move({1000, 600});
    Frame(10);
    // The add-on finishes the press it accepted; the button itself refuses the click.
    EXPECT_EQ(sounds, (Strings{"down:A", "up:A", "click:A"}));
    ExpectScale(a, kBase);

    // The second half starts with an empty log, so one check for emptiness covers enter, down, up
    // and submit on the disabled button.
    sounds.clear();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame();
    MouseUp();
    Frame(10);
    // Submit does not come from the pointer, so it is sent straight to the handler to cover that
    // path too.
    ExecuteEvents::Execute<ISubmitHandler>(a->gameObject(), tovrik::MouseSimulator::PointerEvent(),
                                           ExecuteEvents::submitHandler);
    EXPECT_TRUE(sounds.empty());
    ExpectScale(a, kBase);
}

TEST_F(ButtonAddonsFixture, RightButtonNeitherScalesNorSounds) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame(10);
    // The event is built by hand and passed directly to the add-on, while the real mouse stays
    // over the button. That is why the scale is expected to remain at hover and not at base.
    PointerEventData right(eventSystem);
    right.button = PointerEventData::InputButton::Right;
    a->OnPointerDown(right);
    Frame(10);
    a->OnPointerUp(right);
    a->OnPointerClick(right);
    Frame(10);
    ExpectScale(a, kHover);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ButtonAddonsFixture, HoverWhilePressedKeepsThePressedScaleUntilRelease) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    a->enableTooltip = false;
    EnterMouseMode();
    Move({150, 150});
    Frame(10);
    ExpectScale(a, kHover);
    MouseDown();
    Frame(10);
    ExpectScale(a, kPressed);
    // Exit and enter reach the add-on in the middle of the press. Neither may change the scale
    // yet, but the add-on has to remember the last one: it ends up hovered, so the release goes to
    // the hover scale.
    a->OnPointerExit(*module->GetPointerEventData(PointerInput::kMouseLeftId));
    a->OnPointerEnter(*module->GetPointerEventData(PointerInput::kMouseLeftId));
    Frame(10);
    ExpectScale(a, kPressed);
    MouseUp();
    Frame(10);
    ExpectScale(a, kHover);
    // Released after the pointer left: back to the base scale.
    MouseDown();
    Frame();
    // The pointer leaves before the release this time, so there is no hover to go back to.
    Move({1000, 600});
    Frame();
    MouseUp();
    Frame(10);
    ExpectScale(a, kBase);
}

TEST_F(ButtonAddonsFixture, KeyShortcutSubmitsOncePerPress) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    int clicks = 0;
    a->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    a->enableKeyMapping = true;
    a->keys = {KeyCode::Space};
    tovrik::InputContext context;
    // The add-on is registered by hand on a local context, which must outlive the button because
    // destroying the button takes its listeners off that context.
    a->Register(context);
    tovrik::UsedKeys keys;
    tovrik::UsedNames inputs, axes;
    host.KeyDown(KeyCode::Space);
    Frame();
    context.Process(keys, inputs, axes);
    host.KeyUp(KeyCode::Space);
    Frame();
    // The set of used keys is passed into both calls, so it is emptied to give the second pass a
    // fresh start.
    keys.clear();
    context.Process(keys, inputs, axes);
    EXPECT_EQ(clicks, 1);
    // A plain shortcut acts as a submit: one click and its sound, with no down or up.
    EXPECT_EQ(sounds, (Strings{"click:A"}));
    Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(context.ListenerCount(), 0u);
}

TEST_F(ButtonAddonsFixture, KeyShortcutActingAsPointerPressesAndReleases) {
    ButtonAddons* a = MakeButton("A", {100, 100, 200, 100});
    int clicks = 0;
    a->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    a->enableKeyMapping = true;
    a->actOnUpAndDown = true;
    a->keys = {KeyCode::Return};
    tovrik::InputContext context;
    a->Register(context);
    // Each pass gets new, empty sets, so nothing used in one pass carries over to the next.
    auto process = [&] {
        tovrik::UsedKeys keys;
        tovrik::UsedNames inputs, axes;
        context.Process(keys, inputs, axes);
    };
    // A release without an accepted press does nothing.
    a->GetComponent<Button>()->setInteractable(false);
    host.KeyDown(KeyCode::Return);
    Frame();
    process();
    host.KeyUp(KeyCode::Return);
    Frame();
    process();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(sounds.empty());

    a->GetComponent<Button>()->setInteractable(true);
    host.KeyDown(KeyCode::Return);
    Frame();
    process();
    // The list begins with the enter of this press, so the refused press above left no pointer
    // events on the target.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down"}));
    host.KeyUp(KeyCode::Return);
    Frame();
    process();
    // Releasing the key completes the whole pointer sequence, including an exit that undoes the
    // enter made when the key went down.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, (Strings{"down:A", "up:A", "click:A"}));
    Object::DestroyImmediate(a->gameObject());  // while the context is alive
}

TEST_F(ButtonAddonsFixture, ShortcutsOnAContextThatWentFirstAreLeftAlone) {
    GameObject* screen = GameObject::CreateUI("Screen", canvasGo->transform());
    World::Get().BeginConstruction();
    auto* owner = screen->AddComponent<tovrik::InputContextComponent>();
    GameObject* go = MakeTarget("A", {100, 100, 200, 100});
    // The button becomes a child of the screen so that destroying the screen destroys it as well,
    // after the context has gone.
    go->transform()->SetParent(screen->transform(), false);
    auto* a = go->AddComponent<ButtonAddons>();
    a->enableKeyMapping = true;
    a->keys = {KeyCode::Space};
    owner->inputMappers.emplace_back(a);
    World::Get().EndConstruction();
    // One mapped key accounts for three listeners here.
    EXPECT_EQ(owner->Context()->ListenerCount(), 3u);
    // The order is the point of the test: the component goes first and takes its context along,
    // then the button is destroyed with its registration pointing at a context that no longer
    // exists.
    Object::DestroyImmediate(owner);
    Object::DestroyImmediate(screen);  // no call into the destroyed context
}

TEST_F(ButtonAddonsFixture, SecondManagerIsInertAndShowWithoutAManagerLogs) {
    GameObject* other = GameObject::CreateUI("Other Tooltip Canvas");
    other->AddComponent<TooltipsManager>();
    EXPECT_TRUE(host.Logged(LogLevel::Error, "ERROR: Multiple instances of TooltipsManager!"));
    EXPECT_EQ(TooltipsManager::instance(), tooltips);
    Object::DestroyImmediate(other);

    // From here on the tooltip manager and its box are destroyed, so the rest of the test uses
    // static calls alone.
    Object::DestroyImmediate(tooltips->gameObject());
    // Clearing the log ties the error expected below to the calls that follow.
    host.ClearLogs();
    TooltipsManager::Show(tovrik::MouseSimulator::PointerEvent(), "x");
    TooltipsManager::Hide();
    EXPECT_TRUE(host.Logged(LogLevel::Error, "ERROR: TooltipsManager is not initialized!"));
}

TEST_F(ButtonAddonsFixture, ShownTooltipFadesInAndHiddenOneFadesOut) {
    PointerEventData e(eventSystem);
    e.position = {640, 360};
    TooltipsManager::Show(e, "hello");
    Frame(20);
    EXPECT_FLOAT_EQ(box->GetComponent<CanvasGroup>()->alpha(), 1.0f);
    EXPECT_EQ(tooltips->tooltipText->text(), "hello");
    // Hiding also animates. After ten frames the box is fully transparent and has been left at one
    // and a half times its size.
    TooltipsManager::Hide();
    Frame(10);
    EXPECT_FLOAT_EQ(box->GetComponent<CanvasGroup>()->alpha(), 0.0f);
    EXPECT_NEAR(box->transform()->localScale().x, 1.5f, 1e-4f);
}

// One row for the placement arithmetic: where the pointer is relative to the anchor, the size of
// the box, and where the centre of the box should end up.
struct PlacementCase {
    const char* name;
    Vector2 anchored, size;
    InputMode mode;
    Vector2 expected;
};

// The canvas spans -640..640 by -360..360 around the box's anchor; the box's pivot is its centre.
TEST(TooltipPlacement, ModeOffsetsAndCanvasClamps) {
    const Rect canvas = Rect::MinMaxRect(-640, -360, 640, 360);
    const PlacementCase cases[] = {
        {"mouse: lower-left corner at the pointer", {0, 0}, {200, 50}, InputMode::Mouse, {100, 25}},
        {"touch: lower edge centred 70 above", {0, 0}, {200, 50}, InputMode::Touch, {0, 95}},
        {"mouse near the right edge", {600, 0}, {200, 50}, InputMode::Mouse, {540, 25}},
        {"mouse near the top", {0, 340}, {200, 50}, InputMode::Mouse, {100, 335}},
        {"touch near the left edge", {-630, 0}, {200, 50}, InputMode::Touch, {-540, 95}},
        {"touch near the bottom-left corner", {-640, -360}, {200, 50}, InputMode::Touch, {-540, -265}},
        {"wider than the canvas ends flush right", {0, 0}, {1500, 50}, InputMode::Mouse, {640 - 750, 25}},
        {"taller than the canvas ends flush top", {0, 0}, {100, 800}, InputMode::Mouse, {50, 360 - 400}},
    };
    // The wanted centre is the pointer plus half the size for the mouse, or half the height plus
    // 70 above it for touch, then limited to the canvas. At x 600 a box 200 wide wants 700 and is
    // held at 640 - 100 = 540. A box 1500 wide has crossed limits, at least 110 and at most -110,
    // and the upper one wins, giving -110.
    for (const auto& c : cases) {
        Vector2 got = TooltipsManager::PlaceInCanvas(c.anchored, {0.5f, 0.5f}, c.size, c.mode, canvas);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace pointertest
