/*
 * Checks components that remove game objects when something ends: a contact, a particle effect, an
 * animation or visibility to a camera. Tests hold a Ref to each object of interest, which turns
 * false once the object is destroyed, and step the host to let time pass. Checks come in pairs
 * around the expected moment, first still alive and then gone. Where a component can have a
 * separate target, the tests also make sure that the right one of the two objects disappears.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "framework/widgets/DestroyHelpers.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::Ref;

struct Destroyers : ::testing::Test {
    test::TestHost host;
};

TEST_F(Destroyers, TriggerContactRemovesTheOtherObjectAtTheEndOfTheFrame) {
    auto* hazard = GameObject::Create("Hazard")->AddComponent<DestroyOnCollision>();
    Ref<GameObject> other(GameObject::Create("Monster"));
    hazard->OnTriggerEnter(other.get());
    // Still alive right after the contact: the removal is carried out when the frame ends, so code
    // running in the same frame can go on using the object.
    EXPECT_TRUE(other);
    host.Step();
    EXPECT_FALSE(other);
    hazard->OnTriggerEnter(nullptr);
    hazard->OnTriggerEnter(hazard->gameObject());  // never itself
    host.Step();
    EXPECT_TRUE(Ref<GameObject>(hazard->gameObject()));
}

TEST_F(Destroyers, ParticleEffectLivesForItsDurationPlusParticleLifetime) {
    GameObject* go = GameObject::Create("Burst");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main().duration = 1;
    ps->main().startLifetime = 0.5f;
    go->AddComponent<DestroyOnParticleSystemEnd>();
    Ref<GameObject> burst(go);
    // The limit is 1 + 0.5 = 1.5 s, for a particle born at the very end of the emission. The
    // checks sit at 1.4 s and 1.6 s.
    host.StepSeconds(1.4);
    EXPECT_TRUE(burst);
    host.StepSeconds(0.2);
    EXPECT_FALSE(burst);
}

TEST_F(Destroyers, WithoutAParticleSystemTheObjectStaysAndTheFaultIsLogged) {
    Ref<GameObject> go(GameObject::Create("Burst"));
    go->AddComponent<DestroyOnParticleSystemEnd>();
    // A long wait, so that a delayed removal would show as well.
    host.StepSeconds(6);
    EXPECT_TRUE(go);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "has no particle system"));
}

// Adds an animation to go and starts it. WrapMode::Once matters: a looping clip would not reach an
// end for the watcher to notice. The curve doubles the x scale over length seconds.
engine::Animation* PlayingAnimation(GameObject* go, float length) {
    auto* anim = go->AddComponent<engine::Animation>();
    engine::AnimationClip clip;
    clip.name = "pop";
    clip.length = length;
    clip.wrapMode = engine::WrapMode::Once;
    clip.SetCurve("", engine::AnimatedProperty::LocalScaleX, engine::AnimationCurve::Linear(0, 1, length, 2));
    anim->AddClip(clip, "pop");
    anim->Play("pop");
    return anim;
}

TEST_F(Destroyers, AnimationEndRemovesTheTargetObjectOrElseTheAnimatedOne) {
    for (bool withTargetObject : {true, false}) {
        SCOPED_TRACE(withTargetObject ? "target object" : "animated object");
        GameObject* animated = GameObject::Create("Popper");
        GameObject* extra = GameObject::Create("Label");
        auto* d = GameObject::Create("Watcher")->AddComponent<DestroyTargetWhenAnimationEnds>();
        d->Target = PlayingAnimation(animated, 0.5f);
        // Without a TargetObject the watcher falls back to the object that carries the animation.
        // In both rounds the clip is running at 0.3 s and over at 0.8 s, and exactly one of the
        // two objects is gone.
        if (withTargetObject) d->TargetObject = extra;
        Ref<GameObject> a(animated), e(extra);
        host.StepSeconds(0.3);
        EXPECT_TRUE(a && e);
        host.StepSeconds(0.5);
        EXPECT_EQ(static_cast<bool>(e), !withTargetObject);
        EXPECT_EQ(static_cast<bool>(a), withTargetObject);
    }
}

TEST_F(Destroyers, LeavingEveryCameraRemovesTheObjectOrItsTarget) {
    auto cam = GameObject::Create("Camera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    auto tex = engine::Texture::Create(10, 10);
    auto sprite = engine::Sprite::Create(tex, {0, 0, 10, 10});

    GameObject* self = GameObject::Create("Self");
    self->AddComponent<engine::SpriteRenderer>(sprite);
    self->AddComponent<DestroyThisWhenInvisible>();
    GameObject* pointer = GameObject::Create("Pointer");
    pointer->AddComponent<engine::SpriteRenderer>(sprite);
    GameObject* target = GameObject::Create("Arrow");
    pointer->AddComponent<DestroyTargetWhenInvisible>()->Target = target;
    // Never seen: nothing happens.
    GameObject* offscreen = GameObject::Create("Offscreen");
    offscreen->transform()->setPosition({100, 0, 0});
    offscreen->AddComponent<engine::SpriteRenderer>(sprite);
    offscreen->AddComponent<DestroyThisWhenInvisible>();

    Ref<GameObject> s(self), p(pointer), t(target), o(offscreen);
    // Visible first, for a few frames: the components react to leaving the view, so an object that
    // was not seen before has nothing to leave. That is why the offscreen one survives to the end.
    host.Step(3);
    EXPECT_TRUE(s && p && t && o);
    self->transform()->setPosition({100, 0, 0});
    pointer->transform()->setPosition({-100, 0, 0});
    host.Step(3);
    // "Self" removes itself, while the pointer removes its target and stays. The target has no
    // renderer; the visibility of the pointer decides.
    EXPECT_FALSE(s);
    EXPECT_FALSE(t);
    EXPECT_TRUE(p && o);
}

}  // namespace
}  // namespace tovrik
