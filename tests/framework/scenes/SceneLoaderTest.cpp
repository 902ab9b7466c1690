/*
 * Drives scene changes through simulated frames and checks what shows from outside: the overlay's
 * alpha, raycast blocking, the active scene and the order of announcements. The fixture registers
 * three small scenes, makes First active and instantiates a loader that survives scene changes.
 * Its listeners write to events and loaded, which the tests compare after stepping the host until
 * IsTransitioning turns false. The loader's instance and events are static, so listeners and
 * settings are taken back after a test. A last test, without the fixture, checks the table that
 * maps scene ids to names.
 */
#include "framework/scenes/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "framework/input/InputContext.h"
#include "framework/input/InputContextManager.h"
#include "framework/scenes/FadeOverlay.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::LogLevel;
using engine::SceneManager;

// Both durations come from the loader's own configuration, so the timing checks below follow when
// it is changed. The step limits of 60 and 120 do not, and must stay large enough for a whole
// fade.
constexpr float kOut = SceneLoaderConfiguration::FadeOutSceneDuration;
constexpr float kIn = SceneLoaderConfiguration::FadeInSceneDuration;

struct SceneLoading : ::testing::Test {
    test::TestHost host;
    SceneLoader* loader = nullptr;
    std::vector<std::string> events;
    // Handles returned by Add. TearDown needs them to remove exactly these listeners from the
    // static events.
    int beforeId = 0, afterId = 0, loadedId = 0;
    std::vector<std::string> loaded;

    // The order matters: statics are reset before anything registers, First is active before the
    // loader exists, and the template is registered before its path is instantiated. The host step
    // lets the load of First finish, so that load is not recorded by the listeners added at the
    // end.
    void SetUp() override {
        SceneLoader::ResetStatics();
        for (const char* name : {"First", "Second", "Third"})
            SceneManager::Register(name, [name](engine::Scene&) { engine::GameObject::Create(std::string(name) + " Root"); });
        SceneManager::LoadScene("First");
        host.Step();
        SceneLoader::RegisterTemplate();
        auto* go = engine::Templates::Instantiate(SceneLoader::TemplatePath);
        // The loader runs the transition across the scene change, so it must not be destroyed
        // together with the scene it was created in.
        engine::Object::DontDestroyOnLoad(go);
        loader = go->GetComponent<SceneLoader>();
        // The active scene's name is read when the event is raised, not when the test compares it.
        // An entry "before First" therefore proves that the old scene was still active at that
        // moment, and "after Second" that the new one already was.
        beforeId = SceneLoader::OnBeforeSceneUnload.Add([this] { events.push_back("before " + Active()); });
        afterId = SceneLoader::OnAfterSceneLoad.Add([this] { events.push_back("after " + Active()); });
        loadedId = SceneManager::sceneLoaded.Add([this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
    }
    // The listeners capture this fixture, while the events are static and live on. Left in place,
    // they would write into a destroyed object during the next test.
    void TearDown() override {
        SceneLoader::OnBeforeSceneUnload.Remove(beforeId);
        SceneLoader::OnAfterSceneLoad.Remove(afterId);
        SceneManager::sceneLoaded.Remove(loadedId);
        SceneLoader::ResetStatics();
        SceneLoader::IsLanguageInitialized = nullptr;
    }
    static std::string Active() { return SceneManager::GetActiveScene()->name(); }
    FadeOverlay& Background() { return *loader->backgroundImage; }
    FadeOverlay& Items() { return *loader->fadableLoadingItems; }
};

TEST_F(SceneLoading, TheLoaderStartsHidden) {
    // The instance is found although its game object is inactive, so static calls can reach a
    // hidden loader.
    EXPECT_EQ(SceneLoader::instance(), loader);
    EXPECT_FALSE(loader->gameObject()->activeSelf());
    EXPECT_EQ(Background().alpha, 0.0f);
}

TEST_F(SceneLoading, ANormalChangeFadesOutAnnouncesLoadsWaitsAndFadesIn) {
    const float start = engine::Time::time();
    SceneLoader::LoadScene("Second", false, kOut, kIn);
    // The call itself shows the loader and blocks raycasts, before any frame has run. The
    // announcement is still to come, as it waits for the screen to be fully covered.
    EXPECT_TRUE(loader->gameObject()->activeSelf());
    EXPECT_TRUE(Background().blocksRaycasts);
    EXPECT_TRUE(events.empty());

    float beforeAt = -1, afterAt = -1;
    ASSERT_TRUE(host.StepUntil([&] { return !events.empty(); }, 60));
    beforeAt = engine::Time::time();
    EXPECT_EQ(events[0], "before First");
    EXPECT_GE(beforeAt - start, kOut);
    EXPECT_FLOAT_EQ(Background().alpha, 1.0f);

    ASSERT_TRUE(host.StepUntil([&] { return events.size() == 2; }, 60));
    afterAt = engine::Time::time();
    EXPECT_EQ(events[1], "after Second");
    // Input is let through as soon as the new scene is announced, while the overlay is still
    // opaque, and not at the end of the fade-in.
    EXPECT_FALSE(Background().blocksRaycasts);
    EXPECT_FLOAT_EQ(Background().alpha, 1.0f);

    host.Step(SceneLoaderConfiguration::NFramesToWaitOnSceneLoad);
    EXPECT_FLOAT_EQ(Background().alpha, 1.0f);  // the fade-in starts after the frames
    ASSERT_TRUE(host.StepUntil([&] { return !SceneLoader::IsTransitioning(); }, 120));
    // Measured from the announcement, this span holds the waiting frames as well as the fade, so
    // kIn is only a lower bound.
    EXPECT_GE(engine::Time::time() - afterAt, kIn);
    EXPECT_FLOAT_EQ(Background().alpha, 0.0f);
    EXPECT_FALSE(loader->gameObject()->activeSelf());
    EXPECT_EQ(Active(), "Second");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SceneLoading, AnInstantChangeAnnouncesInsideTheCallAndNeverFades) {
    SceneLoader::LoadScene(SceneId::AppStartup, true, kOut, kIn);  // not registered: nothing
    EXPECT_TRUE(host.Logged(LogLevel::Error, "\"App Startup\" is not known"));
    SceneLoader::LoadScene("Second", true, kOut, kIn);
    // The announcement is made inside the call, without a step. The single entry also shows that
    // the rejected request above announced nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"before First"}));
    float maxAlpha = 0;
    while (SceneLoader::IsTransitioning()) {
        host.Step();
        // Alpha is sampled after every step, so a fade that rises and falls again within the
        // transition would be caught too.
        maxAlpha = std::max(maxAlpha, Background().alpha);
    }
    EXPECT_EQ(maxAlpha, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"before First", "after Second"}));
    EXPECT_FALSE(loader->gameObject()->activeSelf());
    EXPECT_EQ(Items().alpha, 0.0f);
}

// Three requests are refused in the middle of a fade: an unregistered name, an id outside the
// table, and a completion without a held load. Each logs its own error, and none may stop or
// restart the running transition.
TEST_F(SceneLoading, AnUnknownSceneChangesNothing) {
    SceneLoader::LoadScene("Second", false, kOut, kIn);
    host.Step(3);
    const float alpha = Background().alpha;
    SceneLoader::LoadScene("Nowhere", false, kOut, kIn);
    SceneLoader::LoadScene(static_cast<SceneId>(1234), false, kOut, kIn);
    SceneLoader::CompleteLoadSceneAsync(false, kOut, kIn);  // nothing held
    EXPECT_TRUE(host.Logged(LogLevel::Error, "\"Nowhere\" is not known"));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Unknown SceneId 1234"));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "without a scene load started before"));
    EXPECT_TRUE(SceneLoader::IsTransitioning());
    host.Step();
    EXPECT_GT(Background().alpha, alpha);  // the running fade goes on
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120));
    EXPECT_EQ(Active(), "Second");
}

TEST_F(SceneLoading, ASecondRequestStopsTheFirstAtOnce) {
    SceneLoader::LoadScene("Second", false, kOut, kIn);
    host.Step(4);
    const float alpha = Background().alpha;
    ASSERT_GT(alpha, 0.0f);
    SceneLoader::LoadScene("Third", false, kOut, kIn);
    host.Step();
    EXPECT_GE(Background().alpha, alpha);  // from where it stood
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120));
    // The first request was stopped before its fade-out ended, so it announced nothing and Second
    // was never loaded. The unload of First is announced once, by the second request.
    EXPECT_EQ(events, (std::vector<std::string>{"before First", "after Third"}));
    EXPECT_EQ(Active(), "Third");
}

TEST_F(SceneLoading, AHeldLoadIsActivatedThroughTheTransition) {
    SceneLoader::StartLoadSceneAsync(SceneId::AppStartup);  // unknown to the engine here
    SceneLoader::StartLoadSceneAsync("Second");
    // Ten frames are given to the held load to show that it does not activate by itself. The
    // refused request before it left nothing behind that keeps Second from being held.
    host.Step(10);
    EXPECT_EQ(Active(), "First");
    EXPECT_TRUE(SceneLoader::HasHeldLoad());
    // A named change activates the held scene, not the named one.
    SceneLoader::LoadScene("Third", true, kOut, kIn);
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 60));
    EXPECT_EQ(Active(), "Second");
    EXPECT_FALSE(SceneLoader::HasHeldLoad());
}

// The completions arrive at different points of the transition, and the last one asks for an
// instant change. Each may restart the visible part, but the held scene can be activated just
// once.
TEST_F(SceneLoading, RepeatedCompletionsRestartTheTransitionAndActivateOnce) {
    SceneLoader::StartLoadSceneAsync("Second");
    host.Step(2);
    SceneLoader::CompleteLoadSceneAsync(false, kOut, kIn);
    host.Step(3);
    SceneLoader::CompleteLoadSceneAsync(false, kOut, kIn);
    host.Step(12);
    SceneLoader::CompleteLoadSceneAsync(true, kOut, kIn);
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120));
    // This list is filled by the engine's own sceneLoaded event, so it counts real loads and not
    // the loader's announcements. For those only the last entry is checked, which leaves the
    // number of earlier ones open.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second"}));
    EXPECT_EQ(Active(), "Second");
    EXPECT_EQ(events.back(), "after Second");
}

TEST_F(SceneLoading, TheLoadingTextShowsOnlyOnceALanguageIsLoaded) {
    SceneLoader::LoadScene("Second", false, kOut, kIn);
    // With no language callback set, the text stays hidden. Its visibility is decided inside
    // LoadScene, so both checks come right after the call, without a step.
    EXPECT_FALSE(loader->loadingText->activeSelf());
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120));
    SceneLoader::IsLanguageInitialized = [] { return true; };
    SceneLoader::LoadScene("First", false, kOut, kIn);
    EXPECT_TRUE(loader->loadingText->activeSelf());
}

TEST_F(SceneLoading, AThrowingListenerDoesNotLeaveTheScreenCovered) {
    // This listener is unknown to the fixture's TearDown, so the test removes it itself. Its
    // exception must end up in the log and not break off the transition, which would leave the
    // overlay opaque.
    int id = SceneLoader::OnBeforeSceneUnload.Add([] { throw std::runtime_error("listener broke"); });
    SceneLoader::LoadScene("Second", false, kOut, kIn);
    ASSERT_TRUE(host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120));
    SceneLoader::OnBeforeSceneUnload.Remove(id);
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "listener broke"));
    EXPECT_EQ(Active(), "Second");
    EXPECT_EQ(Background().alpha, 0.0f);
}

TEST_F(SceneLoading, ClearingContextsOnUnloadDropsTheOldScenesInput) {
    InputContextManager::Reset();
    int id = SceneLoader::OnBeforeSceneUnload.Add([] { InputContextManager::ClearContexts(); });
    // The test keeps its own shared pointer, so the address passed to IsLive stays valid after the
    // manager has dropped the context.
    auto c = std::make_shared<InputContext>(0, false);
    InputContextManager::AddContext(c);
    InputContextManager::EndFrame();
    ASSERT_TRUE(InputContextManager::IsLive(c.get()));
    SceneLoader::LoadScene("Second", true, kOut, kIn);
    // An instant change raises the unload event inside the call, so the context is already gone
    // here without a step.
    EXPECT_FALSE(InputContextManager::IsLive(c.get()));
    SceneLoader::OnBeforeSceneUnload.Remove(id);
    InputContextManager::Reset();
}

TEST(SceneId, NamesFollowTheTable) {
    for (const auto& e : kSceneIds) EXPECT_EQ(SceneIdExtensions::ToSceneName(e.id), e.sceneName);
    EXPECT_EQ(SceneIdExtensions::ToSceneName(SceneId::Zantorel), "ZNRScene");
    EXPECT_EQ(static_cast<int>(SceneId::QmrScene), 2600);
    try {
        SceneIdExtensions::ToSceneName(static_cast<SceneId>(1001));
        // Reached only if the call returns normally. Without this line a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown SceneId 1001");
    }
}

}  // namespace
}  // namespace tovrik
