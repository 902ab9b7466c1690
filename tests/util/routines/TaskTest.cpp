/*
 * Tests tasks that wait on the frame clock, and the retry loop built on them. A task body runs
 * inside the call until its first real wait; after that it advances only through Frames, which
 * steps the host and then updates the tasks. Waits are therefore counted in frames of 1/60 second,
 * not in real time. Cancellation and exceptions are stored in the task and come out when its
 * result is asked for.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/platform/Application.h"
#include "tests/support/TestHost.h"
#include "util/routines/AsyncExtensions.h"
#include "util/routines/Task.h"

using namespace tovrik;
using tovrik::test::TestHost;

namespace {

struct TaskTest : ::testing::Test {
    TestHost host;  // 60 frames a second
    // Frames with the task step, as the frame loop runs it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The host moves the clock first, so the task update that follows sees the time of the
            // new frame.
            host.Step();
            Tasks::Update();
        }
    }
    // Runs while the host still exists and requires each test to have finished or cancelled its
    // waits, so none can carry over into the next test.
    void TearDown() override { EXPECT_EQ(Tasks::PendingCount(), 0); }
};

// The token is copied into the coroutine frame, but log is a reference and must outlive the task.
// A missing 2 in the log shows that the wait did not end normally.
Task<int> AfterDelay(int ms, CancellationToken token, std::vector<int>& log) {
    log.push_back(1);
    co_await Tasks::Delay(ms, token);
    log.push_back(2);
    co_return 42;
}

Task<bool> Immediate(bool v) { co_return v; }

}  // namespace

TEST_F(TaskTest, DelayResumesOnTheFrameClock) {
    std::vector<int> log;
    Task<int> t = AfterDelay(100, {}, log);
    EXPECT_EQ(log, std::vector<int>{1});  // the body runs inside the call
    Frames(5);  // 83 ms
    EXPECT_FALSE(t.IsCompleted());
    // 100 ms is six frames; seven in total, about 117 ms, leave one frame of margin for rounding.
    Frames(2);
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, CancelledDelayEndsTheTaskWithTheCancellation) {
    std::vector<int> log;
    CancellationTokenSource source;
    Task<int> t = AfterDelay(10000, source.Token(), log);
    Frames(2);
    source.Cancel();
    Frames(1);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW((void)t.Result(), TaskCanceledException);
    EXPECT_EQ(log, std::vector<int>{1});

    // With a token that is already cancelled the task faults inside the call, with no frame
    // needed.
    Task<int> already = AfterDelay(10, source.Token(), log);
    EXPECT_TRUE(already.IsFaulted());
}

// The action fails three times and succeeds on the fourth try. Waits that run out raise the number
// passed to the delay callback, from 0 to 1 and later to 2; the cancelled wait retries without
// raising it or asking for a new delay.
TEST_F(TaskTest, TimedRetryCountsOnlyTheWaitsThatRanOut) {
    std::vector<int> asked;
    int tries = 0;
    bool stop = false;
    std::vector<CancellationTokenSource> sources;
    auto run = AsyncExtensions::TimedRetry(
        [&] { return Immediate(++tries >= 4); },
        [&](int n) {
            asked.push_back(n);
            return 0.1;  // 6 frames
        },
        [&] { return stop; },
        [&] {
            // The retry loop gets a copy while the vector keeps another. Both refer to the same
            // cancellation state, so cancelling sources.back() ends the wait in progress.
            sources.emplace_back();
            return sources.back();
        });
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(asked, std::vector<int>{0});
    Frames(7);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    sources.back().Cancel();  // a forced retry: no count, a new source
    Frames(1);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(sources.size(), 2u);
    Frames(7);
    EXPECT_EQ(tries, 4);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

TEST_F(TaskTest, TimedRetryFirstSuccessNeedsNoWait) {
    std::vector<int> asked;
    auto run = AsyncExtensions::TimedRetry([] { return Immediate(true); },
                                           [&](int n) { return asked.push_back(n), 5.0; }, [] { return false; },
                                           [] { return CancellationTokenSource(); });
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // The delay is asked for even though the first try succeeds and no wait follows.
    EXPECT_EQ(asked, std::vector<int>{0});
}

// Stop and quit are looked at after a wait, not before the first try: even with stop set from the
// start, the action runs once. Either one ends the task successfully.
TEST_F(TaskTest, TimedRetryStopsAfterAWaitAndPassesTheActionsException) {
    struct Case {
        bool stop, quit;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        int tries = 0;
        auto run = AsyncExtensions::TimedRetry([&] { return ++tries, Immediate(false); }, [](int) { return 0.0; },
                                               [&] { return c.stop; }, [] { return CancellationTokenSource(); });
        if (c.quit) engine::Application::Quit();
        Frames(1);
        EXPECT_TRUE(run.IsCompletedSuccessfully());
        EXPECT_EQ(tries, 1);
        // Cleared inside the loop because the quit flag is global and would otherwise affect later
        // retries.
        engine::Application::ResetQuit();
    }
    // This lambda is not a coroutine, so it throws from the call itself instead of returning a
    // faulted task. The retry task still captures the exception, and Wait() rethrows it.
    auto failing = AsyncExtensions::TimedRetry([]() -> Task<bool> { throw std::runtime_error("action broke"); },
                                               [](int) { return 0.0; }, [] { return false; },
                                               [] { return CancellationTokenSource(); });
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Wait(), std::runtime_error);
}
