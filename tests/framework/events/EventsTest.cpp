/*
 * Checks the process-wide event bus by registering listeners, raising a message and comparing what
 * they recorded. Listeners are told apart by object and method, or, for a lambda, by the handle
 * that AddListener returns. They refer to a test's locals, so those still registered when a test
 * ends are removed there; a pack does this for its own listeners once its object is destroyed.
 */
#include "framework/events/Events.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Each test uses its own message types: the bus is process-wide.
struct Recorder {
    std::vector<std::string> calls;
    void A(const int&) { calls.push_back("A"); }
    void B(const int&) { calls.push_back("B"); }
};

// A different N gives a different type and so a separate listener list. A new test needs an unused
// number, or listeners of another test could answer its raise.
template <int N>
struct Msg {
    int value = N;
};

TEST(Events, RaiseWithoutListenersDoesNothing) {
    EXPECT_FALSE(Events::HasListeners<Msg<1>>());
    Events::Raise(Msg<1>{});
    EXPECT_FALSE(Events::HasListeners<Msg<1>>());
}

TEST(Events, ListenersRunInOrderAddedAndDuplicatesCountTwice) {
    using M = Msg<2>;
    std::vector<std::string> calls;
    struct R {
        std::vector<std::string>* calls;
        void A(const M&) { calls->push_back("A"); }
        void B(const M&) { calls->push_back("B"); }
    } r{&calls};
    Events::AddListener(&r, &R::B);
    Events::AddListener(&r, &R::A);
    Events::AddListener(&r, &R::B);
    Events::Raise(M{});
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "B"}));

    calls.clear();
    // The list is B, A, B here. Dropping the last B leaves B, A, while dropping the first would
    // leave A, B, so the order checked below shows which one went.
    Events::RemoveListener(&r, &R::B);  // the last registration goes
    Events::Raise(M{});
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));

    Events::RemoveListener(&r, &R::A);
    Events::RemoveListener(&r, &R::B);
    EXPECT_FALSE(Events::HasListeners<M>());
    calls.clear();
    Events::Raise(M{});
    EXPECT_TRUE(calls.empty());
}

TEST(Events, EqualityIsSameMethodOnSameObject) {
    using M = Msg<3>;
    int a = 0, b = 0;
    struct R {
        int* n;
        void On(const M&) { ++*n; }
    } ra{&a}, rb{&b};
    Events::AddListener(&ra, &R::On);
    Events::AddListener(&rb, &R::On);
    // Both listeners use the method On, so only the object tells them apart: a stays 0 and b
    // reaches 1.
    Events::RemoveListener(&ra, &R::On);
    Events::Raise(M{});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Events::RemoveListener(&rb, &R::On);
}

TEST(Events, RemovingAnUnknownListenerChangesNothingAndLogsOnlyWhenConfigured) {
    using M = Msg<4>;
    tovrik::test::TestHost host;
    int calls = 0;
    // The returned listener is kept because the same lambda written out again would be a different
    // listener and could not remove this one.
    auto kept = Events::AddListener<M>([&](const M&) { ++calls; });
    Events::RemoveListener<M>(Events::Listener<M>([](const M&) {}));  // a different lambda
    Events::Raise(M{});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Error), 0);
    Events::RemoveListener(kept);
    EXPECT_FALSE(Events::HasListeners<M>());

    // The flag is static and shared with other tests, so it goes back to false straight after the
    // one call that needs it.
    EventsConfiguration::ErrorOnRemovingNonExistentListener = true;
    Events::RemoveListener(kept);
    EventsConfiguration::ErrorOnRemovingNonExistentListener = false;
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Trying to RemoveListener of type tovrik::(anonymous namespace)::Msg<4>"));
}

TEST(Events, ChangesDuringARaise) {
    using M = Msg<5>;
    std::vector<std::string> calls;
    Events::Listener<M> late([&](const M&) { calls.push_back("late"); });
    Events::Listener<M> second([&](const M&) { calls.push_back("second"); });
    // Declared empty first so that the lambda can capture the variable by reference and find the
    // finished listener in it when it runs.
    Events::Listener<M> self;
    self = Events::Listener<M>([&](const M&) {
        calls.push_back("self");
        Events::RemoveListener(self);    // itself
        Events::RemoveListener(second);  // one further on: not called any more
        Events::AddListener(late);       // waits for the next raise
    });
    Events::AddListener(self);
    Events::AddListener(second);
    Events::Raise(M{});
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    calls.clear();
    Events::Raise(M{});
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    Events::RemoveListener(late);
}

TEST(Events, AThrowingListenerStopsTheRaiseAndReachesTheRaiser) {
    using M = Msg<6>;
    int after = 0;
    auto thrower = Events::AddListener<M>([](const M&) { throw std::runtime_error("boom"); });
    auto next = Events::AddListener<M>([&](const M&) { ++after; });
    EXPECT_THROW(Events::Raise(M{}), std::runtime_error);
    EXPECT_EQ(after, 0);
    Events::RemoveListener(thrower);
    Events::Raise(M{});
    EXPECT_EQ(after, 1);
    Events::RemoveListener(next);
}

TEST(Events, APackRemovesItsListenersWhenItsObjectIsDestroyed) {
    using M = Msg<7>;
    tovrik::test::TestHost host;
    auto* go = engine::GameObject::Create("Listener");
    auto* holder = go->AddComponent<EventListenersPack>();  // any component to hang the pack on
    int packed = 0, other = 0;
    EventListenersPack* pack = Events::AddListenersPack(holder);
    ASSERT_NE(pack, nullptr);
    pack->AddListener<M>([&](const M&) { ++packed; }).AddListener<M>([&](const M&) { ++packed; });
    // Registered outside the pack as a control: it is called in both raises and ends at 2, while
    // packed keeps the 2 from the first raise.
    auto outside = Events::AddListener<M>([&](const M&) { ++other; });
    Events::Raise(M{});
    EXPECT_EQ(packed, 2);
    engine::Object::Destroy(go);
    host.Step();
    Events::Raise(M{});
    EXPECT_EQ(packed, 2);
    EXPECT_EQ(other, 2);
    Events::RemoveListener(outside);
}

}  // namespace
}  // namespace tovrik
