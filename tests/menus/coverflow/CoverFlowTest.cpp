/*
 * Checks a row of covers laid along a timeline, first by seeking the timeline directly and then
 * through the browser that handles drags, arrow keys and the wheel. Cover i is centred at 1.5 * i
 * seconds, so a position on the row is a time and a row of n covers ends at 1.5 * (n - 1). The
 * first fixture builds the covers and their animation; the second derives from it and puts a
 * CoverFlow on the same root. Tests step the host to let snaps and steps finish before they read
 * the time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "menus/coverflow/CoverFlow.h"
#include "menus/coverflow/CoverFlowAnimation.h"
#include "menus/coverflow/CoverObject.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

// Brings a turn above 180 degrees to its negative equal, so 350 reads as -10 and left and right
// turns can be compared by sign.
float yawOf(engine::Transform* t) {
    float y = t->localRotation().eulerAngles().y;
    return y > 180 ? y - 360 : y;
}

class CoverRowTest : public ::testing::Test {
protected:
    // Builds n covers as children of one root, in index order, and hands them to the animation
    // once all exist. Both texts are needed because the tests read their alpha. Call it once per
    // test: root is overwritten, and TearDown destroys just the one it holds.
    void Make(int n) {
        root = GameObject::CreateUI("Row");
        covers.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::CreateUI(std::to_string(i), root->transform());
            auto* c = go->AddComponent<CoverObject>();
            c->CoverNameText = GameObject::CreateUI("Name", go->transform())->AddComponent<engine::TextUGUI>();
            c->InformationText = GameObject::CreateUI("Info", go->transform())->AddComponent<engine::TextUGUI>();
            c->Index = i;
            go->transform()->setLocalPosition({400.0f * i, 0, 400.0f * i});
            covers.push_back(c);
        }
        anim = root->AddComponent<CoverFlowAnimationCustom>();
        anim->Initiate({400, 20, 400, 20}, 1.5f, covers);
    }
    void TearDown() override {
        // Runs while host is still alive, since members are destroyed after TearDown. root stays
        // null if a test never called Make.
        if (root) engine::Object::DestroyImmediate(root);
    }
    test::TestHost host;
    GameObject* root = nullptr;
    std::vector<CoverObject*> covers;
    CoverFlowAnimationCustom* anim = nullptr;
};

TEST_F(CoverRowTest, PlacesCoversForTimeValues) {
    Make(4);
    struct Row { float t; int cover; float x, z, yaw, alpha; };
    // The values follow the distance from the centre in steps. At 1.875 the row is a quarter of
    // the way from cover 1 (1.5) to cover 2 (3.0), so cover 2 is 0.75 steps away: z = 0.75 * 400 =
    // 300, yaw = 0.75 * 20 = 15, alpha = 1 - 0.75 = 0.25. Its x is still 400 at half a step. Times
    // -3 and 100 are clamped to the ends.
    const Row rows[] = {
        {2.25f, 0, -600, 600, -20, 0}, {2.25f, 1, -400, 200, -10, 0.5f}, {2.25f, 2, 400, 200, 10, 0.5f},
        {2.25f, 3, 600, 600, 20, 0},   {1.5f, 1, 0, 0, 0, 1},            {1.5f, 0, -400, 400, -20, 0},
        {1.5f, 2, 400, 400, 20, 0},    {-3, 0, 0, 0, 0, 1},              {100, 3, 0, 0, 0, 1},
        {1.875f, 2, 400, 300, 15, 0.25f},
    };
    for (const Row& r : rows) {
        anim->Goto(r.t);
        auto* tr = covers[r.cover]->transform();
        SCOPED_TRACE("t=" + std::to_string(r.t) + " cover " + std::to_string(r.cover));
        EXPECT_NEAR(tr->localPosition().x, r.x, 1e-3);
        EXPECT_NEAR(tr->localPosition().z, r.z, 1e-3);
        EXPECT_NEAR(yawOf(tr), r.yaw, 1e-2);
        EXPECT_NEAR(covers[r.cover]->CoverNameText->color().a, r.alpha, 1e-4);
        EXPECT_NEAR(covers[r.cover]->InformationText->color().a, r.alpha, 1e-4);
    }
    anim->Goto(100);
    // Four covers have three gaps, so the time stops at 3 * 1.5 = 4.5.
    EXPECT_FLOAT_EQ(anim->Elapsed(), 4.5f);
    EXPECT_FLOAT_EQ(anim->ElapsedPercentage(), 1.0f);
}

TEST_F(CoverRowTest, SingleCoverStaysWhereItWasPlaced) {
    Make(1);
    // Moved off the origin where Make put it, so a write by Goto would show. One cover has no gap,
    // which leaves a timeline of length 0.
    covers[0]->transform()->setLocalPosition({5, 0, 7});
    anim->Goto(3);
    EXPECT_EQ(anim->Elapsed(), 0);
    EXPECT_EQ(covers[0]->transform()->localPosition().x, 5);
}

// A browser with plain covers and the custom timeline, no store behind it.
class BrowserTest : public CoverRowTest {
protected:
    // Fills in by hand the references, cover list and count that the browser works with; list and
    // count must agree.
    void MakeBrowser(int n) {
        Make(n);
        flow = root->AddComponent<CoverFlow>();
        flow->CoversParent = root->transform();
        flow->coverFlowAnimation = anim;
        for (auto* c : covers) flowCovers().emplace_back(c);
        numberOfCovers() = n;
    }
    // Covers() gives a const view of the browser's own list; the cast lets the fixture append to
    // that list.
    std::vector<engine::Ref<CoverObject>>& flowCovers() {
        return const_cast<std::vector<engine::Ref<CoverObject>>&>(flow->Covers());
    }
    int& numberOfCovers() { return flow->numberOfCoversForTests(); }
    CoverFlow* flow = nullptr;
};

TEST_F(BrowserTest, SnapAfterDragRoundsHalvesToEven) {
    MakeBrowser(4);
    struct Case { float start; float expected; };
    // Start divided by 1.5 and rounded gives the cover: 2.25 is 1.5 steps and goes to 2 (3.0 s),
    // 0.75 is 0.5 steps and goes to 0, 2.0 is 1.33 and goes to 1, 4.0 is 2.67 and goes to 3.
    for (const Case c : {Case{2.25f, 3.0f}, Case{0.75f, 0.0f}, Case{2.0f, 1.5f}, Case{4.0f, 4.5f}}) {
        SCOPED_TRACE(c.start);
        flow->gotoAnimationPosition(c.start);
        flow->BeginDrag(100);
        flow->EndDrag();  // no samples: speed 0, a snap
        host.StepSeconds(1.0);
        EXPECT_NEAR(anim->Elapsed(), c.expected, 1e-4);
        EXPECT_EQ(flow->SelectedCoverIndex(), static_cast<int>(std::lround(c.expected / 1.5f)));
        EXPECT_TRUE(flow->CanClick());
    }
}

TEST_F(BrowserTest, DragAcrossTheScreenMovesTheRowAndInertiaStopsAtTheEnd) {
    MakeBrowser(4);
    flow->gotoAnimationPosition(3.0f);
    flow->BeginDrag(0);
    flow->Drag(640);  // half the screen to the right: 2.75 s towards the lower covers
    EXPECT_NEAR(anim->Elapsed(), 0.25f, 1e-4);
    flow->EndDrag();
    host.StepSeconds(2.0);
    // The remainder is 0 at 0, 1.5, 3.0 and 4.5, so this asks for a rest on a cover without saying
    // which.
    EXPECT_NEAR(std::fmod(anim->Elapsed(), 1.5f), 0.0f, 1e-4);
}

TEST_F(BrowserTest, ArrowsAndWheelStepOneCover) {
    MakeBrowser(3);
    EXPECT_TRUE(flow->OnKey(engine::KeyCode::RightArrow));
    EXPECT_FALSE(flow->CanClick());
    EXPECT_FALSE(flow->OnKey(engine::KeyCode::RightArrow));  // refused while stepping
    host.StepSeconds(0.5);
    EXPECT_NEAR(anim->Elapsed(), 1.5f, 1e-4);
    EXPECT_EQ(flow->SelectedCoverIndex(), 1);
    // The selected cover becomes the last child of the row, so child order no longer matches Index
    // after a step.
    EXPECT_EQ(root->transform()->GetChild(root->transform()->childCount() - 1), covers[1]->transform());
    EXPECT_TRUE(flow->OnWheel(1));
    host.StepSeconds(0.5);
    EXPECT_NEAR(anim->Elapsed(), 3.0f, 1e-4);
    // The input still counts as handled at the end of the row, hence true without movement.
    EXPECT_TRUE(flow->OnWheel(1));  // the last cover: nothing moves
    host.StepSeconds(0.5);
    EXPECT_NEAR(anim->Elapsed(), 3.0f, 1e-4);
    EXPECT_TRUE(flow->OnKey(engine::KeyCode::LeftArrow));
    host.StepSeconds(0.5);
    EXPECT_EQ(flow->SelectedCoverIndex(), 1);
    EXPECT_TRUE(flow->OnWheel(-1));
    host.StepSeconds(0.5);
    EXPECT_EQ(flow->SelectedCoverIndex(), 0);
    EXPECT_TRUE(flow->OnWheel(0));
    EXPECT_FALSE(flow->OnKey(engine::KeyCode::A));
}

}  // namespace
}  // namespace tovrik
