#pragma once
// The tween library's entry points and global settings, and the per-frame tween manager.
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/tween/Tween.h"

namespace engine {

// Owns every live tween and steps them (frame step 5, after routines).
class Tweens {
public:
    // Steps the tweens by this frame's Time deltas; fixed-step tweens run in as many
    // Time::fixedDeltaTime steps as the frame holds.
    static void Update();
    // Kills every tween without callbacks and restores the default settings (tests, shutdown).
    static void Reset();
    static int ActiveCount();

    // Takes ownership of a new tween and gives the handle's control block.
    static std::shared_ptr<detail::TweenControl> Add(std::unique_ptr<detail::TweenCore> t);
    // Hands a top-level tween to a sequence.
    static std::unique_ptr<detail::TweenCore> Release(detail::TweenCore* t);
    static void MarkKilled(detail::TweenCore* t, bool withCallback);

private:
    static void Step(UpdateType type, bool independent, float dt);
    static void Sweep();
};

class DOTween {
public:
    // Global settings.
    static inline float timeScale = 1;
    static inline Ease defaultEaseType = Ease::OutQuad;
    static inline float defaultEaseOvershootOrAmplitude = kDefaultOvershoot;
    static inline bool defaultAutoKill = true;
    static inline LoopType defaultLoopType = LoopType::Restart;

    // Restores the default settings.
    static void Init();

    // A tween of any value through a getter and a setter (float, int, Vector2/3, Color...).
    template <typename G, typename S>
    static auto To(G getter, S setter, std::decay_t<std::invoke_result_t<G&>> endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<G&>>;
        auto core = std::make_unique<detail::ValueTween<T>>(std::function<T()>(std::move(getter)),
                                                           std::function<void(T)>(std::move(setter)), endValue,
                                                           duration);
        return Tweener<T>(Tweens::Add(std::move(core)));
    }

    static engine::Sequence Sequence();

    // By target (the object a shortcut or SetTarget named); the number of tweens affected.
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target, bool withCallbacks = false);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static bool IsTweening(const Object* target, bool alsoCheckIfIsPlaying = false);
    static int KillAll(bool complete = false);
    static int TotalActiveTweens() { return Tweens::ActiveCount(); }
};

}  // namespace engine
