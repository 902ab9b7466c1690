// The extensions written against component shapes, run on small stand-ins of those components.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestHost.h"
#include "util/extensions/AnimationExtensions.h"
#include "util/extensions/ColliderExtensions.h"
#include "util/extensions/EventTriggerExtensions.h"
#include "util/extensions/GraphicExtensions.h"
#include "util/extensions/ParticleSystemExtensions.h"
#include "util/extensions/ScrollRectExtensions.h"
#include "util/extensions/SpriteRendererExtensions.h"

using namespace engine;
using namespace tovrik;
using tovrik::test::TestHost;

namespace {

struct FakeGraphic {
    Color c{0.2f, 0.4f, 0.6f, 1};
    // Goes up with each setter call, so a skipped write can be told from one that stores the same
    // colour.
    int writes = 0;
    Color color() const { return c; }
    void setColor(Color x) { c = x, ++writes; }
};

enum class WrapMode { Once, Loop };
struct FakeState {
    // The tests fill these by position as speed, time, length. Length must not be 0, because
    // normalizedTime divides by it.
    float speed_ = 1, time_ = 0, length_ = 2;
    WrapMode wrap = WrapMode::Once;
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    float normalizedTime() const { return time_ / length_; }
    void setNormalizedTime(float n) { time_ = n * length_; }
    float length() const { return length_; }
    void setWrapMode(WrapMode w) { wrap = w; }
};
struct FakeAnimation {
    std::vector<FakeState> list;
    // Returned by reference, so that changes made by the extensions reach the states the test
    // looks at.
    std::vector<FakeState>& states() { return list; }
};

struct Curve {
    float constantMax = 0;
    Curve() = default;
    // Being explicit, it makes code that sets a rate build a Curve; assigning a bare float doesn't
    // compile.
    explicit Curve(float v) : constantMax(v) {}
};
struct FakeParticles {
    struct {
        bool enabled = true;
        Curve rateOverTime{10};
    } emission;
};

struct BaseData {
    // Makes the type polymorphic, so that a BaseData* can be tested for PointerData with
    // dynamic_cast.
    virtual ~BaseData() = default;
};
struct PointerData : BaseData {
    enum class InputButton { Left, Right, Middle };
    InputButton button = InputButton::Left;
};
enum class TriggerType { PointerDown, PointerUp };
struct FakeTrigger {
    struct Entry {
        TriggerType eventID{};
        Event<BaseData*> callback;
    };
    std::vector<Entry> triggers;
};

// Stands for a collider reduced to a point: the bounds have a centre but no size.
struct FakeCollider {
    std::string name;
    Vector3 centre;
    struct B {
        Vector3 center;
    };
    B bounds() const { return {centre}; }
};

// Has to be a Component, because the tests switch its game object on and off.
class FakeScrollbar : public Component {};
class FakeScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    // Only vertical scrolling is on, and there is no horizontal scrollbar, so the tests follow the
    // vertical position.
    bool vertical_ = true, horizontal_ = false, inertia_ = true;
    MovementType movement = MovementType::Elastic;
    RectTransform* content_ = nullptr;
    RectTransform* viewport_ = nullptr;
    FakeScrollbar* vbar = nullptr;
    float vpos = 0, hpos = 0;
    // Counts writes to the vertical position; horizontal writes leave it alone.
    int pins = 0;

    bool vertical() const { return vertical_; }
    bool horizontal() const { return horizontal_; }
    bool inertia() const { return inertia_; }
    void setInertia(bool b) { inertia_ = b; }
    MovementType movementType() const { return movement; }
    void setMovementType(MovementType m) { movement = m; }
    RectTransform* content() const { return content_; }
    RectTransform* viewport() const { return viewport_; }
    FakeScrollbar* verticalScrollbar() const { return vbar; }
    FakeScrollbar* horizontalScrollbar() const { return nullptr; }
    float verticalNormalizedPosition() const { return vpos; }
    void setVerticalNormalizedPosition(float v) { vpos = v, ++pins; }
    float horizontalNormalizedPosition() const { return hpos; }
    void setHorizontalNormalizedPosition(float v) { hpos = v; }
};

}  // namespace

TEST(GraphicExtensionsTest, SetAlphaKeepsTheColourAndSkipsEqualAlpha) {
    FakeGraphic g;
    // The alpha is 1 already, so the colour must not be written at all.
    GraphicExtensions::SetAlpha(&g, 1.0f);
    EXPECT_EQ(g.writes, 0);
    GraphicExtensions::SetAlpha(&g, 0.25f);
    EXPECT_EQ(g.writes, 1);
    EXPECT_EQ(g.c.r, 0.2f);
    EXPECT_EQ(g.c.b, 0.6f);
    EXPECT_EQ(g.c.a, 0.25f);

    SpriteRenderer sr;
    sr.color = Color(1, 0.5f, 0, 1);
    SpriteRendererExtensions::SetAlpha(&sr, 0.0f);
    EXPECT_EQ(sr.color.g, 0.5f);
    EXPECT_EQ(sr.color.a, 0.0f);
}

TEST(AnimationExtensionsTest, SecondsToEndAndDirections) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<FakeState> states;
        float secondsToEnd;
        bool forwards, backwards;
    };
    // Seconds to the end are the way left divided by the speed: (2 - 0.5) / 2 is 0.75 forwards,
    // and 1 / 0.5 is 2 backwards, where the end is time 0. Without a moving state the answer is
    // infinity and both directions hold. In the last row the states need 2 and 1 seconds and the
    // result is 2; since their directions differ, neither holds.
    const Case cases[] = {
        {{}, inf, true, true},
        {{{2, 0.5f, 2}}, 0.75f, true, false},
        {{{-0.5f, 1, 2}}, 2, false, true},
        {{{0, 1, 2}}, inf, true, true},
        {{{0, 1, 2}, {1, 1, 4}}, 3, true, false},  // a still state is passed over
        {{{1, 0, 2}, {-1, 1, 2}}, 2, false, false},
    };
    for (const Case& c : cases) {
        FakeAnimation a{c.states};
        EXPECT_EQ(AnimationExtensions::GetSecondsToEnd(&a), c.secondsToEnd) << c.states.size();
        EXPECT_EQ(AnimationExtensions::IsForwards(&a), c.forwards);
        EXPECT_EQ(AnimationExtensions::IsBackwards(&a), c.backwards);
    }
}

TEST(AnimationExtensionsTest, SettersReachEveryState) {
    FakeAnimation a{{{1, 0, 2}, {2, 1, 4}}};
    // The address points into the vector, so it holds only as long as the list isn't resized.
    EXPECT_EQ(AnimationExtensions::GetAnimationState(&a), &a.list[0]);
    EXPECT_EQ(AnimationExtensions::GetTime(&a), 0);
    // Turns the speeds 1 and 2 into -1 and -2. The first state stands at its very beginning and
    // would have nothing left to play, so it moves to its end; the second, at 1 / 4, stays.
    AnimationExtensions::SetBackwards(&a);
    EXPECT_EQ(a.list[0].speed_, -1);
    EXPECT_EQ(a.list[0].normalizedTime(), 1);  // was exactly 0
    EXPECT_EQ(a.list[1].speed_, -2);
    EXPECT_EQ(a.list[1].normalizedTime(), 0.25f);
    AnimationExtensions::SetForwards(&a);
    EXPECT_EQ(a.list[0].speed_, 1);
    // Turning forwards again leaves the first state at its end; only its speed changes.
    EXPECT_EQ(a.list[0].normalizedTime(), 1);
    // Multiplies each state's own speed, so the second goes from 2 to 6 and the ratio between the
    // states is kept.
    AnimationExtensions::SetSpeedMultiplier(&a, 3);
    EXPECT_EQ(a.list[1].speed_, 6);
    AnimationExtensions::SetAtEnd(&a);
    EXPECT_EQ(a.list[1].time_, 4);
    AnimationExtensions::SetAtBeginning(&a);
    EXPECT_EQ(AnimationExtensions::GetNormalizedTime(&a), 0);
    AnimationExtensions::SetWrapMode(&a, WrapMode::Loop);
    EXPECT_EQ(a.list[1].wrap, WrapMode::Loop);
    // With no states the getters return null and 0.
    FakeAnimation none;
    EXPECT_EQ(AnimationExtensions::GetAnimationState(&none), nullptr);
    EXPECT_EQ(AnimationExtensions::GetNormalizedTime(&none), 0);
}

TEST(ParticleSystemExtensionsTest, RateAndState) {
    FakeParticles ps;
    // Adds to the starting rate of 10, while SetEmissionRate below replaces the value.
    ParticleSystemExtensions::AddToEmissionRate(&ps, 5);
    EXPECT_EQ(ps.emission.rateOverTime.constantMax, 15);
    ParticleSystemExtensions::SetEmissionRate(&ps, 2);
    EXPECT_EQ(ps.emission.rateOverTime.constantMax, 2);
    ParticleSystemExtensions::SetEmissionState(&ps, false);
    EXPECT_FALSE(ps.emission.enabled);
}

TEST(EventTriggerExtensionsTest, LeftButtonListenerPassesOtherButtonsOver) {
    FakeTrigger trigger;
    int calls = 0;
    EventTriggerExtensions::AddListenerForLeftButton<PointerData>(&trigger, TriggerType::PointerUp,
                                                                  [&](PointerData*) { ++calls; });
    ASSERT_EQ(trigger.triggers.size(), 1u);
    EXPECT_EQ(trigger.triggers[0].eventID, TriggerType::PointerUp);
    PointerData left, right;
    right.button = PointerData::InputButton::Right;
    // Not a PointerData, so the listener must pass it over without reading a button. Of the three
    // calls only the left button counts.
    BaseData other;
    trigger.triggers[0].callback.Invoke(&left);
    trigger.triggers[0].callback.Invoke(&right);
    trigger.triggers[0].callback.Invoke(&other);
    EXPECT_EQ(calls, 1);
}

TEST(ColliderExtensionsTest, GrowingSphereFindsTheNearestOther) {
    FakeCollider self{"self", {0, 0, 0}};
    FakeCollider near1{"near", {1, 0, 0}}, far3{"far", {0, 3, 0}}, tie{"tie", {0, 0, 1}}, distant{"distant", {12, 0, 0}};
    std::vector<FakeCollider*> world;
    std::vector<float> radii;
    // Plays the part of the physics query: it returns colliders in the order of world, includes
    // those exactly on the radius, ignores the third argument and notes each radius asked for.
    auto overlap = [&](Vector3 c, float r, std::optional<int32_t>) {
        radii.push_back(r);
        std::vector<FakeCollider*> out;
        for (FakeCollider* x : world)
            if ((x->centre - c).magnitude() <= r) out.push_back(x);
        return out;
    };
    using ColliderExtensions::GetClosestCollider;

    // The numbers are the first radius, the largest radius and the growth factor. All four
    // colliders lie within 5, so one query is enough; self, at distance 0, must not count as its
    // own nearest.
    world = {&self, &far3, &near1, &tie};
    EXPECT_EQ(GetClosestCollider(overlap, &self, 5, 100, 2), &near1);  // same distance: the first returned
    EXPECT_EQ(radii, std::vector<float>{5});

    world = {&self, &distant};
    radii.clear();
    // At distance 12, the collider is missed by 1, 2, 4 and 8 and found at 16, which is still
    // below the limit of 30.
    EXPECT_EQ(GetClosestCollider(overlap, &self, 1, 30, 2), &distant);
    EXPECT_EQ(radii, (std::vector<float>{1, 2, 4, 8, 16}));
    radii.clear();
    // After 8 the next radius would be 16, beyond the limit of 10, so the search ends without
    // asking for it.
    EXPECT_EQ(GetClosestCollider(overlap, &self, 1, 10, 2), nullptr);
    EXPECT_EQ(radii, (std::vector<float>{1, 2, 4, 8}));

    radii.clear();
    // The first radius is already above the limit, so no query is made.
    EXPECT_EQ(GetClosestCollider(overlap, &self, 5, 1, 2), nullptr);
    EXPECT_TRUE(radii.empty());

    world = {&self, &near1, &far3};
    std::function<bool(FakeCollider*)> notNear = [&](FakeCollider* c) { return c != &near1; };
    EXPECT_EQ(GetClosestCollider(overlap, &self, 5, 100, 2, notNear), &far3);
    // The filter lets only self through, and self is left out anyway, so nothing is found.
    std::function<bool(FakeCollider*)> onlySelf = [&](FakeCollider* c) { return c == &self; };
    EXPECT_EQ(GetClosestCollider(overlap, &self, 5, 100, 2, onlySelf), nullptr);

    TestHost host;
    // A factor of 1 leaves the radius as it is, so the call is refused with an error instead of
    // looping.
    EXPECT_EQ(GetClosestCollider(overlap, &self, 1, 100, 1), nullptr);  // would never end
    EXPECT_TRUE(host.Logged(LogLevel::Error, "radius increment"));
}

namespace {

// Builds a scroll view with a scrollbar, a content and a viewport below it. The members are
// initialised in the order they are declared, so go has to come before those that use it.
struct ScrollTest : ::testing::Test {
    TestHost host;
    GameObject* go = GameObject::CreateUI("scroll");
    FakeScrollRect* s = go->AddComponent<FakeScrollRect>();
    GameObject* bar = GameObject::Create("bar", go->transform());
    // The cast isn't checked at run time; it relies on CreateUI giving the object a RectTransform.
    RectTransform* content = static_cast<RectTransform*>(GameObject::CreateUI("content", go->transform())->transform());
    RectTransform* viewport = static_cast<RectTransform*>(GameObject::CreateUI("viewport", go->transform())->transform());

    void SetUp() override {
        s->vbar = bar->AddComponent<FakeScrollbar>();
        s->content_ = content;
        s->viewport_ = viewport;
        viewport->setSizeDelta({100, 100});
        // The content is 300 high in a viewport of 100, so there is something to scroll.
        content->setSizeDelta({100, 300});
    }
};

}  // namespace

TEST_F(ScrollTest, AViewAtItsTargetIsRestoredAfterOneEndOfFrame) {
    s->vpos = 1;
    // Without inversion the target is 1, where the view already is. Inertia and elastic movement
    // are off while the routine runs and must come back when it ends.
    RoutineHandle h = ScrollRectExtensions::ForceToDefaultPosition(s, false, true, 0);
    EXPECT_FALSE(s->inertia_);
    EXPECT_EQ(s->movement, FakeScrollRect::MovementType::Clamped);
    host.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(s->inertia_);
    EXPECT_EQ(s->movement, FakeScrollRect::MovementType::Elastic);
    // The view was at its target from the start, so its position is never written.
    EXPECT_EQ(s->pins, 0);
}

TEST_F(ScrollTest, PinsUntilTheMinimumFramesHavePassed) {
    struct Case {
        bool invert, requiresActive, barActive;
        int minFrames;
        float target;
        bool pinned;
    };
    // The target is 1, or 0 when inverted. Where the scrollbar is needed but inactive, the
    // position stays at 0.5, though the routine still runs its frames. The last row has the same
    // inactive scrollbar but doesn't need it, so the view is moved.
    const Case cases[] = {
        {false, true, true, 2, 1, true},
        {true, true, true, 3, 0, true},
        {false, true, false, 2, 0.5f, false},  // scrollbar inactive: nothing to pin
        {false, false, false, 2, 1, true},
    };
    for (const Case& c : cases) {
        // Halfway, so that neither target is met by chance. The settings of the earlier case were
        // restored when its routine ended.
        s->vpos = 0.5f;
        s->pins = 0;
        bar->SetActive(c.barActive);
        RoutineHandle h = ScrollRectExtensions::ForceToDefaultPosition(s, c.invert, c.requiresActive, c.minFrames);
        // The routine must still run after the minimum number of frames and end with the next one.
        host.Step(c.minFrames);
        EXPECT_TRUE(h.IsRunning()) << c.minFrames;
        host.Step();
        EXPECT_FALSE(h.IsRunning()) << c.minFrames;
        EXPECT_EQ(s->vpos, c.target);
        // One write is enough: later frames find the view at its target and leave it.
        EXPECT_EQ(s->pins, c.pinned ? 1 : 0);
        EXPECT_TRUE(s->inertia_);
    }
}

TEST_F(ScrollTest, KeepsPinningAndComplainsOnceWhenSomethingPullsTheViewAway) {
    RoutineHandle h = ScrollRectExtensions::ForceToDefaultPosition(s, false, true, 2);
    int frames = 0;
    for (; frames < 30; ++frames) {
        // Set before each step, so the routine finds the view off its target in every frame and
        // can't settle, long after its minimum of 2.
        s->vpos = 0.5f;  // a layout that keeps moving it
        host.Step();
    }
    EXPECT_TRUE(h.IsRunning());
    int complaints = 0;
    for (const auto& line : host.logs())
        complaints += line.text.find("ForceToDefaultPositionRoutine is still trying") != std::string::npos;
    // One message for all 30 frames, not one for each.
    EXPECT_EQ(complaints, 1);
    // Nothing else ends this routine, so the test stops it before the fixture goes away.
    h.Stop();
}
