/*
 * Runs the tower cut scene on stepped frames and checks how it hands over to the play scene, both
 * when it plays out and when a key skips it. A test opens the scene, finds its controller and
 * hangs handlers on its animation events, while the fixture's unload list and the loader's
 * held-load flag show when and how often the scene changed. The controller belongs to one opening,
 * so handlers must be added again after each.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/scenes/FadeOverlay.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/scenes/GameTowerAnimationScene.h"
#include "gameplay/scenes/GameTowerAnimationSceneController.h"
#include "gameplay/scenes/TowerAnimationEvents.h"
#include "tests/gameplay/scenes/CutSceneFixture.h"

namespace tovrik {
namespace {

using engine::KeyCode;

struct TowerScene : test::CutSceneFixture {
    GameTowerAnimationSceneController* controller = nullptr;

    void SetUp() override {
        CutSceneFixture::SetUp();
        GameScene::Register();
        GameTowerAnimationScene::Register();
    }
    void OpenTower() {
        Open(GameTowerAnimationScene::SceneName);
        controller = Find<GameTowerAnimationSceneController>();
        ASSERT_NE(controller, nullptr);
    }
};

TEST_F(TowerScene, ThePlaySceneWaitsHeldUntilTheCameraHasSettledThenChangesInstantly) {
    struct Case {
        GameInputType mode;
        float secondsAfterCameraStart;
        float orthographicSize;
    };
    // Button mode is expected to hand over a second later than recorder mode, 5.25 s against 4.25
    // s, with the camera ending on the wider size 6 instead of 5.
    for (const Case& c : {Case{GameInputType::Recorder, 4.25f, 5.0f}, Case{GameInputType::Buttons, 5.25f, 6.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        MakeProfile("Ada")->SetGameInputType(c.mode);
        // The previous turn left its own unload here, which would end the wait below at once.
        unloads.clear();
        OpenTower();
        // The controller starts in this frame; by its end the play scene's load must be pending
        // but held.
        host.Step(1);
        EXPECT_TRUE(SceneLoader::HasHeldLoad());

        float cameraStart = -1;
        controller->towerAnimationEvents->OnInitiateCameraMovement.Add(
            [&] { cameraStart = engine::Time::time(); });
        auto* camera = controller->camerasParent->gameObject()->GetComponentInChildren<engine::Camera>();
        ASSERT_TRUE(host.StepUntil([&] { return cameraStart >= 0; }, 600)) << "the flight never moved the camera";
        EXPECT_EQ(Active(), GameTowerAnimationScene::SceneName);

        // What the tower scene looks like when it hands over, sampled before it goes.
        float handedAt = -1, cameraY = -1, size = -1, fade = -1;
        // Sampled inside the unload event because the camera belongs to the tower scene and may
        // not be touched once that is gone.
        const int id = SceneLoader::OnBeforeSceneUnload.Add([&] {
            handedAt = engine::Time::time();
            cameraY = camera->transform()->parent()->localPosition().y;
            size = camera->orthographicSize;
            fade = SceneLoader::instance()->backgroundImage->alpha;
        });
        ASSERT_TRUE(host.StepUntil([&] { return !unloads.empty(); }, 600));
        // The handler captures locals of this loop turn by reference, so it must go before the
        // next turn unloads a scene.
        SceneLoader::OnBeforeSceneUnload.Remove(id);
        // The tolerance is 0.025 s, one and a half frames at 60 a second.
        EXPECT_NEAR(handedAt - cameraStart, c.secondsAfterCameraStart, 1.5f / 60);
        EXPECT_NEAR(cameraY, 0.0f, 1e-4f);
        EXPECT_NEAR(size, c.orthographicSize, 1e-3f);
        // Instant: no fade covers the change, and the play scene is up within a frame.
        EXPECT_EQ(fade, 0.0f);
        ASSERT_TRUE(StepUntilActive(GameScene::SceneName, 3));
        EXPECT_EQ(unloads, (std::vector<std::string>{GameTowerAnimationScene::SceneName}));
        host.Step(2);
        EXPECT_FALSE(SceneLoader::HasHeldLoad());
    }
}

TEST_F(TowerScene, ASkipKeyInTheFirstFramesHandsTheHeldLoadOverOnce) {
    for (KeyCode key : {KeyCode::Space, KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Mouse0, KeyCode::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        unloads.clear();
        OpenTower();
        bool cameraMoved = false, fire = false;
        // Added before the first frame is stepped, so an event raised in any frame up to the
        // handover is caught.
        controller->towerAnimationEvents->OnInitiateCameraMovement.Add([&] { cameraMoved = true; });
        controller->towerAnimationEvents->OnStartedBreathingFire.Add([&] { fire = true; });
        // Pressed together, as a player mashing keys would.
        host.PressKey(key);
        host.PressKey(KeyCode::Space);
        ASSERT_TRUE(StepUntilActive(GameScene::SceneName, 4));
        EXPECT_FALSE(cameraMoved);
        EXPECT_FALSE(fire);
        // One entry proves one change: a second key acting on its own would have announced another
        // unload.
        EXPECT_EQ(unloads, (std::vector<std::string>{GameTowerAnimationScene::SceneName}));
    }
}

TEST_F(TowerScene, TheDragonHoldsItsFirstPoseThenTheFireBurnsFlameByFlame) {
    OpenTower();
    host.Step(1);
    const engine::Vector3 start = controller->dragonAnimator->transform()->localPosition();
    EXPECT_FALSE(controller->dragonAnimator->enabled());
    // With the step above this makes FramesFrozen - 1 frames, one short of the release; the three
    // below go two past it.
    host.Step(GameTowerAnimationSceneController::FramesFrozen - 2);
    EXPECT_EQ(controller->dragonAnimator->transform()->localPosition().x, start.x);
    host.Step(3);
    EXPECT_TRUE(controller->dragonAnimator->enabled());
    ASSERT_EQ(controller->flames.size(), 3u);

    // The flames light 2 / 3 s apart from the fire sound on.
    std::vector<float> lit(3, -1);
    float fireAt = -1;
    controller->towerAnimationEvents->OnStartedBreathingFire.Add([&] { fireAt = engine::Time::time(); });
    ASSERT_TRUE(host.StepUntil(
        [&] {
            // Polled once a frame; the -1 mark keeps the first frame in which a flame plays from
            // being overwritten later.
            for (size_t i = 0; i < 3; ++i)
                if (lit[i] < 0 && controller->flames[i]->isPlaying()) lit[i] = engine::Time::time();
            return lit[2] >= 0;
        },
        600));
    ASSERT_GE(fireAt, 0);
    EXPECT_NEAR(lit[0] - fireAt, 0.0f, 0.02f);
    EXPECT_NEAR(lit[1] - fireAt, 2.0f / 3, 1.5f / 60);
    EXPECT_NEAR(lit[2] - fireAt, 4.0f / 3, 1.5f / 60);
}

}  // namespace
}  // namespace tovrik
