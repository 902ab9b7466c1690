/*
 * Drives ResultRoutine through its life: create, run, pause, exit, end and loss of its host. The
 * coroutines at the top record their progress in a list or counter, so each test can tell how far
 * a body has got after a given number of host frames. Create leaves the body untouched, while Run
 * and Start advance it to its first yield before they return. A yield of exactly the result type
 * becomes the result at once; other yields are passed on to the engine, or held while paused.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestHost.h"
#include "util/routines/ResultRoutine.h"

using namespace engine;
using tovrik::ResultMethod;
using tovrik::ResultRoutine;
using tovrik::ResultRoutineReuseException;
using tovrik::test::TestHost;

namespace {

class Host : public Component {};

// The host member comes first so that the scene exists when h is created. The steps list is passed
// to the bodies by reference and has to outlive them.
struct ResultRoutineTest : ::testing::Test {
    TestHost host;  // 60 frames a second
    Host* h = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
};

// Counts live frames of a body, to see that its locals go with the runner.
struct Alive {
    int& n;
    explicit Alive(int& c) : n(c) { ++n; }
    ~Alive() { --n; }
};

// The co_return is what makes this a coroutine, as there is no other co_ keyword in the body.
ResultMethod<int> NoYield(std::vector<std::string>& out) {
    out.push_back("ran");
    co_return;
}

// The Alive local lives in the coroutine frame, so the counter returns to 0 only when that frame
// is destroyed, whether the body finished or was abandoned.
ResultMethod<int> Counting(std::vector<std::string>& out, int& alive) {
    Alive a(alive);
    for (int i = 1; i <= 3; ++i) {
        out.push_back("step " + std::to_string(i));
        co_await NextFrame{};
    }
    out.push_back("end");
}

ResultMethod<int> OneSecond(int& resumedFrame) {
    co_await WaitForSeconds{1};
    resumedFrame = Time::frameCount();
}

Routine PlainOneSecond(int& resumedFrame) {
    co_await WaitForSeconds{1};
    resumedFrame = Time::frameCount();
}

// A result, then an ordinary wait, then another result.
ResultMethod<int> ResultThenWait(std::vector<std::string>& out) {
    out.push_back("a");
    co_yield 1;
    out.push_back("b");
    co_await NextFrame{};
    out.push_back("c");
    co_yield 2;
    out.push_back("d");
}

struct Base {
    int v = 0;
};
struct Derived : Base {};

// Only the first yield sets the result. Derived is not cut down to its base, and nullptr does not
// reset the value, so 7 remains.
ResultMethod<Base> Kinds() {
    co_yield Base{7};
    co_yield Derived{};  // not exactly the result type: an ordinary yield
    co_yield nullptr;
}

ResultMethod<std::string> Throws() {
    co_yield std::string("partial");
    throw std::runtime_error("broken");
}

}  // namespace

// Wait() is empty before Run and set afterwards, even though the body has already finished by
// then. A body that yields no result leaves the default value, 0 for int.
TEST_F(ResultRoutineTest, BodyWithoutYieldEndsInsideRun) {
    auto r = ResultRoutine<int>::Create(h, NoYield(steps));
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(r.Wait());
    r.Run();
    EXPECT_EQ(steps, std::vector<std::string>{"ran"});
    EXPECT_TRUE(r.HasEnded());
    EXPECT_FALSE(r.IsRunning());
    ASSERT_TRUE(r.Wait());
    EXPECT_FALSE(r.Wait().IsRunning());
    EXPECT_EQ(r.Result(), 0);
}

// Both routines start in the same frame with the same wait. The wrapper hands its first wait to
// the engine one frame later, so it resumes exactly one frame after the plain one. The limit of
// 200 frames leaves ample room for the 60 that a second takes.
TEST_F(ResultRoutineTest, FirstWaitStartsOneFrameAfterRun) {
    int plain = -1, wrapped = -1;
    h->StartCoroutine(PlainOneSecond(plain));
    auto r = ResultRoutine<int>::Start(h, OneSecond(wrapped));
    ASSERT_TRUE(host.StepUntil([&] { return wrapped >= 0; }, 200));
    ASSERT_GE(plain, 0);
    EXPECT_EQ(wrapped, plain + 1);
    EXPECT_TRUE(r.HasEnded());
}

TEST_F(ResultRoutineTest, ResultsAreTakenWhilePausedAndOtherYieldsHeld) {
    auto r = ResultRoutine<int>::Create(h, ResultThenWait(steps));
    r.Run();
    EXPECT_EQ(r.Result(), 1);  // a first result is honoured at once
    r.Pause();
    host.Step();  // the result's frame is over: the body goes on to its ordinary wait, held
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    host.Step(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    r.Run();
    host.Step();  // the held wait is passed on now
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    host.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.Result(), 2);
    r.Pause();  // results are never held
    host.Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(r.HasEnded());
    // The last result stays readable after the end.
    EXPECT_EQ(r.Result(), 2);
}

TEST_F(ResultRoutineTest, OnlyTheExactTypeIsAResult) {
    auto r = ResultRoutine<Base>::Start(h, Kinds());
    host.Step(5);
    ASSERT_TRUE(r.HasEnded());
    EXPECT_EQ(r.Result().v, 7);
}

TEST_F(ResultRoutineTest, ExitWhilePausedNeverAdvancesTheBodyAgain) {
    int alive = 0;
    auto r = ResultRoutine<int>::Start(h, Counting(steps, alive));
    // Start already records step 1. The first yield costs one extra frame, so two frames are
    // needed to reach step 2; the later yield takes one frame.
    host.Step(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"step 1", "step 2"}));
    r.Pause();
    host.Step();  // advanced once more, its yield held
    EXPECT_EQ(steps.size(), 3u);
    r.Exit();
    EXPECT_TRUE(r.HasEnded());
    EXPECT_FALSE(r.IsRunning());
    host.Step(5);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_FALSE(r.Wait().IsRunning());
    EXPECT_EQ(alive, 0);  // the body's frame went with the runner
}

// Exit may be repeated, but Run and Pause throw once the routine is over, however it ended.
// Exiting before the first Run means the body never executes, hence the empty list.
TEST_F(ResultRoutineTest, RunOrPauseAfterTheEndIsTheReuseError) {
    const std::string message =
        "This routine has already completed or exited. To run the same routine again use a new ResultRoutine<T>.";
    auto exited = ResultRoutine<int>::Create(h, NoYield(steps));
    exited.Exit();
    exited.Exit();  // no error the second time
    try {
        exited.Run();
        FAIL() << "Run after Exit";
    } catch (const ResultRoutineReuseException& e) {
        EXPECT_EQ(e.what(), message);
    }
    EXPECT_TRUE(steps.empty());

    // This body has no yield, so it is over when Start returns.
    auto finished = ResultRoutine<int>::Start(h, NoYield(steps));
    EXPECT_THROW(finished.Pause(), ResultRoutineReuseException);
    EXPECT_THROW(finished.Run(), ResultRoutineReuseException);
}

// The earlier result is readable until the body throws; from then on Result() throws instead of
// returning "partial". The routine counts as ended, and the exception is left to the caller
// without an error being logged.
TEST_F(ResultRoutineTest, ExceptionIsCapturedAndRethrownByResult) {
    auto r = ResultRoutine<std::string>::Start(h, Throws());
    EXPECT_EQ(r.Result(), "partial");
    host.Step();
    EXPECT_TRUE(r.HasEnded());
    EXPECT_THROW(
        {
            try {
                (void)r.Result();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "broken");
                // Rethrown so that the outer check sees the exception type after the text has been
                // compared here.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(host.CountLogs(LogLevel::Error), 0);
}

TEST_F(ResultRoutineTest, AnotherRoutineAwaitsTheRunner) {
    auto r = ResultRoutine<int>::Start(h, ResultThenWait(steps));
    bool after = false;
    // The lambda captures nothing and takes the runner as a parameter, which is copied into the
    // coroutine frame. The copy shares its state with r, so the end and the result are visible
    // through it.
    auto waiter = [](ResultRoutine<int> rr, bool& flag) -> Routine {
        co_await rr.Wait();
        flag = rr.HasEnded() && rr.Result() == 2;
    };
    h->StartCoroutine(waiter(r, after));
    ASSERT_TRUE(host.StepUntil([&] { return after; }, 10));
    EXPECT_EQ(steps.back(), "d");
}

// Losing the host stops the runner and frees the body, but the routine is not marked as ended.
// Code that polls HasEnded() alone would wait forever in this case; Wait().IsRunning() does turn
// false.
TEST_F(ResultRoutineTest, StopsWithItsHostWithoutEnding) {
    int alive = 0;
    auto r = ResultRoutine<int>::Start(h, Counting(steps, alive));
    EXPECT_EQ(alive, 1);
    Object::Destroy(h->gameObject());
    host.Step(3);
    EXPECT_FALSE(r.HasEnded());
    EXPECT_FALSE(r.Wait().IsRunning());
    EXPECT_EQ(alive, 0);
    EXPECT_LE(steps.size(), 2u);
}

TEST(RoutineHostExtensionsTest, StopAndNullRoutineStopsAndClears) {
    TestHost host;
    Host* h = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
    int alive = 0;
    // State comes in as parameters rather than captures, because a coroutine lambda's captures
    // belong to the closure object and not to the frame.
    auto run = [](std::vector<std::string>& out, int& n) -> Routine {
        Alive a(n);
        for (;;) {
            out.push_back("x");
            co_await NextFrame{};
        }
    };
    RoutineHandle handle = h->StartCoroutine(run(steps, alive));
    // The handle is taken by reference: the routine is stopped, its frame released and the
    // caller's handle cleared, which makes the second call harmless. The single "x" is the one
    // recorded while StartCoroutine ran the body to its first wait.
    tovrik::RoutineHostExtensions::StopAndNullRoutine(h, handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(alive, 0);
    tovrik::RoutineHostExtensions::StopAndNullRoutine(h, handle);  // already clear: nothing
    host.Step(2);
    EXPECT_EQ(steps.size(), 1u);
}
