/*
 * Registers two small scenes by name and checks how loading, holding and unloading them affects
 * live objects, the active scene and the load events. Each scene builds one object whose Recorder
 * writes its lifecycle calls to the shared Trace list, while the fixture collects "+name" and
 * "-name" from the scene events. A load request takes effect during a later host.Step, so tests
 * ask, step, then look.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::Recorder;
using tovrik::test::TestHost;
using tovrik::test::Trace;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is shared between tests, so lines left by an earlier one would break the exact
        // comparisons.
        Trace().clear();
        SceneManager::Register("One", [](Scene&) { GameObject::Create("one")->AddComponent<Recorder>("one"); });
        SceneManager::Register("Two", [](Scene&) { GameObject::Create("two")->AddComponent<Recorder>("two"); });
        // Both handlers capture this fixture. Their ids are kept so that TearDown can remove them
        // before the fixture is gone; otherwise a later load would call into a dead object.
        loadedId = SceneManager::sceneLoaded.Add([this](Scene& s, LoadSceneMode) { events.push_back("+" + s.name()); });
        unloadedId = SceneManager::sceneUnloaded.Add([this](Scene& s) { events.push_back("-" + s.name()); });
    }
    void TearDown() override {
        SceneManager::sceneLoaded.Remove(loadedId);
        SceneManager::sceneUnloaded.Remove(unloadedId);
    }
    TestHost host;
    std::vector<std::string> events;
    int loadedId = 0, unloadedId = 0;
};

TEST_F(SceneTest, SingleLoadReplacesTheSceneButKeepsObjectsMarkedToStay) {
    auto* kept = GameObject::Create("kept");
    Object::DontDestroyOnLoad(kept);
    SceneManager::LoadScene("One");
    host.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    SceneManager::LoadScene("Two");
    host.Step();
    EXPECT_EQ(GameObject::Find("one"), nullptr);
    EXPECT_NE(GameObject::Find("two"), nullptr);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    // The old scene is reported as unloaded before the new one is reported as loaded.
    EXPECT_EQ(events, (std::vector<std::string>{"+One", "-One", "+Two"}));
    // The old scene's components were told, the new one woke up.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"one:Awake", "one:OnEnable", "one:Start", "one:OnDisable", "one:OnDestroy",
                                                 "two:Awake", "two:OnEnable"}));
}

TEST_F(SceneTest, HeldAsyncLoadWaitsAtNinetyPercentUntilReleased) {
    auto op = SceneManager::LoadSceneAsync("One");
    ASSERT_TRUE(op);
    // With activation held, no number of frames finishes the load: progress stops at 0.9 and the
    // scene's objects do not exist yet. One Step after the release completes it.
    op->allowSceneActivation = false;
    host.Step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("one"), nullptr);
    op->allowSceneActivation = true;
    host.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("one"), nullptr);
}

// Starts a load from inside its Update.
class Loader : public Component {
public:
    void Update() override {
        // The null check limits this to a single request, although Update runs again in the second
        // frame.
        if (!op) op = SceneManager::LoadSceneAsync("One");
    }
    std::shared_ptr<AsyncOperation> op;
};

TEST_F(SceneTest, AsyncLoadActivatesAtTheEndOfTheFollowingFrame) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    // The load replaces the current scene. Without this the loader would be destroyed with it, and
    // the test still reads loader->op afterwards.
    Object::DontDestroyOnLoad(loader);
    host.Step();
    ASSERT_TRUE(loader->op);
    EXPECT_FALSE(loader->op->isDone());
    host.Step();
    EXPECT_TRUE(loader->op->isDone());
}

TEST_F(SceneTest, AdditiveLoadAndUnload) {
    SceneManager::LoadScene("One");
    host.Step();
    SceneManager::LoadScene("Two", LoadSceneMode::Additive);
    host.Step();
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load leaves the active scene as it was, so "One" stays active with two scenes
    // loaded.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    auto op = SceneManager::UnloadSceneAsync("Two");
    host.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("two"), nullptr);
    EXPECT_NE(GameObject::Find("one"), nullptr);
}

TEST_F(SceneTest, UnknownSceneChangesNothingAndLogs) {
    SceneManager::LoadScene("One");
    host.Step();
    SceneManager::LoadScene("Nowhere");
    // The asynchronous form reports an unknown name by returning null, so callers have to check
    // the pointer before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    host.Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Nowhere"));
}
