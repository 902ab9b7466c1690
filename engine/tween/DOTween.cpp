#include "engine/tween/DOTween.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

using detail::TweenCore;

namespace {
struct ManagerState {
    std::vector<std::unique_ptr<TweenCore>> tweens;  // top level; null slots are compacted by Sweep
    // Killed tweens wait here until no callback of theirs can still be on the stack.
    std::vector<std::unique_ptr<TweenCore>> dead;
    float fixedScaled = 0, fixedUnscaled = 0;
    int depth = 0;  // nesting of Update
};
ManagerState& M() {
    static ManagerState m;
    return m;
}

void KillTree(TweenCore* t) {
    t->killed = true;
    if (t->control) t->control->core = nullptr;
    if (auto* s = dynamic_cast<detail::SequenceCore*>(t))
        for (auto& item : s->items)
            if (item.tween) KillTree(item.tween.get());
}

bool Matches(const TweenCore* t, const Object* target) {
    return t && !t->killed && t->hasTarget && t->targetId == target;
}
}  // namespace

std::shared_ptr<detail::TweenControl> Tweens::Add(std::unique_ptr<TweenCore> t) {
    t->control = std::make_shared<detail::TweenControl>();
    t->control->core = t.get();
    if (t->ease == Ease::Unset) t->ease = DOTween::defaultEaseType;
    if (std::isnan(t->overshoot)) t->overshoot = DOTween::defaultEaseOvershootOrAmplitude;
    t->autoKill = DOTween::defaultAutoKill;
    t->loopType = DOTween::defaultLoopType;
    auto control = t->control;
    M().tweens.push_back(std::move(t));
    return control;
}

std::unique_ptr<TweenCore> Tweens::Release(TweenCore* t) {
    // From the newest: a tween is handed to its sequence just after it was made, so many
    // live tweens do not make each hand-over slower.
    auto& tweens = M().tweens;
    for (auto it = tweens.rbegin(); it != tweens.rend(); ++it)
        if (it->get() == t) return std::move(*it);
    return nullptr;
}

void Tweens::MarkKilled(TweenCore* t, bool withCallback) {
    if (!t || t->killed) return;
    // Mark first: a kill from inside OnKill must not run twice.
    auto onKill = withCallback ? t->onKill : nullptr;
    KillTree(t);
    if (onKill) onKill();
}

int Tweens::ActiveCount() {
    int n = 0;
    for (auto& t : M().tweens)
        if (t && !t->killed) ++n;
    return n;
}

void Tweens::Sweep() {
    auto& m = M();
    if (m.depth > 0) return;
    m.dead.clear();
    std::erase_if(m.tweens, [](const std::unique_ptr<TweenCore>& t) { return !t; });
    for (auto& t : m.tweens)
        if (t->killed) m.dead.push_back(std::move(t));
    std::erase_if(m.tweens, [](const std::unique_ptr<TweenCore>& t) { return !t; });
}

void Tweens::Step(UpdateType type, bool independent, float dt) {
    auto& m = M();
    // Tweens made during this step start with the next one.
    size_t n = m.tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = m.tweens[i].get();
        if (!t || t->killed || t->updateType != type || t->independentUpdate != independent) continue;
        if (t->hasTarget && !t->target) {
            MarkKilled(t, false);  // its target is gone: no callbacks into a dead object
            continue;
        }
        t->Advance(dt * DOTween::timeScale * t->timeScale);
    }
}

void Tweens::Update() {
    auto& m = M();
    Sweep();
    ++m.depth;
    float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    Step(UpdateType::Normal, false, dt);
    Step(UpdateType::Normal, true, udt);
    float fixed = Time::fixedDeltaTime();
    if (fixed > 0) {
        constexpr int kMaxStepsPerFrame = 10;
        m.fixedScaled += dt;
        m.fixedUnscaled += udt;
        for (int i = 0; m.fixedScaled >= fixed && i < kMaxStepsPerFrame; ++i) {
            m.fixedScaled -= fixed;
            Step(UpdateType::Fixed, false, fixed);
        }
        for (int i = 0; m.fixedUnscaled >= fixed && i < kMaxStepsPerFrame; ++i) {
            m.fixedUnscaled -= fixed;
            Step(UpdateType::Fixed, true, fixed);
        }
        // A frame longer than the step budget drops the rest instead of piling it up.
        m.fixedScaled = std::min(m.fixedScaled, fixed);
        m.fixedUnscaled = std::min(m.fixedUnscaled, fixed);
    }
    --m.depth;
    Sweep();
}

void Tweens::Reset() {
    auto& m = M();
    for (auto& t : m.tweens)
        if (t) KillTree(t.get());
    m.tweens.clear();
    m.dead.clear();
    m.fixedScaled = m.fixedUnscaled = 0;
    m.depth = 0;
    DOTween::Init();
}

// ---- DOTween ----

void DOTween::Init() {
    timeScale = 1;
    defaultEaseType = Ease::OutQuad;
    defaultEaseOvershootOrAmplitude = kDefaultOvershoot;
    defaultAutoKill = true;
    defaultLoopType = LoopType::Restart;
}

engine::Sequence DOTween::Sequence() {
    auto core = std::make_unique<detail::SequenceCore>();
    core->ease = Ease::Linear;  // sequences ease linearly unless told otherwise
    auto control = Tweens::Add(std::move(core));
    control->core->ease = Ease::Linear;
    return engine::Sequence(control);
}

namespace {
// Handles of the matching top-level tweens, taken first: callbacks may add or kill tweens.
std::vector<Tween> Matching(const Object* target) {
    std::vector<Tween> out;
    if (!target) return out;
    for (auto& t : M().tweens)
        if (Matches(t.get(), target)) out.push_back(Tween(t->control));
    return out;
}
}  // namespace

int DOTween::Kill(const Object* target, bool complete) {
    auto list = Matching(target);
    for (auto& t : list) t.Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::Complete(const Object* target, bool withCallbacks) {
    int n = 0;
    for (auto& t : Matching(target))
        if (t && !t.IsComplete()) {
            t.Complete(withCallbacks);
            ++n;
        }
    return n;
}

int DOTween::Pause(const Object* target) {
    int n = 0;
    for (auto& t : Matching(target))
        if (t.IsPlaying()) t.Pause(), ++n;
    return n;
}

int DOTween::Play(const Object* target) {
    int n = 0;
    for (auto& t : Matching(target))
        if (!t.IsPlaying()) t.Play(), ++n;
    return n;
}

bool DOTween::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) {
    for (auto& t : Matching(target))
        if (!t.IsComplete() && (!alsoCheckIfIsPlaying || t.IsPlaying())) return true;
    return false;
}

int DOTween::KillAll(bool complete) {
    std::vector<Tween> all;
    for (auto& t : M().tweens)
        if (t && !t->killed) all.push_back(Tween(t->control));
    for (auto& t : all) t.Kill(complete);
    return static_cast<int>(all.size());
}

}  // namespace engine
