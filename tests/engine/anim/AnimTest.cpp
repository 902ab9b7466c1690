/*
 * Drives the animation and particle components with hand-picked frame lengths and checks poses,
 * events and particle counts against values worked out by hand. Frame() sets the clock and then
 * updates the animators and the particles, so nothing advances between calls except through a
 * direct Update. Clips from Clip() slide the object's local x from 0 to 10, which lets a test read
 * the playback time from the position. The clock, scenes, world and both update lists are shared
 * by the whole process, so TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Raises the cap on a frame's length so that steps such as 0.75 s arrive whole. It follows
        // Reset, which could otherwise undo it.
        Time::setMaximumDeltaTime(10);
        sink_ = Log::AddSink([this](const LogLine& l) {
            if (l.level >= LogLevel::Error) errors.push_back(l.text);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does. Removing it
        // first also keeps messages from the resets below out of `errors`.
        Log::RemoveSink(sink_);
        SceneManager::Reset();
        World::Get().Reset();
        Animators::Reset();
        Particles::Reset();
        Time::Reset();
    }
    static void Frame(float dt) {
        Time::BeginFrame(dt);
        Animators::Update();
        Particles::Update();
    }
    // The empty path means the animated object itself. At time t the x position is 10 * t /
    // length: 0.5 s into a 2 s clip gives 2.5.
    static AnimationClip Clip(std::string name, float length, WrapMode wrap = WrapMode::Once) {
        AnimationClip c;
        c.name = std::move(name);
        c.length = length;
        c.wrapMode = wrap;
        c.SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, length, 10));
        return c;
    }
    std::vector<std::string> errors;

private:
    int sink_ = 0;
};

TEST_F(AnimTest, AnimatorTriggerTransitionAndEventsFireOnce) {
    GameObject* go = GameObject::Create("Book");
    auto* a = go->AddComponent<Animator>();
    // Nothing calls Play in this test: the state added first is the one the animator starts in.
    a->AddState("Closed", Clip("Closed", 1, WrapMode::Loop));
    AnimationClip open = Clip("Open", 1);
    open.AddEvent({0.5f, "PlaySound", 5});
    // Lies exactly on the clip's end, so it must fire even though the exit transition leaves the
    // state there.
    open.AddEvent({1.0f, "Opened"});
    a->AddState("Open", open);
    a->AddState("Certificate", Clip("Certificate", 1, WrapMode::Loop));
    a->AddTransition("Closed", "Open", "OnClick");
    a->AddExitTransition("Open", "Certificate");
    std::vector<std::string> calls;
    a->RegisterEvent("PlaySound", [&](const AnimationEvent& e) { calls.push_back("sound" + std::to_string(e.intParameter)); });
    a->RegisterEvent("Opened", [&](const AnimationEvent&) { calls.push_back("opened"); });

    Frame(0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    a->SetTrigger("OnClick");
    // The trigger is taken within this frame and the new state already advances by all of it: 10 *
    // 0.25 / 1 = 2.5.
    Frame(0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    EXPECT_NEAR(go->transform()->localPosition().x, 2.5f, 1e-4f);
    // Two more seconds: "Open" has 0.75 s left, and the rest is spent looping in "Certificate",
    // where neither event may fire again.
    for (int i = 0; i < 8; ++i) Frame(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound5", "opened"}));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Certificate"));
    a->SetTrigger("OnClick");  // no transition from here: the trigger waits
    Frame(0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Certificate"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimTest, AnimatorSamplesWhileDisabledAndHoldsThePose) {
    GameObject* go = GameObject::Create("Dragon");
    auto* a = go->AddComponent<Animator>();
    AnimationClip fly = Clip("Fly", 2);
    fly.AddEvent({0, "Start"});
    fly.AddEvent({1.5f, "Unknown"});
    a->AddState("Fly", fly);
    int starts = 0;
    a->RegisterEvent("Start", [&](const AnimationEvent&) { ++starts; });
    // The third argument is a fraction of the clip: 0.5 of 2 s is 1 s, so x is 5. Update(0)
    // applies the pose without moving time on.
    a->Play("Fly", 0, 0.5f);
    a->Update(0);
    EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-4f);
    a->Play("Fly", 0, 0);
    a->Update(0);
    a->setEnabled(false);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
    a->setEnabled(true);
    Frame(0.5f);
    Frame(0.75f);
    // Since enabling, 0.5 + 0.75 + 0.5 = 1.75 s have passed: beyond the event at 1.5 s but short
    // of the clip's end.
    Frame(0.5f);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(errors.size(), 1u);  // the event without a receiver
    EXPECT_NE(errors[0].find("Unknown"), std::string::npos);
}

TEST_F(AnimTest, LegacyAnimationPlaysStopsRewindsAndSetsToItsEnd) {
    World::Get().BeginConstruction();  // as a template builds it: clips first, then enable
    GameObject* go = GameObject::Create("Intro");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Clip("Intro", 1));
    World::Get().EndConstruction();
    EXPECT_TRUE(anim->isPlaying());  // plays on enable
    Frame(0.5f);
    EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-4f);
    // Reaches 1.25 s in a clip of 1 s: the pose stays at the end value and playback stops.
    Frame(0.75f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10);
    EXPECT_FALSE(anim->isPlaying());
    // Rewind and setNormalizedTime pose the object at once; no frame runs before the checks.
    anim->Rewind();
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
    for (auto* s : anim->states()) s->setNormalizedTime(1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10);
    // Backwards from the end.
    AnimationState* s = (*anim)["Intro"];
    s->setSpeed(-1);
    anim->Play("Intro");
    // Set after Play, so it replaces whatever time Play starts from. A quarter second backwards
    // from 1 leaves 0.75, hence 7.5.
    s->setNormalizedTime(1);
    Frame(0.25f);
    EXPECT_NEAR(go->transform()->localPosition().x, 7.5f, 1e-4f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AnimTest, ParticlesEmitOverTimeAndOutliveTheirEmission) {
    GameObject* go = GameObject::Create("Tail");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main().startLifetime = 1;
    ps->main().startColor = Color::red();
    // One particle every 0.125 s, or two steps: 0.5 s gives 4. By 1.5625 s 12 have been born and
    // the 4 from the first half second have outlived their 1 s, leaving 8.
    ps->emission().rateOverTime = 8;
    EXPECT_TRUE(ps->isPlaying());
    constexpr float kStep = 1.0f / 16;  // exact in binary: emission times land on steps
    for (int i = 0; i < 8; ++i) Frame(kStep);  // 0.5 s
    EXPECT_EQ(ps->particleCount(), 4);
    for (int i = 0; i < 17; ++i) Frame(kStep);  // 1.5625 s: the first ones have died
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_EQ(ps->particles().front().color, Color::red());
    ps->emission().enabled = false;
    Frame(8 * kStep);
    EXPECT_EQ(ps->particleCount(), 4);  // the younger half survives
    EXPECT_TRUE(ps->isPlaying());
    Frame(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->emission().enabled = true;
    // 0.3 s at 8 a second is 2.4, which makes two whole particles.
    Frame(0.3f);
    EXPECT_EQ(ps->particleCount(), 2);
    // Stop ends playing but lets living particles finish, whereas disabling the emission above
    // left the system playing. Clear is what removes them.
    ps->Stop();
    Frame(0.3f);
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_FALSE(ps->isPlaying());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(AnimTest, NonLoopingSystemEmitsForItsDurationThenStops) {
    GameObject* go = GameObject::Create("Burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main().loop = false;
    ps->main().duration = 1;
    ps->main().startLifetime = 0.5f;
    ps->emission().rateOverTime = 20;
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        Frame(0.02f);
        most = std::max(most, ps->particleCount());
    }
    // At 20 a second and 0.5 s of life, births and deaths balance at 10. Emission ends after 1 s
    // and the last particles die by about 1.5 s, well within the 2 s run.
    EXPECT_EQ(most, 10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
