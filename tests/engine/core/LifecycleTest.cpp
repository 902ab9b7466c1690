/*
 * Pins down when the engine calls component methods: on creation, activation, enabling,
 * destruction, template building and within one frame. Most tests attach a Recorder, advance the
 * host frame by frame and compare the shared trace with the exact expected sequence. Update lines
 * appear there only when a test switches traceUpdates on; otherwise the updates counter shows
 * whether frames reached the component. The trace outlives a test, so the fixture empties it
 * before each one.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::Recorder;
using tovrik::test::TestHost;
using tovrik::test::Trace;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // Runs after the host member is constructed and before the test body, so lines left by an
    // earlier test, including its teardown, are gone.
    void SetUp() override { Trace().clear(); }
    TestHost host;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartAndUpdateNextFrame) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->traceUpdates = true;
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable"}));
    host.Step();
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationChangesCallEnableAndDisableButAwakeAndStartOnce) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Recorder>();
    host.Step();
    // Only the parent is switched off: the child keeps its own active flag but counts as inactive
    // in the hierarchy, and its component gets OnDisable.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    host.Step();
    parent->SetActive(true);
    host.Step();
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable", "r:Start", "r:OnDisable", "r:OnEnable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Three frames pass without even Awake, so the single update counted at the end comes from the
    // frame after activation.
    host.Step(3);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(r->updates, 0);
    go->SetActive(true);
    host.Step();
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable", "r:Start"}));
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisabledComponentIsNotUpdatedAndStartsWhenFirstEnabled) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Disabled before the first frame, so Start has not run yet; it stays pending through two
    // frames and runs in the first frame after enabling.
    r->setEnabled(false);
    host.Step(2);
    EXPECT_EQ(r->updates, 0);
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    r->setEnabled(true);
    host.Step();
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(Trace().back(), "r:Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNull) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    Ref<Recorder> r = child->AddComponent<Recorder>();
    Ref<GameObject> childRef = child;
    host.Step();
    // Destroying the parent takes the child and its component along, which is why both handles,
    // neither of them to the parent, read null after the next step.
    Object::Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    EXPECT_TRUE(r);
    host.Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(r);
    EXPECT_EQ(Trace(), (Lines{"r:Awake", "r:OnEnable", "r:Start", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(GameObject::Find("parent"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    auto* go = GameObject::Create("a");
    Ref<Recorder> r = go->AddComponent<Recorder>();
    // No frame is stepped between this call and the checks, unlike with Destroy, so the handle
    // must already read null here.
    Object::DestroyImmediate(r.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Ref<GameObject> go = GameObject::Create("a");
    Object::Destroy(go.get(), 0.5f);
    // 0.4 s is short of the 0.5 s delay; the further 0.2 s brings the total to 0.6 s and past it.
    host.StepSeconds(0.4);
    EXPECT_TRUE(go);
    host.StepSeconds(0.2);
    EXPECT_FALSE(go);
}

// A component that looks for its sibling object in Awake.
class FindsSibling : public Component {
public:
    void Awake() override { found = GameObject::Find("root/sibling") != nullptr; }
    bool found = false;
};

TEST_F(LifecycleTest, TemplateAwakeRunsAfterTheWholeTreeIsBuilt) {
    // The component is added before its sibling exists. Outside a template Awake runs inside
    // AddComponent, and the lookup would then fail; it succeeds only if Instantiate holds Awake
    // back until the builder returns.
    Templates::Register("Prefabs/Pair", [](Transform* parent) {
        auto* root = GameObject::Create("root", parent);
        auto* first = GameObject::Create("first", root->transform());
        first->AddComponent<FindsSibling>();
        GameObject::Create("sibling", root->transform());
        return root;
    });
    GameObject* go = Templates::Instantiate("Prefabs/Pair");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->transform()->Find("first")->GetComponent<FindsSibling>()->found);
}

TEST_F(LifecycleTest, UnknownTemplateLogsAndGivesNull) {
    EXPECT_EQ(Templates::Instantiate("Prefabs/Nope"), nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Prefabs/Nope"));
}

// Exceptions in one component's Update do not stop the others.
class Throws : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndOthersStillRun) {
    GameObject::Create("bad")->AddComponent<Throws>();
    auto* r = GameObject::Create("good")->AddComponent<Recorder>();
    // The other component throws in its Update, yet two frames must still give two updates here.
    host.Step(2);
    EXPECT_EQ(r->updates, 2);
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "boom"));
}

// The frame's steps run in their fixed order.
class PhaseProbe : public Component {
public:
    void Update() override { Trace().push_back("Update"); }
    void LateUpdate() override { Trace().push_back("LateUpdate"); }
    void Start() override { Trace().push_back("Start"); }
    // Never finishes: it writes one line, then waits for the next frame, so each frame it runs in
    // adds exactly one "routine" to the trace.
    Routine StartAsRoutine() override {
        while (true) {
            Trace().push_back("routine");
            co_await NextFrame{};
        }
    }
};

TEST_F(LifecycleTest, FrameStepsRunInOrder) {
    auto& e = Engine::Get();
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Input, "input"},     {FramePhase::EventSystem, "events"}, {FramePhase::Update, "after-update"},
        {FramePhase::Routines, "after-routines"}, {FramePhase::Animation, "animation"},
        {FramePhase::LateUpdate, "after-late"}, {FramePhase::Layout, "layout"}, {FramePhase::Render, "render"},
        {FramePhase::EndOfFrame, "end-of-frame"}, {FramePhase::Cleanup, "cleanup"}};
    // The hook outlives this loop, so it keeps its own copy of the name pointer, which refers to a
    // string literal and stays valid.
    for (auto& [phase, name] : phases) e.AddHook(phase, name, [n = name] { Trace().push_back(n); });
    GameObject::Create("probe")->AddComponent<PhaseProbe>();
    Trace().clear();
    host.Step();  // Start, and the routine's first step inside it
    // Drops the first frame, whose Start line and first routine step would not recur, so that the
    // comparison covers an ordinary frame.
    Trace().clear();
    host.Step();
    // For Update, Routines and LateUpdate the hook comes after the component's own call in that
    // phase, as in "Update" followed by "after-update".
    EXPECT_EQ(Trace(), (Lines{"input", "events", "Update", "after-update", "routine", "after-routines", "animation",
                              "LateUpdate", "after-late", "layout", "render", "end-of-frame", "cleanup"}));
}

TEST_F(LifecycleTest, LifetimeTokenExpiresWithTheObject) {
    auto* go = GameObject::Create("owner");
    // A weak pointer does not keep the token alive, so its expiry shows that the component let go
    // of it. The step below is needed because Destroy is deferred.
    std::weak_ptr<void> token = go->AddComponent<Recorder>()->Lifetime();
    EXPECT_FALSE(token.expired());
    Object::Destroy(go);
    host.Step();
    EXPECT_TRUE(token.expired());
}
