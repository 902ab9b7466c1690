/*
 * Runs coroutines on a component one simulated frame at a time and checks when each wait lets them
 * go on and what ends them early. A test starts a routine, advances frames with host.Step, then
 * reads what the routine wrote through a reference into the fixture's step list or a local of the
 * test. Those targets therefore have to outlive every resumption. Timed expectations rest on the
 * host's 60 frames a second, so half a second is 30 steps.
 */
#include <gtest/gtest.h>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::TestHost;

namespace {

class Host : public Component {};

// Members are initialised in declaration order, so host is already up when the initialiser of h
// creates its object. Keep host first.
struct RoutineTest : ::testing::Test {
    TestHost host;  // 60 frames a second
    Host* h = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
};

// The tag is taken by value because the coroutine copies its parameters into its frame and reads
// the tag again after the wait. The list is a reference, so the caller's vector must still exist
// when the second push runs.
Routine Steps(std::vector<std::string>& out, std::string tag) {
    out.push_back(tag + ":1");
    co_await NextFrame{};
    out.push_back(tag + ":2");
}

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartAndTheNextOneAFrameLater) {
    h->StartCoroutine(Steps(steps, "a"));
    EXPECT_EQ(steps, (std::vector<std::string>{"a:1"}));
    host.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"a:1", "a:2"}));
}

// Each wait kind and the frame in which the routine goes on (frames counted from its start).
struct WaitCase {
    const char* name;
    std::function<Routine(bool&)> make;
    // Counts the Steps needed after the start. Zero is a special case: the routine is still
    // waiting when StartCoroutine returns, but is done once the first Step is over.
    int framesUntilDone;
};

TEST_F(RoutineTest, EachWaitEndsInTheRightFrame) {
    const WaitCase cases[] = {
        {"next frame", [](bool& d) -> Routine { co_await NextFrame{}; d = true; }, 1},
        {"0 seconds", [](bool& d) -> Routine { co_await WaitForSeconds{0}; d = true; }, 1},
        {"0.5 seconds", [](bool& d) -> Routine { co_await WaitForSeconds{0.5f}; d = true; }, 30},
        {"0.5 real seconds", [](bool& d) -> Routine { co_await WaitForSecondsRealtime{0.5f}; d = true; }, 30},
        {"end of frame", [](bool& d) -> Routine { co_await WaitForEndOfFrame{}; d = true; }, 0},
        {"until frame 10",
         [](bool& d) -> Routine {
             // Read during the first step, inside StartCoroutine, so the count runs from the start
             // frame: started in frame 7, the predicate turns true in frame 17.
             int start = Time::frameCount();
             co_await WaitUntil{[start] { return Time::frameCount() >= start + 10; }};
             d = true;
         },
         10},
    };
    // Each routine holds a reference to this iteration's done flag, so a case is run to its end
    // before the next one begins.
    for (const auto& c : cases) {
        bool done = false;
        h->StartCoroutine(c.make(done));
        int frames = 0;
        // End-of-frame waits finish inside the frame they were started before.
        if (c.framesUntilDone == 0) {
            EXPECT_FALSE(done) << c.name;
            host.Step();
            EXPECT_TRUE(done) << c.name;
            continue;
        }
        // The cap of 200 turns a wait that never ends into a failed count instead of an endless
        // loop.
        while (!done && frames < 200) {
            host.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilDone) << c.name;
    }
}

TEST_F(RoutineTest, ScaledWaitsStallAtTimeScaleZeroButRealtimeOnesGoOn) {
    bool scaled = false, real = false;
    // The flag comes in as a parameter and not as a capture. The lambda object is a temporary that
    // is gone after this statement, so a coroutine reading captures after its wait would use a
    // dead object, while parameters live in the coroutine frame.
    h->StartCoroutine([](bool& d) -> Routine { co_await WaitForSeconds{0.1f}; d = true; }(scaled));
    h->StartCoroutine([](bool& d) -> Routine { co_await WaitForSecondsRealtime{0.1f}; d = true; }(real));
    // The scale changes after both waits have begun. Thirty frames are 0.5 real seconds, well past
    // 0.1, yet no scaled time passes. Back at scale 1 the scaled wait needs about 6 frames, and 10
    // are given.
    Time::setTimeScale(0);
    host.Step(30);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    Time::setTimeScale(1);
    host.Step(10);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, AwaitingAChildRoutineOrAHandleResumesWhenItEnds) {
    auto parent = [](std::vector<std::string>& out) -> Routine {
        out.push_back("p:before");
        // The child's first step runs within the parent's, so "c:1" is there before any frame
        // passes. The child's end and the parent's continuation then fall in the same Step, with
        // no extra frame between them.
        co_await Steps(out, "c");
        out.push_back("p:after");
    };
    h->StartCoroutine(parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"p:before", "c:1"}));
    host.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"p:before", "c:1", "c:2", "p:after"}));

    steps.clear();
    RoutineHandle other = h->StartCoroutine(Steps(steps, "o"));
    // The waiter joins a routine that is already running and has done its first step. It gets the
    // handle by value, so the copy lives in its own frame.
    auto waiter = [](RoutineHandle target, std::vector<std::string>& out) -> Routine {
        co_await target;
        out.push_back("w:done");
    };
    h->StartCoroutine(waiter(other, steps));
    host.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"o:1", "o:2", "w:done"}));
}

// No Step is taken here: the parent must run through to its last line before StartCoroutine
// returns.
TEST_F(RoutineTest, AChildThatEndsInItsFirstStepDoesNotSuspendTheParent) {
    auto parent = [](std::vector<std::string>& out) -> Routine {
        co_await []() -> Routine { co_return; }();
        out.push_back("after");
    };
    h->StartCoroutine(parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"after"}));
}

TEST_F(RoutineTest, AwaitsAnAsynchronousOperation) {
    auto op = std::make_shared<AsyncOperation>();
    bool done = false;
    // The shared pointer is passed by value, so the suspended routine shares ownership of the
    // operation while the test keeps its own pointer to complete it.
    h->StartCoroutine([](std::shared_ptr<AsyncOperation> o, bool& d) -> Routine {
        co_await o;
        d = true;
    }(op, done));
    host.Step(3);
    EXPECT_FALSE(done);
    op->Complete();
    host.Step();
    EXPECT_TRUE(done);
}

// Both routines get through their first step at the start, so stopping them shows up as the
// missing "a:2" and "b:2". The start on the inactive host must not even run the first step, which
// is why the list stays at two entries.
TEST_F(RoutineTest, StoppingByHandleAndByDeactivatingTheHost) {
    RoutineHandle a = h->StartCoroutine(Steps(steps, "a"));
    a.Stop();
    EXPECT_FALSE(a.IsRunning());
    h->StartCoroutine(Steps(steps, "b"));
    h->gameObject()->SetActive(false);
    host.Step(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"a:1", "b:1"}));
    EXPECT_EQ(Routines::RunningCount(h), 0);
    // An inactive host starts nothing.
    h->StartCoroutine(Steps(steps, "c"));
    EXPECT_EQ(steps.size(), 2u);
}

// Stopping from inside a step must not free the frame that is running (ASan checks this).
TEST_F(RoutineTest, StoppingItselfOrItsHostFromInsideAStepIsSafe) {
    // Four ways to end the routine from within: stop all routines, deactivate the object, destroy
    // the object, destroy just the component.
    const std::function<void(Host*)> stoppers[] = {
        [](Host* x) { x->StopAllCoroutines(); },
        [](Host* x) { x->gameObject()->SetActive(false); },
        [](Host* x) { Object::DestroyImmediate(x->gameObject()); },
        [](Host* x) { Object::DestroyImmediate(x); },
    };
    for (auto& stop : stoppers) {
        Host* x = GameObject::Create("x")->AddComponent<Host>();
        int after = 0;
        x->StartCoroutine([](Host* self, std::function<void(Host*)> s, int& a) -> Routine {
            co_await NextFrame{};
            std::string local = "kept alive";  // a live local across the stop
            s(self);
            // "kept alive" has 10 characters, so a result of 10 proves two things: the code after
            // the stop still ran with its local intact, and the next wait never resumed, as that
            // would have written -1.
            a = static_cast<int>(local.size());
            co_await NextFrame{};
            a = -1;  // never reached
        }(x, stop, after));
        host.Step(3);
        EXPECT_EQ(after, 10);
    }
}

// The exception must not escape from Step into the test. It becomes a log line, and the routine no
// longer counts as running.
TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALogLine) {
    h->StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }());
    host.Step(2);
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "bad step"));
    EXPECT_EQ(Routines::RunningCount(h), 0);
}

TEST_F(RoutineTest, DelayedNamedCallsRunOnceAndCancelByName) {
    int a = 0, b = 0, r = 0;
    h->Invoke("a", 0.1f, [&] { ++a; });
    h->Invoke("b", 0.1f, [&] { ++b; });
    h->InvokeRepeating("r", 0.0f, 0.25f, [&] { ++r; });
    h->CancelInvoke("b");
    EXPECT_TRUE(h->IsInvoking("a"));
    EXPECT_FALSE(h->IsInvoking("b"));
    // The repeating call is due at 0, 0.25, 0.5 and 0.75; the next would come at 1.0, so stopping
    // at 0.9 gives 4 with some margin.
    host.StepSeconds(0.9);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r, 4);  // at 0, 0.25, 0.5, 0.75
    // Destroying the component has to drop its pending calls. The further second would otherwise
    // bring more repeats and push r past 4. The pointer h is dead from here on.
    Object::DestroyImmediate(h);
    host.StepSeconds(1.0);
    EXPECT_EQ(r, 4);
}

// Waits built from temporaries that own heap state (a captured string, a shared pointer).
TEST_F(RoutineTest, AwaitedTemporariesWithHeapCapturesAreSafe) {
    bool done = false;
    h->StartCoroutine([](bool& d) -> Routine {
        auto counter = std::make_shared<int>(0);
        // The predicate reads its string on every check, after the routine has suspended, so the
        // captures must live until the wait is over. The shared counter ends this wait at the 4th
        // check and the next one at the 8th; at one check a frame, 12 steps are enough.
        co_await WaitUntil{[counter, name = std::string(64, 'x')] { return ++*counter > 3 && name.size() == 64; }};
        co_await WaitWhile{[counter, name = std::string(64, 'y')] { return ++*counter < 8 && !name.empty(); }};
        d = true;
    }(done));
    host.Step(12);
    EXPECT_TRUE(done);
}
