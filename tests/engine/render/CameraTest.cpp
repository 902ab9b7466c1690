/*
 * Checks how an orthographic camera maps between screen pixels and world units, and how the list
 * of cameras follows depth and enabled state. Each test starts from the fixture's 800 by 600
 * screen and one tagged camera at (2, 1, -10), then changes that camera or adds others. Expected
 * values follow from the scale: a size of 5 is half the visible height, so 600 pixels span 10
 * units, 60 pixels a unit.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::TestHost;

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->setPosition({2, 1, -10});
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5;
    }
    // Built with the fixture, before SetUp creates any object.
    TestHost host{[] {
        TestHost::Config c;
        c.width = 800;
        c.height = 600;
        return c;
    }()};
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    ExpectNear(cam->WorldToScreenPoint({2, 1, 0}), {400, 300, 10});
    // Height 10 units over 600 pixels, width 13.333 units over 800.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {2 - 5 * 4.0f / 3, -4, 0});
    ExpectNear(cam->ScreenToWorldPoint({800, 600, 10}), {2 + 5 * 4.0f / 3, 6, 0});
    Vector3 w{3.25f, -2.5f, 4};
    // By hand: w is (1.25, -3.5) from the camera, giving pixel (475, 90) at depth 14.
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
    EXPECT_NEAR(cam->aspect(), 4.0f / 3, 1e-5f);
}

TEST_F(CameraTest, ViewportRectAndSizeChangeTheMapping) {
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    cam->orthographicSize = 2;
    // The centre moves to x 600, the middle of 400 to 800; size 2 gives 150 pixels a unit.
    ExpectNear(cam->WorldToScreenPoint({2, 1, 0}), {600, 300, 10});
    // Aspect of the half: 400 / 600.
    ExpectNear(cam->ScreenToWorldPoint({400, 600, 0}), {2 - 2 * 400.0f / 600, 3, -10});
}

TEST_F(CameraTest, RotatedCameraConvertsThroughItsRotation) {
    cam->transform()->setRotation(Quaternion::Euler(0, 0, 90));
    // Screen right is world up after a quarter turn.
    ExpectNear(cam->ScreenToWorldPoint({700, 300, 10}), {2, 1 + 300.0f / 60, 0});
    Vector3 w{0.5f, 7, 0};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
}

TEST_F(CameraTest, AllCamerasAscendByDepthAndMainNeedsTheTag) {
    auto* b = GameObject::Create("B")->AddComponent<Camera>();
    b->depth = -1;
    auto* c = GameObject::Create("C")->AddComponent<Camera>();
    c->depth = 0;  // same as the main camera: creation order
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, cam, c}));
    EXPECT_EQ(Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c}));
    // The other enabled cameras lack the tag, so none of them stands in as main.
    EXPECT_EQ(Camera::main(), nullptr);
    cam->setEnabled(true);
    // An inactive object drops its camera from the list just as disabling the component does.
    c->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, cam}));
    EXPECT_EQ(Camera::main(), cam);
}
