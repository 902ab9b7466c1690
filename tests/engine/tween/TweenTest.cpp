/*
 * Checks tween playback by stepping simulated time and comparing the animated values with numbers
 * worked out by hand. A fixture test builds a tween or sequence on a float, a vector or a
 * GameObject, advances the clock through Frame(), then reads the value, the callback counters and
 * the tween handle. The clock, the tween list, the scenes and the world are global state, so the
 * fixture clears them around each test. The ease and curve tests are pure function calls, so they
 * use plain TEST and need no clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"

using namespace engine;

namespace {

// Stand-ins for the render and ui components: anything with color()/setColor or alpha()/setAlpha.
class FakeSprite : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    // The channels differ from the tween targets used below, so a fade that touched r as well as
    // alpha would show up.
    Color color_{0.2f, 0.4f, 0.6f, 1.0f};
};

class FakeGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }

private:
    float alpha_ = 1;
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // The cap is set after Reset so that it holds for the test. The longest single frame is
        // 2.5 s, in the loop test; a cap below that would cut the step short and shift the
        // expected value.
        Time::setMaximumDeltaTime(10);  // the tests step in long frames
        Tweens::Reset();
    }
    // Tweens are dropped before the scenes and the world, so none is left holding a target that
    // those two clear. Time is reset as well, because tests change its scale, its fixed step and
    // its frame cap.
    void TearDown() override {
        Tweens::Reset();
        SceneManager::Reset();
        World::Get().Reset();
        Time::Reset();
    }
    // Time has to move first: Tweens::Update() takes no argument and works from the step that
    // BeginFrame has just set.
    static void Frame(float dt) {
        Time::BeginFrame(dt);
        Tweens::Update();
    }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    float value = 0;
    // Animates the fixture's value from whatever the getter returns, so a test that loops over
    // rows must put value back to 0 before each new tween. The lambdas hold this, which ties the
    // tween to the life of the fixture.
    Tweener<float> FloatTo(float end, float duration) {
        return DOTween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST(EaseTest, KnownValues) {
    struct Row {
        Ease ease;
        float t, overshoot, expected;
    };
    // The back eases leave the 0 to 1 range on purpose. OutBack at half time with overshoot 3
    // gives 0.25 * (4 * -0.5 + 3) + 1 = 1.25, while InBack dips below zero. The two OutBounce rows
    // fall into different arcs of the bounce.
    const Row rows[] = {
        {Ease::Linear, 0.3f, kDefaultOvershoot, 0.3f},
        {Ease::InQuad, 0.5f, kDefaultOvershoot, 0.25f},
        {Ease::OutQuad, 0.5f, kDefaultOvershoot, 0.75f},
        {Ease::InOutQuad, 0.25f, kDefaultOvershoot, 0.125f},
        {Ease::InOutQuad, 0.75f, kDefaultOvershoot, 0.875f},
        {Ease::InCubic, 0.5f, kDefaultOvershoot, 0.125f},
        {Ease::OutCubic, 0.5f, kDefaultOvershoot, 0.875f},
        {Ease::OutQuint, 0.5f, kDefaultOvershoot, 0.96875f},
        {Ease::OutCirc, 0.5f, kDefaultOvershoot, 0.8660254f},
        {Ease::InBack, 0.5f, kDefaultOvershoot, -0.0876975f},
        {Ease::OutBack, 0.5f, kDefaultOvershoot, 1.0876975f},
        {Ease::OutBack, 0.5f, 3.0f, 1.25f},
        {Ease::OutBounce, 0.5f, kDefaultOvershoot, 0.765625f},
        {Ease::OutBounce, 0.9f, kDefaultOvershoot, 0.988125f},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(EaseEvaluate(r.ease, r.t, r.overshoot), r.expected, 1e-5f) << static_cast<int>(r.ease) << " t=" << r.t;
        // Every ease must start at exactly 0 and end at 1, the overshooting ones included, or a
        // tween would miss its end value.
        EXPECT_NEAR(EaseEvaluate(r.ease, 0, r.overshoot), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseEvaluate(r.ease, 1, r.overshoot), 1.0f, 1e-6f);
    }
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    // The line rises 5 per second, so 0.5 gives 2.5. Times before the first key or after the last
    // one return that key's value instead of extending the slope.
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_NEAR(line.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 10);
    AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // With flat tangents at both ends the curve is 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 =
    // 0.15625.
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-5f);
    EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-5f);
    // A curve without keys has nothing to interpolate and evaluates to 0.
    AnimationCurve empty;
    EXPECT_FLOAT_EQ(empty.Evaluate(0.3f), 0);
}

TEST_F(TweenTest, RunsOverItsDurationWithTheDefaultEaseAndDiesAtTheEnd) {
    int completes = 0;
    Tween t = FloatTo(10, 1).OnComplete([&] { ++completes; });
    Frame(0.5f);
    EXPECT_NEAR(value, 7.5f, 1e-4f);  // OutQuad, the library default
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // A handle whose tween has died compares equal to nullptr, so callers can test it like a
    // pointer.
    EXPECT_TRUE(t == nullptr);
    Frame(0.5f);
    EXPECT_EQ(completes, 1);
    t.Kill();  // on a dead handle: nothing
}

TEST_F(TweenTest, CustomCurveEaseAndDelay) {
    int starts = 0;
    // The delay uses up the first two frames. OnStart fires on the frame that finishes the delay,
    // with the value still at 0; the third frame is then 0.25 into the curve, 10 * 0.15625 =
    // 1.5625. Elapsed() leaves the delay out.
    Tween t = FloatTo(10, 1).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1)).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(starts, 0);
    Frame(0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 0);
    Frame(0.25f);
    EXPECT_NEAR(value, 1.5625f, 1e-4f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-5f);
    EXPECT_NEAR(t.ElapsedDelay(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, LoopTypesCountStepsAndShowTheRightLeg) {
    struct Row {
        LoopType type;
        int loops;
        std::vector<std::pair<float, float>> samples;  // after total time, value
        float end;
    };
    // Restart shows 5 again at 1.5 s. Yoyo runs its second leg backwards, so 1.25 s reads 10 - 2.5
    // = 7.5, and an even loop count ends at 0, an odd one at 10. Incremental adds 10 for each
    // finished loop: 1.5 s reads 10 + 5 = 15. The Yoyo row with three loops jumps 2.5 s in one
    // frame, and both loop ends it crosses must still be counted.
    const Row rows[] = {
        {LoopType::Restart, 3, {{0.5f, 5}, {1.5f, 5}, {2.25f, 2.5f}}, 10},
        {LoopType::Yoyo, 2, {{0.5f, 5}, {1.25f, 7.5f}, {1.75f, 2.5f}}, 0},
        {LoopType::Yoyo, 3, {{2.5f, 5}}, 10},
        {LoopType::Incremental, 3, {{0.5f, 5}, {1.5f, 15}, {2.5f, 25}}, 30},
    };
    for (const auto& r : rows) {
        Tweens::Reset();
        value = 0;
        int steps = 0, completes = 0;
        FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(r.loops, r.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        float now = 0;
        for (auto [at, expected] : r.samples) {
            Frame(at - now);
            now = at;
            EXPECT_NEAR(value, expected, 1e-3f) << "loop type " << static_cast<int>(r.type) << " at " << at;
        }
        // Five more seconds outlast the longest run of 3 s. The last loop counts as a step too, so
        // steps equals the loop count.
        Frames(20, 0.25f);
        EXPECT_NEAR(value, r.end, 1e-4f);
        EXPECT_EQ(steps, r.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
    int completes = 0;
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Frames(41, 0.25f);  // 10.25 s: the 11th leg, forward again
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    EXPECT_EQ(t.CompletedLoops(), 10);
    t.Complete();  // endless: nothing to complete
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsFrozen) {
    float scaled = 0, unscaled = 0;
    DOTween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1).SetEase(Ease::Linear);
    // SetUpdate(true) takes the tween off the scaled clock: two frames of 0.25 s bring it to 0.5
    // even at time scale 0.
    DOTween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1).SetEase(Ease::Linear).SetUpdate(true);
    Time::setTimeScale(0);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
}

TEST_F(TweenTest, GlobalAndPerTweenTimeScaleMultiply) {
    Tween t = FloatTo(10, 4).SetEase(Ease::Linear);
    DOTween::timeScale = 2;
    t.setTimeScale(2);
    // The factors multiply: 0.25 s * 2 * 2 is 1 s of a 4 s tween, a quarter of the way to 10.
    Frame(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
}

TEST_F(TweenTest, FixedStepTweensAdvanceInWholeSteps) {
    Time::setFixedDeltaTime(0.1f);
    FloatTo(1, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    Frame(0.25f);
    EXPECT_NEAR(value, 0.2f, 1e-5f);  // two steps, 0.05 carried
    // The carried 0.05 and the new 0.25 make 0.3, so this frame runs three steps and the value
    // goes from 0.2 to 0.5.
    Frame(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillAndCompleteCallbacks) {
    struct Row {
        const char* name;
        std::function<void(Tween&)> act;
        float value;
        int completes, kills;
        bool alive;
    };
    // Kill stops at the halfway value 5 without OnComplete. The other two jump to the end and
    // complete first, and since auto-kill is on, Complete() also ends in OnKill.
    const Row rows[] = {
        {"kill", [](Tween& t) { t.Kill(); }, 5, 0, 1, false},
        {"kill completing", [](Tween& t) { t.Kill(true); }, 10, 1, 1, false},
        {"complete", [](Tween& t) { t.Complete(); }, 10, 1, 1, false},
    };
    for (const auto& r : rows) {
        Tweens::Reset();
        value = 0;
        int completes = 0, kills = 0;
        Tween t = FloatTo(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Frame(0.5f);
        r.act(t);
        // A full second of further frames would carry a surviving tween to 10, so the 5 of the
        // first row shows that it really stopped.
        Frames(4, 0.25f);
        EXPECT_NEAR(value, r.value, 1e-4f) << r.name;
        EXPECT_EQ(completes, r.completes) << r.name;
        EXPECT_EQ(kills, r.kills) << r.name;
        EXPECT_EQ(t.IsActive(), r.alive) << r.name;
    }
}

TEST_F(TweenTest, ReusableTweenPlaysBackwardsRewindsAndRestarts) {
    int completes = 0, rewinds = 0;
    // With auto-kill off the finished tween stays active but no longer plays, which is what lets
    // it be reversed and restarted.
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; }).OnRewind([&] {
        ++rewinds;
    });
    Frames(5, 0.25f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.setTimeScale(2);
    t.PlayBackwards();
    // At time scale 2 a frame covers 0.5 s of the tween, so two frames lead from 10 through 5 back
    // to 0, where OnRewind fires once.
    Frame(0.25f);
    EXPECT_NEAR(value, 5, 1e-4f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(rewinds, 1);
    t.setTimeScale(1);
    // Restart plays forwards again although the last run went backwards, and reaching the end a
    // second time raises OnComplete again.
    t.Restart();
    Frame(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    Frames(4, 0.25f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalCallbackAndGoto) {
    Vector3 v{};
    // The inner lambdas copy i because the parameter is gone once axis returns; v outlives them
    // and is taken by reference.
    auto axis = [&](int i, float d) {
        return DOTween::To([&v, i] { return v[i]; }, [&v, i](float x) { v[i] = x; }, 1.0f, d).SetEase(Ease::Linear);
    };
    int callbacks = 0, completes = 0;
    // The timeline is x from 0 to 1 s, y joined at the same start until 0.5 s, z inserted from
    // 0.25 to 0.75 s, then a pause up to 1.5 s, where the callback sits. The inserted tween ends
    // early, so it does not lengthen the sequence.
    Sequence s = DOTween::Sequence()
                     .Append(axis(0, 1))
                     .Join(axis(1, 0.5f))
                     .AppendInterval(0.5f)
                     .AppendCallback([&] { ++callbacks; })
                     .Insert(0.25f, axis(2, 0.5f))
                     .OnComplete([&] { ++completes; })
                     .SetAutoKill(false)
                     .Pause();
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    s.Goto(0.75f);
    EXPECT_NEAR(v.x, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(v.y, 1);
    EXPECT_FLOAT_EQ(v.z, 1);
    // Seeking backwards must undo later children too: y returns to 0.1 / 0.5 = 0.2, and z, which
    // has not begun at 0.1 s, returns to 0.
    s.Goto(0.1f);
    EXPECT_NEAR(v.x, 0.1f, 1e-5f);
    EXPECT_NEAR(v.y, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(v.z, 0);
    EXPECT_EQ(callbacks, 0);  // seeking fires no sequence callbacks
    EXPECT_NEAR(s.Elapsed(), 0.1f, 1e-5f);
    s.Play();
    Frames(8, 0.25f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(v, Vector3(1, 1, 1));
    EXPECT_TRUE(s.IsActive());
    s.Restart();
    EXPECT_EQ(v, Vector3(0, 0, 0));
    s.Complete();
    EXPECT_EQ(callbacks, 1);  // plain Complete skips the sequence's own callbacks
    s.Restart();
    s.Complete(true);
    EXPECT_EQ(callbacks, 2);
}

TEST_F(TweenTest, SequenceOfRelativeStepsSeeksBothWays) {
    GameObject* go = GameObject::Create("Cover");
    Transform* t = go->transform();
    Sequence s = DOTween::Sequence();
    // Each step moves 400 to the left of where it begins, so the second runs from -400 to -800.
    // Those starts must hold when seeking back: 0.75 s is half of the first step, -200, and 2.25 s
    // is half of the second, -600. The callback between them takes no time, so the total stays at
    // 3 s.
    s.Append(DOLocalMoveX(t, -400, 1.5f).SetRelative().SetEase(Ease::Linear));
    s.AppendCallback([] {});
    s.Append(DOLocalMoveX(t, -400, 1.5f).SetRelative().SetEase(Ease::Linear));
    s.Pause();
    s.Goto(3);
    EXPECT_NEAR(t->localPosition().x, -800, 1e-3f);
    s.Goto(0.75f);
    EXPECT_NEAR(t->localPosition().x, -200, 1e-3f);
    s.Goto(2.25f);
    EXPECT_NEAR(t->localPosition().x, -600, 1e-3f);
    EXPECT_NEAR(s.ElapsedPercentage(), 0.75f, 1e-5f);
    s.Goto(0);
    EXPECT_NEAR(t->localPosition().x, 0, 1e-3f);
}

TEST_F(TweenTest, LoopingSequenceRestartsItsChildren) {
    int callbacks = 0;
    // One pass lasts 0.4 + 0.6 = 1 s. After 1.25 s the child has restarted and is 0.25 / 0.4 =
    // 0.625 along, and the callback at the end of the pass has run once.
    Sequence s = DOTween::Sequence().Append(FloatTo(1, 0.4f).SetEase(Ease::Linear)).AppendInterval(0.6f).AppendCallback(
        [&] { ++callbacks; });
    s.SetLoops(-1);
    Frames(5, 0.25f);  // 1.25 s: second pass, 0.25 s in
    EXPECT_NEAR(value, 0.625f, 1e-4f);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirTarget) {
    GameObject* go = GameObject::Create("Box");
    int callbacks = 0;
    // Both callbacks share a counter, so a zero at the end proves that neither OnComplete nor
    // OnKill ran when the target was destroyed.
    Tween t = DOLocalMoveX(go->transform(), 5, 1).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Frame(0.25f);
    Object::DestroyImmediate(go);
    Frame(0.25f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DOKillAndDOCompleteActOnOneTargetOnly) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    DOLocalMoveX(a->transform(), 5, 1);
    DOScale(a->transform(), 2.0f, 1);
    Tween other = DOLocalMoveX(b->transform(), 5, 1);
    // The return value is the number of tweens acted on. No frame has run yet, so completing must
    // work on tweens that were never updated.
    EXPECT_EQ(DOComplete(a->transform()), 2);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 5);
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(DOKill(b->transform()), 1);
    EXPECT_FALSE(other.IsActive());
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0);
}

TEST_F(TweenTest, ColourAndAlphaShortcutsOnAnyComponent) {
    GameObject* go = GameObject::Create("Logo");
    auto* sprite = go->AddComponent<FakeSprite>();
    auto* group = go->AddComponent<FakeGroup>();
    DOFade(sprite, 0.0f, 1).SetEase(Ease::Linear);
    // From() applies the given value at once, before any frame, and takes the current alpha as the
    // end.
    DOFade(group, 0.0f, 1).SetEase(Ease::Linear).From();  // jumps to 0, returns to 1
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    Frame(0.25f);
    EXPECT_NEAR(sprite->color().a, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->color().r, 0.2f);
    EXPECT_NEAR(group->alpha(), 0.25f, 1e-5f);
    DOKill(sprite);
    // This tween starts from the colour the fade left, r 0.2 and alpha 0.75, so halfway to white
    // it reads 0.6 and 0.875.
    DOColor(sprite, Color::white(), 1).SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(sprite->color().r, 0.6f, 1e-5f);
    EXPECT_NEAR(sprite->color().a, 0.875f, 1e-5f);
}

TEST_F(TweenTest, RotationsTurnRelativeIncrementallyAndTheShortWay) {
    GameObject* go = GameObject::Create("Clouds");
    Transform* t = go->transform();
    DOLocalRotate(t, Vector3(0, 0, 2), 1, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear).SetLoops(
        -1, LoopType::Incremental);
    // Three and a half loops at 2 degrees each give 7. The endless tween must then be killed, or
    // it would keep writing the same angles as the next one.
    Frames(14, 0.25f);
    EXPECT_NEAR(t->localEulerAngles().z, 7, 1e-2f);
    DOKill(t);
    t->setLocalEulerAngles(Vector3(0, 0, 350));
    DOLocalRotate(t, Vector3(0, 0, 10), 1).SetEase(Ease::Linear);  // +20, not -340
    Frame(0.5f);
    // Half of +20 from 350 is 360, which reads back as 0.
    EXPECT_NEAR(t->localEulerAngles().z, 0, 1e-2f);
}

TEST_F(TweenTest, AnchorAndSizeShortcuts) {
    GameObject* go = GameObject::CreateUI("Panel");
    RectTransform* rt = go->rectTransform();
    rt->setSizeDelta(Vector2(200, 100));
    // The size is set before From(), which uses the current 200 x 100 as the end; halfway up from
    // zero the width is 100.
    DOSizeDelta(rt, Vector2(0, 0), 1).SetEase(Ease::Linear).From();
    DOAnchorPosX(rt, 100, 1).SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(rt->sizeDelta().x, 100, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, 50, 1e-3f);
}

}  // namespace
