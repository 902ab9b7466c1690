/*
 * Exercises input dispatch, from single contexts up to the component that registers one for a game
 * object. A context handed to the manager waits until the end of the frame and is then live; live
 * contexts are walked from the highest priority down, and input that one consumes is hidden from
 * those after it. Tests typically press keys through the host, step a frame and compare a log of
 * callback tags. The manager's state is static, so the fixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/InputContext.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/InputContextManager.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::KeyCode;
using engine::LogLevel;

// The manager on a kept object, stepped by the frame loop; contexts made by hand.
struct InputContexts : ::testing::Test {
    test::TestHost host;

    void SetUp() override {
        InputContextManager::Reset();
        auto* go = engine::GameObject::Create("[Input]");
        go->AddComponent<InputContextManager>();
        engine::Object::DontDestroyOnLoad(go);
    }
    void TearDown() override { InputContextManager::Reset(); }

    // Returns a context that can receive input in the next step. It spends a frame of its own, so
    // call it before pressing keys, or contexts that are already live would handle them in that
    // frame.
    std::shared_ptr<InputContext> Live(int priority, bool exclusive = false) {
        auto c = std::make_shared<InputContext>(priority, exclusive);
        EXPECT_TRUE(InputContextManager::AddContext(c));
        host.Step();  // live from the end of this frame
        return c;
    }
    // A key listener that records its calls under a tag and answers `consume`.
    static void Listen(InputContext& c, KeyCode key, KeyState state, std::vector<std::string>& log,
                       std::string tag, bool consume) {
        // The log is held by reference and must outlive the context's last step. The tag and the
        // answer are copied because the parameters are gone when the callback runs.
        c.AddKeyListener(key, state, [&log, tag, consume](KeyCode, KeyState) {
            log.push_back(tag);
            return consume;
        });
    }
};

struct ConsumeCase {
    bool highConsumes;
    bool highExclusive;
    std::vector<std::string> expected;
};

class Consumption : public InputContexts, public ::testing::WithParamInterface<ConsumeCase> {};

TEST_P(Consumption, HigherContextsComeFirstAndHideWhatTheyConsume) {
    const auto& p = GetParam();
    std::vector<std::string> log;
    auto low = Live(100);
    auto high = Live(500, p.highExclusive);  // added later, still processed first
    Listen(*low, KeyCode::Space, KeyState::Down, log, "low", true);
    Listen(*high, KeyCode::Space, KeyState::Down, log, "high", p.highConsumes);
    host.PressKey(KeyCode::Space);
    host.Step();
    EXPECT_EQ(log, p.expected);
}

// A listener that consumes stops the key, and one that returns false lets it through to low. The
// third case also returns false, yet low hears nothing, because an exclusive context blocks what
// is below it whatever its listeners answer.
INSTANTIATE_TEST_SUITE_P(Cases, Consumption,
                         ::testing::Values(ConsumeCase{true, false, {"high"}},
                                           ConsumeCase{false, false, {"high", "low"}},
                                           ConsumeCase{false, true, {"high"}}));

TEST_F(InputContexts, AnExclusiveContextWithoutListenersHidesEverythingBelow) {
    std::vector<std::string> log;
    auto low = Live(0);
    Listen(*low, KeyCode::A, KeyState::Down, log, "low", false);
    auto wall = Live(10, true);
    host.PressKey(KeyCode::A);
    host.Step();
    EXPECT_TRUE(log.empty());
    // The low context is still in the live list; it is only out of reach while the exclusive one
    // stands above it.
    EXPECT_FALSE(InputContextManager::IsBeingProcessed(low.get()));
    EXPECT_TRUE(InputContextManager::IsBeingProcessed(wall.get()));
}

TEST_F(InputContexts, AContextAddedInAFrameGetsInputFromTheNextFrame) {
    std::vector<std::string> log;
    auto c = std::make_shared<InputContext>(0, false);
    Listen(*c, KeyCode::A, KeyState::Stay, log, "c", false);
    host.KeyDown(KeyCode::A);
    InputContextManager::AddContext(c);
    // A is already held, so a Stay listener would fire in this step if the context were walked.
    // The step only makes it live, and the single log entry comes from the second step.
    host.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(InputContextManager::IsLive(c.get()));
    host.Step();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputContexts, AddAndRemoveWhileWaiting) {
    auto waiting = std::make_shared<InputContext>(1, false);
    EXPECT_TRUE(InputContextManager::AddContext(waiting));
    EXPECT_FALSE(InputContextManager::AddContext(waiting));
    // The refused removal does not cancel the pending add: the context still goes live in the step
    // below.
    EXPECT_FALSE(InputContextManager::RemoveContext(waiting));  // not live yet
    host.Step();
    EXPECT_TRUE(InputContextManager::IsLive(waiting.get()));

    // Removal is queued like adding is. Until the step the context counts as live, so a second
    // removal and a new add are both refused; after it the same object can be added again.
    EXPECT_TRUE(InputContextManager::RemoveContext(waiting));
    EXPECT_FALSE(InputContextManager::RemoveContext(waiting));
    EXPECT_FALSE(InputContextManager::AddContext(waiting));  // still live until the frame ends
    host.Step();
    EXPECT_FALSE(InputContextManager::IsLive(waiting.get()));
    EXPECT_TRUE(InputContextManager::AddContext(waiting));
}

TEST_F(InputContexts, ClearContextsKeepsContextsWaitingToBeAdded) {
    auto live = Live(5);
    auto added = std::make_shared<InputContext>(6, false);
    InputContextManager::AddContext(added);
    // Live contexts are dropped at once, without waiting for the end of the frame, while the queue
    // of additions is left alone and takes effect in the next step.
    InputContextManager::ClearContexts();
    EXPECT_FALSE(InputContextManager::IsLive(live.get()));
    EXPECT_TRUE(InputContextManager::IsWaitingToBeAdded(added.get()));
    host.Step();
    EXPECT_TRUE(InputContextManager::IsLive(added.get()));
    EXPECT_FALSE(InputContextManager::IsLive(live.get()));
}

TEST_F(InputContexts, ClearContextsFromACallbackEndsTheWalk) {
    std::vector<std::string> log;
    auto high = Live(10);
    auto low = Live(1);
    high->AddKeyListener(KeyCode::A, KeyState::Down, [&](KeyCode, KeyState) {
        log.push_back("high");
        InputContextManager::ClearContexts();  // as a scene change started by a key does
        // Returning false leaves the key unconsumed, so low would be called if the walk went on.
        // Its missing entry shows that clearing the list stopped the walk.
        return false;
    });
    Listen(*low, KeyCode::A, KeyState::Down, log, "low", false);
    host.PressKey(KeyCode::A);
    host.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"high"}));
}

TEST_F(InputContexts, EqualPrioritiesLogAnErrorWhenSorted) {
    auto a = std::make_shared<InputContext>(7, false);
    host.Step();
    InputContextManager::AddContext(a);
    // A single context with priority 7 has nothing to clash with, so the log must stay free of the
    // error until the second one joins.
    host.Step(2);
    EXPECT_FALSE(host.Logged(LogLevel::Error, "same priority"));

    auto b = std::make_shared<InputContext>(7, false);
    auto* creator = engine::GameObject::Create("Panel");
    // The message names the creator of both contexts. Only this one gets a creator, which covers
    // the name and the "<unknown>" fallback in one message.
    b->SetCreator(creator);
    InputContextManager::AddContext(b);
    host.Step(2);
    EXPECT_TRUE(host.Logged(LogLevel::Error,
                            "have the same priority, 7. This leads to undefined behavior!"));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "\"Panel\""));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "\"<unknown>\""));
}

TEST_F(InputContexts, APriorityChangeResortsTheLiveList) {
    std::vector<std::string> log;
    auto a = Live(1);
    auto b = Live(2);
    Listen(*a, KeyCode::A, KeyState::Down, log, "a", true);
    Listen(*b, KeyCode::A, KeyState::Down, log, "b", true);
    // The order was b (2), then a (1). With a at 3 it has to come first and consume the key; a
    // stale order would log "b" instead.
    a->SetPriority(3);
    host.PressKey(KeyCode::A);
    host.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

struct ChordCase {
    std::vector<KeyCode> firstHeld;  // held from an earlier frame
    KeyCode pressedNow;
    bool triggers;
};

class Chords : public InputContexts, public ::testing::WithParamInterface<ChordCase> {};

// The last key means the last one listed in the KeySet, not the last one pressed. For LeftControl,
// S: holding LeftControl and then pressing S triggers, holding S and then pressing LeftControl
// does not, and S alone does not either.
TEST_P(Chords, ADownChordTriggersWhenItsLastKeyGoesDown) {
    const auto& p = GetParam();
    auto c = Live(0);
    int calls = 0;
    c->AddKeySetListener({KeySet{KeyCode::LeftControl, KeyCode::S}}, KeyState::Down,
                         [&](const std::vector<KeySet>&, KeyState) { return ++calls > 0; });
    for (KeyCode k : p.firstHeld) host.KeyDown(k);
    // This step puts the held keys in an earlier frame, so that only pressedNow goes down in the
    // frame that is checked.
    host.Step();
    host.KeyDown(p.pressedNow);
    host.Step();
    EXPECT_EQ(calls, p.triggers ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Chords,
                         ::testing::Values(ChordCase{{KeyCode::LeftControl}, KeyCode::S, true},
                                           ChordCase{{KeyCode::S}, KeyCode::LeftControl, false},
                                           ChordCase{{}, KeyCode::S, false}));

TEST_F(InputContexts, AConsumedChordHidesItsKeysFromTheSameContextsKeyListeners) {
    std::vector<std::string> log;
    auto c = Live(0);
    // The chord is handled before the key listeners, and by returning true it uses up LeftControl
    // and S. The S listener is therefore skipped, while A belongs to no chord and still arrives.
    c->AddKeySetListener({KeySet{KeyCode::LeftControl, KeyCode::S}}, KeyState::Stay,
                         [&](const std::vector<KeySet>&, KeyState) {
                             log.push_back("chord");
                             return true;
                         });
    Listen(*c, KeyCode::S, KeyState::Stay, log, "S", true);
    Listen(*c, KeyCode::A, KeyState::Stay, log, "A", true);
    host.KeyDown(KeyCode::LeftControl);
    host.KeyDown(KeyCode::S);
    host.KeyDown(KeyCode::A);
    host.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"chord", "A"}));
}

TEST_F(InputContexts, AStayChordThatIsNotHeldDoesNotCall) {
    auto c = Live(0);
    int calls = 0;
    c->AddKeySetListener({KeySet{KeyCode::LeftShift, KeyCode::D}, KeySet{KeyCode::F1}}, KeyState::Stay,
                         [&](const std::vector<KeySet>&, KeyState) { return ++calls > 0; });
    host.KeyDown(KeyCode::D);
    host.Step(3);
    EXPECT_EQ(calls, 0);
    // Either set is enough. D without LeftShift gave no call in three frames; F1 alone completes
    // the second set and calls once per frame, so two steps give 2.
    host.KeyDown(KeyCode::F1);  // the second alternative
    host.Step(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(InputContexts, KeySetListenersTakeOnlyDownOrStay) {
    InputContext c;
    auto cb = [](const std::vector<KeySet>&, KeyState) { return true; };
    for (KeyState s : {KeyState::None, KeyState::Up}) {
        // A try block is used because the message text is compared as well as the exception type.
        // The check happens on registration, so the context never has to be live.
        try {
            c.AddKeySetListener({KeySet{KeyCode::A}}, s, cb);
            ADD_FAILURE() << "no error for state " << KeyStateName(s);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Only Down or Stay are allowed as states for KeySetListener");
        }
    }
    EXPECT_THROW(KeySet(std::vector<KeyCode>{}), std::invalid_argument);
}

TEST_F(InputContexts, TheSameListenerTwiceIsAddedOnce) {
    auto c = Live(0);
    int calls = 0;
    struct Owner {
        int* calls;
        bool On(KeyCode, KeyState) { return ++*calls > 0; }
    } owner{&calls};
    // Each braced pair builds a new listener, and two of them are equal when object and method
    // match. That is how the repeat is recognised and how the removal below finds its target. The
    // key state is part of the registration, so Down counts as a separate one.
    EXPECT_TRUE(c->AddKeyListener(KeyCode::B, KeyState::Stay, {&owner, &Owner::On}));
    EXPECT_FALSE(c->AddKeyListener(KeyCode::B, KeyState::Stay, {&owner, &Owner::On}));
    EXPECT_TRUE(c->AddKeyListener(KeyCode::B, KeyState::Down, {&owner, &Owner::On}));  // another state
    host.KeyDown(KeyCode::B);
    host.Step();
    EXPECT_EQ(calls, 1);  // the Stay listener consumed B before the Down one
    EXPECT_TRUE(c->RemoveKeyListener(KeyCode::B, KeyState::Stay, {&owner, &Owner::On}));
    EXPECT_FALSE(c->RemoveKeyListener(KeyCode::B, KeyState::Stay, {&owner, &Owner::On}));
}

TEST_F(InputContexts, KeyStatesAndNamedButtons) {
    auto c = Live(0);
    std::vector<std::string> log;
    Listen(*c, KeyCode::Return, KeyState::Up, log, "up", false);
    c->AddInputListener("Submit", KeyState::Down, [&](const std::string& name, KeyState) {
        log.push_back(name);
        return true;
    });
    host.PressKey(KeyCode::Return);
    // Two frames are needed: the press goes down in the first, which triggers Submit, and comes up
    // in the second. Submit consumes its input, but that holds for its own frame only and does not
    // hide the later Up.
    host.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Submit", "up"}));
}

TEST_F(InputContexts, AnAxisListenerIsNotCalledAtZero) {
    auto c = Live(0);
    std::vector<float> values;
    c->AddAxisListener("Horizontal", [&](const std::string&, float v) {
        values.push_back(v);
        return true;
    });
    host.Step(3);
    EXPECT_TRUE(values.empty());
    host.KeyDown(KeyCode::RightArrow);
    host.Step(2);
    ASSERT_EQ(values.size(), 2u);
    // Only the sign is checked, so the test does not depend on how fast the axis rises towards its
    // full value.
    EXPECT_GT(values[0], 0.0f);
}

TEST_F(InputContexts, AThrowingCallbackEndsOnlyThatFramesWalk) {
    auto high = Live(2);
    auto low = Live(1);
    std::vector<std::string> log;
    bool thrown = false;
    high->AddKeyListener(KeyCode::A, KeyState::Stay, [&](KeyCode, KeyState) -> bool {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("listener failed");
        }
        return false;
    });
    Listen(*low, KeyCode::A, KeyState::Stay, log, "low", false);
    host.KeyDown(KeyCode::A);
    // The exception leaves the walk before low is reached and ends up in the log instead of the
    // test. In the next step high returns false, so low gets its first and only call.
    host.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "listener failed"));
    host.Step();
    EXPECT_EQ(log.size(), 1u);
}

// --- the component ---

struct Mapper : engine::Component, IInputMapper {
    std::vector<std::string>* log = nullptr;
    void Register(IInputContext& context) override {
        // The callback captures this, so the mapper must outlive its registration, and log must be
        // set before the key arrives. The object's name in the log shows which mapper answered.
        context.AddKeyListener(KeyCode::M, KeyState::Down, [this](KeyCode, KeyState) {
            log->push_back(gameObject()->name());
            return true;
        });
    }
};
struct NotAMapper : engine::Component {};

TEST_F(InputContexts, AComponentSetsUpItsContextAndRegistersItsMappers) {
    std::vector<std::string> log;
    // Components are set up when construction ends. The fields assigned after AddComponent are
    // therefore in place when the context is built and the mappers are registered.
    engine::World::Get().BeginConstruction();
    auto* go = engine::GameObject::Create("Menu");
    auto* mapperGo = engine::GameObject::Create("Menu Mapper", go->transform());
    auto* mapper = mapperGo->AddComponent<Mapper>();
    mapper->log = &log;
    auto* stranger = engine::GameObject::Create("Stranger", go->transform())->AddComponent<NotAMapper>();
    auto* comp = go->AddComponent<InputContextComponent>();
    comp->priority = InputContextPriority::Level3;
    comp->subPriority = 7;
    comp->isExclusive = true;
    // Covers the three kinds of entry: null is passed over, a component without the interface is
    // reported by name, and the mapper is registered in spite of the two before it.
    comp->inputMappers = {nullptr, stranger, mapper};
    engine::World::Get().EndConstruction();

    // The priority is the level's base plus the sub-priority: 300 for Level3 plus 7.
    EXPECT_EQ(comp->Context()->Priority(), 307);
    EXPECT_TRUE(comp->Context()->IsExclusive());
    EXPECT_EQ(comp->Context()->Creator(), go);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Stranger does not implement IInputMapper"));
    EXPECT_TRUE(InputContextManager::IsWaitingToBeAdded(comp->Context().get()));
    EXPECT_TRUE(comp->IsBeingProcessed());
    host.PressKey(KeyCode::M);
    // The first press falls in the frame that only makes the context live, so it goes unheard. The
    // single log entry comes from the second press.
    host.Step();
    host.PressKey(KeyCode::M);
    host.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Menu Mapper"}));
}

TEST_F(InputContexts, AutoEnableFollowsTheComponentAndADestroyedOwnerIsDroppedAtOnce) {
    engine::World::Get().BeginConstruction();
    auto* go = engine::GameObject::Create("Panel");
    auto* comp = go->AddComponent<InputContextComponent>();
    comp->enableOnAwake = false;
    comp->autoEnableAndDisable = true;
    engine::World::Get().EndConstruction();
    // This copy of the shared pointer keeps the context alive after its object is destroyed, so
    // the last checks ask about a valid address.
    auto ctx = comp->Context();
    host.Step();
    EXPECT_TRUE(InputContextManager::IsLive(ctx.get()));
    // Deactivating only queues the removal, which takes a step to complete. The immediate
    // destruction further down must leave no trace in the live list or either queue without a
    // step.
    go->SetActive(false);
    EXPECT_TRUE(InputContextManager::IsWaitingToBeRemoved(ctx.get()));
    host.Step();
    EXPECT_FALSE(InputContextManager::IsLive(ctx.get()));
    go->SetActive(true);
    host.Step();
    EXPECT_TRUE(InputContextManager::IsLive(ctx.get()));

    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(InputContextManager::IsLive(ctx.get()));
    EXPECT_FALSE(InputContextManager::IsWaitingToBeRemoved(ctx.get()));
    EXPECT_FALSE(InputContextManager::IsWaitingToBeAdded(ctx.get()));
}

TEST_F(InputContexts, ASecondManagerIsRefused) {
    engine::GameObject::Create("Second")->AddComponent<InputContextManager>();
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Can't have two instances of InputContextManager"));
    std::vector<std::string> log;
    auto c = Live(0);
    Listen(*c, KeyCode::A, KeyState::Down, log, "a", false);
    host.PressKey(KeyCode::A);
    host.Step();
    EXPECT_EQ(log.size(), 1u);  // stepped once per frame, not twice
}

TEST_F(InputContexts, AddInputMappersSkipsNestedContexts) {
    auto* root = engine::GameObject::Create("Root");
    auto* own = root->AddComponent<InputContextComponent>();
    root->AddComponent<Mapper>();
    auto* child = engine::GameObject::Create("Child", root->transform());
    child->AddComponent<Mapper>();
    auto* nested = engine::GameObject::Create("Nested", root->transform());
    nested->AddComponent<InputContextComponent>();
    // This mapper lies below an object with its own context component, so the search from Root
    // must not take it. That leaves the mappers of Root and Child, parent first.
    engine::GameObject::Create("Deep", nested->transform())->AddComponent<Mapper>();
    // Emptied first so that the count of 2 covers only what the next call adds.
    own->inputMappers.clear();
    own->AddInputMappers(root);
    ASSERT_EQ(own->inputMappers.size(), 2u);
    EXPECT_EQ(own->inputMappers[0]->gameObject(), root);
    EXPECT_EQ(own->inputMappers[1]->gameObject(), child);

    // Unlike the mapper search, this walk goes into nested contexts and leaves out the starting
    // transform: Child, Nested, Deep, which makes 3.
    auto order = InputContextComponent::IterateChildrenRecursively(root->transform(), false);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->gameObject(), child);
    EXPECT_EQ(order[1]->gameObject(), nested);
}

}  // namespace
}  // namespace tovrik
