/*
 * Tests pointer events sent by code through MouseSimulator, and PointerEventsDispatcher, which
 * passes events on to another object. Targets log what they receive into events, with a star after
 * the kind when the event carries the simulator's shared record. Real mouse input goes through the
 * module frame by frame, whereas simulated events arrive during the call itself. The delayed
 * clicks are coroutines and need a live host object and passing frames.
 */
#include "framework/input/PointerEventsDispatcher.h"
#include "tests/framework/pointer/PointerFixture.h"

namespace pointertest {
namespace {

using tovrik::MouseSimulator;

// Runs routines for the tests.
class Host : public Component {};

TEST_F(PointerFixture, SimulatedEventsAreTheOneSharedRecordAndRealOnesAreNot) {
    GameObject* a = MakeTarget("A", {100, 100, 100, 100});
    PointerEventData* first = &MouseSimulator::PointerEvent();
    EXPECT_EQ(first, &MouseSimulator::PointerEvent());
    MouseSimulator::SimulatePointerEnter(a);
    MouseSimulator::SimulatePointerDown(a);
    MouseSimulator::SimulatePointerUp(a);
    MouseSimulator::SimulateClick(a);
    MouseSimulator::SimulatePointerExit(a);
    EnterMouseMode({150, 150});
    MouseDown();
    Frame();
    MouseUp();
    Frame();
    EXPECT_EQ(EventsOf("A"), (Strings{"enter*", "down*", "up*", "click*", "exit*", "enter", "down", "up", "click"}));
    // Both sources ran on the same target, so this shows that the module's record for the left
    // button is separate from the simulator's.
    EXPECT_FALSE(MouseSimulator::IsSimulated(*module->GetPointerEventData(PointerInput::kMouseLeftId)));
}

TEST_F(PointerFixture, SimulatedEventsReachOnlyTheObjectItself) {
    GameObject* parent = MakeTarget("Parent", {0, 0, 600, 400});
    GameObject* child = MakeTarget("Child", {10, 10, 50, 50}, parent->transform());
    GameObject* bare = GameObject::CreateUI("Bare", child->transform());
    MouseSimulator::SimulateClick(child);
    // Neither call reaches a parent: Child's click does not go up to Parent, and Bare's does not
    // go up to Child.
    MouseSimulator::SimulateClick(bare);  // no handler: nothing
    EXPECT_EQ(events, (Strings{"click*:Child"}));
}

TEST_F(PointerFixture, DelayedClicksOrderTheirEvents) {
    GameObject* a = MakeTarget("A", {100, 100, 100, 100});
    GameObject* b = MakeTarget("B", {300, 100, 100, 100});
    Host* host_ = GameObject::Create("Host")->AddComponent<Host>();
    host_->StartCoroutine(MouseSimulator::SimulateClickBeforeDelay(a, 0.1f));
    host_->StartCoroutine(MouseSimulator::SimulateClickAfterDelay(b, 0.1f));
    // StartCoroutine runs up to the first wait at once, so these events exist before any frame.
    EXPECT_EQ(EventsOf("A"), (Strings{"click*", "enter*", "down*"}));
    EXPECT_EQ(EventsOf("B"), (Strings{"enter*", "down*"}));
    // At 1/60 s a frame, 3 frames are 0.05 s, still inside the 0.1 s wait; 5 more make about 0.13
    // s, past it.
    Frame(3);
    EXPECT_EQ(EventsOf("A").size(), 3u);
    Frame(5);
    EXPECT_EQ(EventsOf("A"), (Strings{"click*", "enter*", "down*", "up*", "exit*"}));
    EXPECT_EQ(EventsOf("B"), (Strings{"enter*", "down*", "up*", "exit*", "click*"}));
    Object::DestroyImmediate(host_->gameObject());
}

TEST_F(PointerFixture, DelayedClickOnAnObjectDestroyedDuringTheWaitSendsNothingMore) {
    GameObject* a = MakeTarget("A", {100, 100, 100, 100});
    Host* host_ = GameObject::Create("Host")->AddComponent<Host>();
    auto handle = host_->StartCoroutine(MouseSimulator::SimulateClickAfterDelay(a, 0.1f));
    // The routine runs on Host, so destroying its target does not stop it. It has to notice the
    // loss after the wait and end without up, exit or click.
    Object::DestroyImmediate(a);
    Frame(10);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(events, (Strings{"enter*:A", "down*:A"}));
    Object::DestroyImmediate(host_->gameObject());
}

TEST_F(PointerFixture, DispatcherPassesEachEventToItsTarget) {
    GameObject* face = MakeTarget("Face", {100, 100, 100, 100});
    GameObject* real = MakeTarget("Real", {500, 500, 10, 10});
    // Real lies far from every pointer position used here, so whatever it logs was forwarded from
    // Face.
    face->AddComponent<tovrik::PointerEventsDispatcher>()->Target = real;
    EnterMouseMode({150, 150});
    MouseDown();
    Frame();
    MouseUp();
    Frame();
    Move({1000, 100});
    Frame();
    EXPECT_EQ(EventsOf("Real"), (Strings{"enter", "down", "up", "click", "exit"}));
}

TEST_F(PointerFixture, DispatcherAimedAtItselfOrInARingStops) {
    GameObject* a = MakeTarget("A", {100, 100, 100, 100});
    GameObject* b = MakeTarget("B", {300, 100, 100, 100});
    a->AddComponent<tovrik::PointerEventsDispatcher>()->Target = a;
    MouseSimulator::SimulateClick(a);
    EXPECT_EQ(events, (Strings{"click*:A"}));
    events.clear();
    a->GetComponent<tovrik::PointerEventsDispatcher>()->Target = b;
    b->AddComponent<tovrik::PointerEventsDispatcher>()->Target = a;
    MouseSimulator::SimulateClick(a);
    // A forwards to B and B back to A, yet each logs a single click, because the second arrival at
    // A is not delivered.
    EXPECT_EQ(events, (Strings{"click*:A", "click*:B"}));
}

}  // namespace
}  // namespace pointertest
