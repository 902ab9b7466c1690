/*
 * Checks how pointer, touch and key input turns into events on UI objects: which object is hit,
 * which ancestor handles it, and in what order events arrive. Recorders on the test objects write
 * event names to a shared list, and EventsOf() picks out those of one object by name. Input is
 * queued first and takes effect in the next Frame(), so a test alternates the two. Expected lists
 * are compared whole, so an extra, missing or misplaced event fails the test.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UIFixture.h"

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

TEST_F(UIFixture, PressReleaseOnAButtonClicksOnce) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });

    Move({150, 130});
    Frame();
    Press();
    Frame();
    // The module keeps one data object for the mouse button, so this pointer can be read again
    // after the release to see the press cleared.
    auto* pointer = module->GetPointerEventData(PointerInputModule::kMouseLeftId);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->pointerPress(), b->gameObject());
    EXPECT_EQ(pointer->rawPointerPress.get(), b->gameObject());
    EXPECT_TRUE(pointer->eligibleForClick);
    EXPECT_EQ(pointer->pressPosition, (Vector2{150, 130}));
    EXPECT_EQ(pointer->clickCount, 1);
    Release();
    Frame();

    // The up event comes before the click, and there is no exit, because the mouse is still over
    // the button.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pointer->pointerPress(), nullptr);
    EXPECT_FALSE(pointer->eligibleForClick);
}

TEST_F(UIFixture, SecondPressSoonAfterCountsAsDoubleClick) {
    MakeButton("A", {100, 100, 200, 80});
    Move({150, 130});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    // The second press comes two frames after the first, which is soon enough to raise the count
    // to 2.
    Press();
    Frame();
    EXPECT_EQ(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->clickCount, 2);
    Release();
    // Half a second is too long for a double click, so the next press starts again from 1.
    Frame(30);  // half a second later
    Press();
    Frame();
    EXPECT_EQ(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->clickCount, 1);
}

TEST_F(UIFixture, DraggingAcrossTwoButtonsMovesHoverButClicksNeither) {
    Button* a = MakeButton("A", {100, 100, 100, 50});
    Button* b = MakeButton("B", {300, 100, 100, 50});
    int clicks = 0;
    a->onClick.Add([&] { ++clicks; });
    b->onClick.Add([&] { ++clicks; });

    Move({150, 120});
    Frame();
    Press();
    Frame();
    // The button stays held while the pointer moves on to B. A still gets the up event, since it
    // took the press, but a click needs the release over the pressed object, so neither button is
    // clicked.
    Move({350, 120});
    Frame();
    Release();
    Frame();

    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "exit", "up"}));
    EXPECT_EQ(EventsOf("B"), (Strings{"enter"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIFixture, EnterAndExitStopAtTheCommonAncestor) {
    GameObject* panel = MakeImage("Panel", {0, 0, 600, 300});
    // The panel gets a recorder of its own, so its hover events can be compared with those of its
    // children.
    panel->AddComponent<Recorder>(&events);
    MakeButton("A", {100, 100, 100, 50}, panel->transform());
    MakeButton("B", {300, 100, 100, 50}, panel->transform());

    Move({150, 120});
    Frame();
    // Going from A to B leaves A and enters B, but both lie in the panel, so the walk up the
    // parents stops there. The panel gets its exit with the next move, which leaves it altogether.
    Move({350, 120});
    Frame();
    Move({1000, 600});
    Frame();
    EXPECT_EQ(EventsOf("Panel"), (Strings{"enter", "exit"}));
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "exit"}));
    EXPECT_EQ(EventsOf("B"), (Strings{"enter", "exit"}));
}

TEST_F(UIFixture, FrontGraphicTakesTheHitAndHandlersBubbleToTheParent) {
    Button* back = MakeButton("Back", {100, 100, 200, 200});
    // A plain image child with no handlers: the press goes up to the button.
    GameObject* label = MakeImage("Label", {10, 10, 50, 20}, back->transform());
    (void)label;
    int clicks = 0;
    back->onClick.Add([&] { ++clicks; });
    // Child rectangles are relative to the parent, so the label covers x 110 to 160 and y 110 to
    // 130, and this point is on it.
    Move({120, 115});
    Frame();
    auto* pointer = module->GetPointerEventData(PointerInputModule::kMouseLeftId);
    EXPECT_EQ(pointer->pointerCurrentRaycast.gameObject.get()->name(), "Label");
    Press();
    Frame();
    // The raycast names the label, while the press belongs to the nearest ancestor that handles
    // it. Code that needs the control must read pointerPress(), not the raycast result.
    EXPECT_EQ(pointer->pointerPress(), back->gameObject());
    Release();
    Frame();
    EXPECT_EQ(clicks, 1);
}

// A button scaled away in x and y takes no hit, so one under it does; a button flat in depth
// (z scale 0) is still a rectangle on the screen and takes its hits.
TEST_F(UIFixture, AButtonScaledToNothingTakesNoHitAndAFlatOneTakesItsHits) {
    Button* under = MakeButton("Under", {100, 100, 200, 200});
    // Created second with the same rectangle, this button lies in front of the other and would
    // take the hit at normal scale.
    Button* gone = MakeButton("Gone", {100, 100, 200, 200});
    gone->transform()->setLocalScale({0, 0, 0});
    int underClicks = 0, goneClicks = 0;
    under->onClick.Add([&] { ++underClicks; });
    gone->onClick.Add([&] { ++goneClicks; });
    Move({150, 150});
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(goneClicks, 0);

    // The button has its size on the screen back, so it takes the click again and the count of the
    // one below stays at 1.
    gone->transform()->setLocalScale({1, 1, 0});
    Move({160, 160});
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(goneClicks, 1);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(UIFixture, DisabledRaycasterHitsNothing) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // The raycaster is what finds UI under the pointer. Without it there is no hover, no press and
    // no click, and the event system reports the pointer as being over nothing.
    raycaster->setEnabled(false);

    Move({150, 130});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());

    raycaster->setEnabled(true);
    // The pointer moves by one pixel, so the test does not depend on a resting pointer being
    // tested again once the raycaster is back.
    Move({151, 130});
    Frame();
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(clicks, 1);
}

// One combination of CanvasGroup flags with the number of clicks each button should get from a
// single press and release.
struct GroupCase {
    const char* name;
    bool blocksRaycasts;
    bool interactable;
    int backClicks;   // the button behind the panel
    int frontClicks;  // the button on the panel
};

// Lets the test framework print the case by name when a check fails, instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const GroupCase& c) { return os << c.name; }

class CanvasGroupCases : public UIFixture, public ::testing::WithParamInterface<GroupCase> {};

// Two buttons share one rectangle, with the front one inside a panel that carries the group. The
// flags thus decide whether the front button clicks, lets the hit through to the back one, or
// swallows it.
TEST_P(CanvasGroupCases, GroupDecidesWhatThePointerReaches) {
    const GroupCase& c = GetParam();
    Button* back = MakeButton("Back", {100, 100, 300, 100});
    GameObject* panel = GameObject::CreateUI("Panel", canvasGo->transform());
    Place(panel, {0, 0, 1280, 720});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = c.blocksRaycasts;
    group->interactable = c.interactable;
    Button* front = MakeButton("Front", {100, 100, 300, 100}, panel->transform());
    int backClicks = 0, frontClicks = 0;
    back->onClick.Add([&] { ++backClicks; });
    front->onClick.Add([&] { ++frontClicks; });

    Move({200, 150});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(backClicks, c.backClicks) << c.name;
    EXPECT_EQ(frontClicks, c.frontClicks) << c.name;
}

// Switching off blocksRaycasts hides the front button from the pointer, so the back one is
// clicked. Switching off interactable does not: the front button still takes the hit, so neither
// clicks. The tests are named by index because the readable names contain spaces and punctuation,
// which test names may not have.
INSTANTIATE_TEST_SUITE_P(Groups, CanvasGroupCases,
                         ::testing::Values(GroupCase{"blocking and interactable", true, true, 0, 1},
                                           GroupCase{"not blocking: the hit passes through", false, true, 1, 0},
                                           GroupCase{"blocking but not interactable", true, false, 0, 0}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(UIFixture, HiddenCanvasGroupStillBlocksButNestedIgnoreParentGroupsTakesHits) {
    GameObject* panel = GameObject::CreateUI("Panel", canvasGo->transform());
    Place(panel, {0, 0, 1280, 720});
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* inner = GameObject::CreateUI("Inner", panel->transform());
    Place(inner, {0, 0, 1280, 720});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    // The outer group lets hits through for everything inside it. This flag ends the walk up the
    // parents at the inner group, whose own blocksRaycasts is still on, so the button below it can
    // be clicked.
    innerGroup->ignoreParentGroups = true;
    Button* b = MakeButton("A", {100, 100, 100, 100}, inner->transform());
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Move({150, 150});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, NestedGroupAlphasMultiply) {
    GameObject* outer = GameObject::CreateUI("Outer", canvasGo->transform());
    outer->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    GameObject* inner = GameObject::CreateUI("Inner", outer->transform());
    inner->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    // The inherited alpha is the product of the groups on the way up, 0.5 * 0.5 = 0.25. It follows
    // a changed flag at once, without a frame in between.
    EXPECT_FLOAT_EQ(CanvasGroup::InheritedAlpha(inner), 0.25f);
    inner->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    // Ignoring the parents leaves the inner group's own 0.5 as the result.
    EXPECT_FLOAT_EQ(CanvasGroup::InheritedAlpha(inner), 0.5f);
}

TEST_F(UIFixture, SortOrderPutsTheHigherOverlayCanvasInFront) {
    MakeButton("Low", {100, 100, 200, 200});
    GameObject* topGo = GameObject::CreateUI("Top");
    auto* top = topGo->AddComponent<Canvas>();
    top->sortingOrder = 5;
    topGo->AddComponent<GraphicRaycaster>();
    // The canvas was created by hand and no frame has run, so its root rectangle is set up here
    // before a button is placed on it.
    top->UpdateRootPlacement();
    MakeButton("High", {100, 100, 200, 200}, topGo->transform());
    Move({150, 150});
    Frame();
    auto* pointer = module->GetPointerEventData(PointerInputModule::kMouseLeftId);
    ASSERT_TRUE(pointer->pointerCurrentRaycast.gameObject);
    EXPECT_EQ(pointer->pointerCurrentRaycast.gameObject->name(), "High");
    // The order is read again on the next raycast, so lowering it moves the canvas behind the
    // other without rebuilding anything.
    top->sortingOrder = -1;
    Move({151, 150});
    Frame();
    EXPECT_EQ(pointer->pointerCurrentRaycast.gameObject->name(), "Low");
}

TEST_F(UIFixture, SelectionMovesWithSetSelectedGameObject) {
    Button* a = MakeButton("A", {100, 100, 100, 50});
    Button* b = MakeButton("B", {300, 100, 100, 50});
    // Selecting works at once, without a frame, and returns the previously selected button to
    // Normal.
    eventSystem->SetSelectedGameObject(a->gameObject());
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), a->gameObject());
    EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Selected);
    eventSystem->SetSelectedGameObject(b->gameObject());
    EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);

    // Navigation to the right from A finds B; submit clicks the selected button.
    eventSystem->SetSelectedGameObject(a->gameObject());
    EXPECT_EQ(a->FindSelectableOnRight(), b);
    int clicks = 0;
    a->onClick.Add([&] { ++clicks; });
    // The key press goes to the selected object wherever the pointer is, so Return acts as a click
    // on A.
    host.PressKey(KeyCode::Return);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, ArrowKeyMovesSelectionAndHeldKeyRepeatsAfterDelay) {
    Button* a = MakeButton("A", {100, 100, 100, 50});
    Button* b = MakeButton("B", {300, 100, 100, 50});
    Button* c = MakeButton("C", {500, 100, 100, 50});
    eventSystem->SetSelectedGameObject(a->gameObject());
    // The key stays down from here on. The first step comes at once and the next only after the
    // repeat delay, so a short press moves by one button.
    host.KeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b->gameObject());
    Frame(20);  // a third of a second: below the repeat delay
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b->gameObject());
    // Together that is 35 frames, about 0.58 s, which is past the delay, so the held key moves on
    // from B to C.
    Frame(15);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), c->gameObject());
    host.KeyUp(KeyCode::RightArrow);
    Frame();
}

TEST_F(UIFixture, TouchPressesAndLiftsWithExit) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // Touches are queued as functions that run with the next frame's input. Begin and end must use
    // the same finger id, as that is what joins them into one touch.
    nextFrameInput.push_back([] { InputFeed::TouchBegin(7, {150, 130}); });
    Frame();
    nextFrameInput.push_back([] { InputFeed::TouchEnd(7, {150, 130}); });
    Frame();
    Frame();
    // Unlike the mouse, a lifted finger no longer hovers over anything, so the click is followed
    // by an exit.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(clicks, 1);
}

// A close button that destroys its own dialog at once, pressed the way scripts and taps come:
// pointer move and press in one frame. The release must not touch the destroyed objects.
TEST_F(UIFixture, ClickThatDestroysItsPanelAtOnceIsSafeForMouseAndTouch) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        GameObject* panel = MakeImage("Panel", {0, 0, 600, 400});
        Button* close = MakeButton("Close", {100, 100, 200, 80}, panel->transform());
        MakeImage("Label", {110, 110, 100, 40}, close->transform());
        int clicks = 0;
        // A Ref turns false once its object is destroyed, so it can still be tested after the
        // click, when the plain panel pointer can no longer be used. The callback holds a copy and
        // checks it before destroying.
        Ref<GameObject> doomed(panel);
        close->onClick.Add([&clicks, doomed] {
            ++clicks;
            if (doomed) Object::DestroyImmediate(doomed.get());
        });
        if (touch) {
            nextFrameInput.push_back([] { InputFeed::TouchBegin(3, {150, 130}); });
            Frame();
            nextFrameInput.push_back([] { InputFeed::TouchEnd(3, {150, 130}); });
        } else {
            Move({150, 130});
            Press();
            Frame();
            Release();
        }
        // Shared by both branches: the first of these frames handles the release or lift that
        // destroys the panel, and the others run with the pressed and hovered objects gone.
        Frame(3);
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(doomed);
        // Moves the mouse off the spot, which must also work when the objects it last hovered no
        // longer exist.
        Move({900, 600});
        Frame();
    }
}

TEST_F(UIFixture, ExecuteHierarchyDeliversToTheFirstAncestorWithAHandler) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    GameObject* child = MakeImage("Child", {0, 0, 10, 10}, b->transform());
    PointerEventData data(eventSystem);
    GameObject* handled =
        ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(child, data, ExecuteEvents::pointerClickHandler);
    EXPECT_EQ(handled, b->gameObject());
    // GetEventHandler does the same search but delivers nothing, and Execute tries the child
    // alone, so the recorder sees a single click.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(child), b->gameObject());
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(child, data, ExecuteEvents::pointerClickHandler));
    EXPECT_EQ(EventsOf("A"), (Strings{"click"}));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UIFixture, DragStartsAtTheThresholdAndTakesThePressAway) {
    GameObject* source = MakeImage("Source", {100, 100, 100, 100});
    source->AddComponent<DragRecorder>(&events);
    GameObject* target = MakeImage("Target", {400, 100, 100, 100});
    target->AddComponent<DragRecorder>(&events);

    Move({150, 150});
    Frame();
    Press();
    Frame();
    Move({159, 150});  // 9 px: below the default 10
    Frame();
    EXPECT_FALSE(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->dragging);
    // The distance is measured from the press position, not from the last move, so 9 px followed
    // by 1 px reaches the threshold.
    Move({160, 150});  // 10 px: the threshold itself starts the drag
    Frame();
    EXPECT_TRUE(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->dragging);
    Move({450, 150});
    Frame();
    Release();
    Frame();
    // The frame that starts the drag sends begindrag and a first drag together. On the way to the
    // target the hover changes before the drag event is sent, hence exit and then drag. The source
    // still gets its up event, with enddrag as the last one.
    EXPECT_EQ(EventsOf("Source"), (Strings{"enter", "down", "begindrag", "drag", "exit", "drag", "up", "enddrag"}));
    // The drop goes to the object under the pointer at the release, not to the one being dragged.
    EXPECT_EQ(EventsOf("Target"), (Strings{"enter", "drop"}));
}

TEST_F(UIFixture, DragThresholdIsTheEventSystemsSetting) {
    GameObject* source = MakeImage("Source", {100, 100, 100, 100});
    source->AddComponent<DragRecorder>(&events);
    eventSystem->pixelDragThreshold = 30;
    Move({150, 150});
    Frame();
    Press();
    Frame();
    // A move of 20 px would start a drag at the default of 10 but stays below 30; the next move is
    // 31 px from the press and starts it.
    Move({170, 150});
    Frame();
    EXPECT_FALSE(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->dragging);
    Move({181, 150});
    Frame();
    EXPECT_TRUE(module->GetPointerEventData(PointerInputModule::kMouseLeftId)->dragging);
}

}  // namespace
}  // namespace uitest
