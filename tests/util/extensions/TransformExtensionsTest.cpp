/*
 * Checks the transform and rect helpers against a live scene built under TestHost. The per-axis
 * helpers run from one table that seeds a vector, applies one operation and reads the same vector
 * back. The recursive helpers run on the small tree of TreeTest, where sibling order and depth
 * decide the expected names. The rect test maps one UI rect into another and compares corner and
 * size. Objects are created only once a TestHost exists, and deferred work such as destruction is
 * checked after the host has stepped a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/TestHost.h"
#include "util/extensions/RectExtensions.h"
#include "util/extensions/RectTransformExtensions.h"
#include "util/extensions/TransformExtensions.h"

using namespace engine;
using namespace tovrik::TransformExtensions;
using tovrik::test::TestHost;

namespace {

// Counts reads and writes of the local position, to see each setter does one of each.
class CountingTransform : public Transform {
public:
    // Mutable because localPosition() is const in the base class and must still count.
    mutable int reads = 0;
    int writes = 0;
    // Both overrides count first and then delegate, so the component still holds a real position
    // and a helper that works through the virtual calls behaves as it would on a plain Transform.
    Vector3 localPosition() const override {
        ++reads;
        return Transform::localPosition();
    }
    void setLocalPosition(Vector3 p) override {
        ++writes;
        Transform::setLocalPosition(p);
    }
};

// The checks are non-fatal, so one failure still reports the other two components. The float
// comparison tolerates rounding, which matters for world positions that pass through the parent's
// scale and offset and back.
void ExpectVector(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

// Each call walks the sequence from its beginning, so calling it twice on one sequence tests that
// it can be enumerated again.
std::vector<std::string> Names(const tovrik::Functional::Seq<Transform*>& seq) {
    std::vector<std::string> out;
    for (Transform* t : seq) out.push_back(t->gameObject()->name());
    return out;
}

// Members initialise in declaration order: host is up before the first object is created, and B
// exists before D is parented to it. B is created before C, which fixes the sibling order the
// iteration tests expect.
struct TreeTest : ::testing::Test {
    TestHost host;
    // A with children B (child D) and C.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", a->transform());
    GameObject* d = GameObject::Create("D", b->transform());
};

}  // namespace

// The parent is offset and scaled so that local and world values differ. World (2, 3, 5) is local
// (-4, -8.5, -12.5) here, since (2 - 10) / 2 = -4, so a world helper that wrote the local vector
// by mistake would miss its expected value.
TEST(TransformExtensionsTest, PerAxisWritesChangeOnlyTheirComponents) {
    TestHost host;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->setLocalPosition({10, 20, 30});
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* go = GameObject::Create("go", parent->transform());
    Transform* t = go->transform();

    // Selects which vector a case seeds with the start value and reads back afterwards; the other
    // vectors are not compared.
    enum class Vec { Local, World, Scale };
    struct Case {
        const char* name;
        std::function<void(Transform*)> op;
        Vec vec;
        Vector3 expected;  // starting from (2, 3, 5)
    };
    // The aspect cases scale by the ratio of new to old value. X from 2 to 4 is a factor of 2, so
    // Y goes from 3 to 6; the 2D forms leave Z at 5, the others take it to 10. Setting Y to 6 or Z
    // to 10 gives the same factor.
    const Case cases[] = {
        {"SetLocalPositionX", [](Transform* x) { SetLocalPositionX(x, 7); }, Vec::Local, {7, 3, 5}},
        {"SetLocalPositionY", [](Transform* x) { SetLocalPositionY(x, 7); }, Vec::Local, {2, 7, 5}},
        {"SetLocalPositionZ", [](Transform* x) { SetLocalPositionZ(x, 7); }, Vec::Local, {2, 3, 7}},
        {"SetLocalPositionXY", [](Transform* x) { SetLocalPositionXY(x, 7, 8); }, Vec::Local, {7, 8, 5}},
        {"AddToLocalPositionX", [](Transform* x) { AddToLocalPositionX(x, 1); }, Vec::Local, {3, 3, 5}},
        {"AddToLocalPositionY", [](Transform* x) { AddToLocalPositionY(x, 1); }, Vec::Local, {2, 4, 5}},
        {"AddToLocalPositionZ", [](Transform* x) { AddToLocalPositionZ(x, 1); }, Vec::Local, {2, 3, 6}},
        {"SetPositionX", [](Transform* x) { SetPositionX(x, 7); }, Vec::World, {7, 3, 5}},
        {"SetPositionY", [](Transform* x) { SetPositionY(x, 7); }, Vec::World, {2, 7, 5}},
        {"SetPositionZ", [](Transform* x) { SetPositionZ(x, 7); }, Vec::World, {2, 3, 7}},
        {"SetPositionXY", [](Transform* x) { SetPositionXY(x, 7, 8); }, Vec::World, {7, 8, 5}},
        {"AddToPositionX", [](Transform* x) { AddToPositionX(x, 1); }, Vec::World, {3, 3, 5}},
        {"AddToPositionY", [](Transform* x) { AddToPositionY(x, 1); }, Vec::World, {2, 4, 5}},
        {"AddToPositionZ", [](Transform* x) { AddToPositionZ(x, 1); }, Vec::World, {2, 3, 6}},
        {"SetLocalScaleX", [](Transform* x) { SetLocalScaleX(x, 7); }, Vec::Scale, {7, 3, 5}},
        {"SetLocalScaleY", [](Transform* x) { SetLocalScaleY(x, 7); }, Vec::Scale, {2, 7, 5}},
        {"SetLocalScaleZ", [](Transform* x) { SetLocalScaleZ(x, 7); }, Vec::Scale, {2, 3, 7}},
        {"SetLocalScaleXY", [](Transform* x) { SetLocalScaleXY(x, 7, 8); }, Vec::Scale, {7, 8, 5}},
        {"AddToLocalScaleX", [](Transform* x) { AddToLocalScaleX(x, 1); }, Vec::Scale, {3, 3, 5}},
        {"AddToLocalScaleY", [](Transform* x) { AddToLocalScaleY(x, 1); }, Vec::Scale, {2, 4, 5}},
        {"AddToLocalScaleZ", [](Transform* x) { AddToLocalScaleZ(x, 1); }, Vec::Scale, {2, 3, 6}},
        {"SetLocalScaleXAndKeepAspect2D", [](Transform* x) { SetLocalScaleXAndKeepAspect2D(x, 4); }, Vec::Scale, {4, 6, 5}},
        {"SetLocalScaleYAndKeepAspect2D", [](Transform* x) { SetLocalScaleYAndKeepAspect2D(x, 6); }, Vec::Scale, {4, 6, 5}},
        {"SetLocalScaleXAndKeepAspect", [](Transform* x) { SetLocalScaleXAndKeepAspect(x, 4); }, Vec::Scale, {4, 6, 10}},
        {"SetLocalScaleYAndKeepAspect", [](Transform* x) { SetLocalScaleYAndKeepAspect(x, 6); }, Vec::Scale, {4, 6, 10}},
        {"SetLocalScaleZAndKeepAspect", [](Transform* x) { SetLocalScaleZAndKeepAspect(x, 10); }, Vec::Scale, {4, 6, 10}},
    };
    for (const Case& c : cases) {
        const Vector3 start{2, 3, 5};
        // The cases share one transform, so position and scale are reset before each one;
        // otherwise the result of the previous case would leak into the next. Only then is the
        // vector under test seeded.
        t->setLocalPosition({0, 0, 0});
        t->setLocalScale({1, 1, 1});
        if (c.vec == Vec::Local) t->setLocalPosition(start);
        if (c.vec == Vec::World) t->setPosition(start);
        if (c.vec == Vec::Scale) t->setLocalScale(start);
        c.op(t);
        const Vector3 got = c.vec == Vec::Local ? t->localPosition() : c.vec == Vec::World ? t->position() : t->localScale();
        ExpectVector(got, c.expected, c.name);
    }
}

TEST(TransformExtensionsTest, EachSetterReadsOnceAndWritesOnce) {
    TestHost host;
    GameObject* go = GameObject::Create("go");
    auto* t = go->AddComponent<CountingTransform>();
    SetLocalPositionX(t, t->localPosition().x);  // unchanged value: still written
    // One read is the test's own, made to evaluate the argument, and the other is the setter's.
    EXPECT_EQ(t->reads, 2);
    EXPECT_EQ(t->writes, 1);
}

// A filter only decides what is yielded, not where the walk goes: with B rejected, its child D is
// still reached. Pre-order puts D straight after B and ahead of B's sibling C.
TEST_F(TreeTest, IterationIsPreOrderAndTheFilterDoesNotPrune) {
    const TransformFilter notB = [](Transform* t) { return t->gameObject()->name() != "B"; };
    struct Case {
        bool includeSelf;
        TransformFilter filter;
        std::vector<std::string> expected;
    };
    // An empty filter accepts every node. Leaving out self drops A from the output but still
    // starts the walk at its children.
    const Case cases[] = {
        {true, {}, {"A", "B", "D", "C"}},
        {false, {}, {"B", "D", "C"}},
        {true, notB, {"A", "D", "C"}},
        {false, notB, {"D", "C"}},
    };
    for (const Case& c : cases) {
        auto seq = IterateChildrenRecursively(a->transform(), c.includeSelf, c.filter);
        EXPECT_EQ(Names(seq), c.expected);
        EXPECT_EQ(Names(seq), c.expected) << "a second enumeration starts afresh";
    }
}

TEST_F(TreeTest, IterationIsLazy) {
    int calls = 0;
    // The comma expression counts the call and accepts the node. The count stays 0 until MoveNext,
    // which then asks about A alone because A is accepted at once.
    auto seq = IterateChildrenRecursively(a->transform(), true, [&](Transform*) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
    auto e = seq.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(calls, 1);
}

TEST_F(TreeTest, SetLayerRecursivelyFollowsTheFilter) {
    // B keeps layer 0 while its child D still gets 5, the same non-pruning rule as in the
    // iteration.
    SetLayerRecursively(a->transform(), 5, [](Transform* t) { return t->gameObject()->name() != "B"; });
    EXPECT_EQ(a->layer, 5);
    EXPECT_EQ(b->layer, 0);
    EXPECT_EQ(c->layer, 5);
    EXPECT_EQ(d->layer, 5);
}

// E makes three children, so a loop that skipped siblings while removing them would show up in the
// final child count even though E has no reference of its own here.
TEST_F(TreeTest, DestroyAllChildrenDestroysEveryChild) {
    GameObject::Create("E", a->transform());
    // These references turn false once their object is destroyed, which the raw fixture pointers
    // cannot show. For that reason b and c are not dereferenced after the step.
    Ref<GameObject> kept(a), gone1(b), gone2(c);
    DestroyAllChildren(a->transform());
    host.Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone1);
    EXPECT_FALSE(gone2);
    EXPECT_EQ(a->transform()->childCount(), 0);
}

// The item is 100 by 50 and its centre lies at (30, -20) from the root's centre, so its lower
// corner in root space is (30 - 50, -20 - 25) = (-20, -45).
TEST(RectExtensionsTest, RectRelativeToMapsTheCorners) {
    TestHost host;
    GameObject* root = GameObject::CreateUI("root");
    auto* rootRt = static_cast<RectTransform*>(root->transform());
    rootRt->setSizeDelta({400, 300});
    GameObject* item = GameObject::CreateUI("item", root->transform());
    auto* rt = static_cast<RectTransform*>(item->transform());
    rt->setSizeDelta({100, 50});
    tovrik::RectTransformExtensions::SetAnchoredPositionX(rt, 30);
    tovrik::RectTransformExtensions::SetAnchoredPositionY(rt, -20);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(30, -20));

    // Relative to itself the mapping must change nothing, so the rect comes back as it was.
    EXPECT_EQ(tovrik::RectExtensions::RectRelativeTo(rt, rt), rt->rect());
    Rect inRoot = tovrik::RectExtensions::RectRelativeTo(rt, rootRt);
    EXPECT_FLOAT_EQ(inRoot.x, -20);
    EXPECT_FLOAT_EQ(inRoot.y, -45);
    EXPECT_FLOAT_EQ(inRoot.width, 100);
    EXPECT_FLOAT_EQ(inRoot.height, 50);

    // The corners are mapped one by one and not sorted afterwards. The lower corner lands at x =
    // 30 + 50 = 80 and the upper one at x = 30 - 50 = -20, giving a width of -100; the height
    // doubles to 100. Callers must therefore expect negative sizes under a mirrored scale.
    rt->setLocalScale({-1, 2, 1});  // mirrored: the width comes out negative
    Rect mirrored = tovrik::RectExtensions::RectRelativeTo(rt, rootRt);
    EXPECT_FLOAT_EQ(mirrored.width, -100);
    EXPECT_FLOAT_EQ(mirrored.height, 100);
}
