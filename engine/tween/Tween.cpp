/*
 * Moves tweens along a timeline and lets sequences drive other tweens. Advance turns frame time
 * into a full position; GotoFull splits that into loop count and position, stores them, calls
 * Apply to show the result and then fires callbacks. A sequence's Apply passes the time on to its
 * children through Cycle and GotoNested, which lead back to GotoFull. Callbacks can kill a tween
 * on the way, so the code tests killed or a false return before going on. Handles reach the core
 * through a shared control block.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/DOTween.h"

namespace engine {
namespace detail {

TweenCore::TweenCore() = default;
TweenCore::~TweenCore() = default;

float TweenCore::FullDuration() const {
    if (IsInfinite()) return INFINITY;
    return duration * static_cast<float>(EffectiveLoops());
}

void TweenCore::Fire(const std::function<void()>& f) {
    if (!f || killed) return;
    auto copy = f;  // the callback may replace itself
    copy();
}

// A custom curve is stretched so that 0..1 covers its own key times: with keys from 0 to 2, t =
// 0.25 is evaluated at 0.5. Unset ease and NaN overshoot read the global defaults at each call, so
// changing those also affects running tweens.
float TweenCore::EasedFraction(float t) const {
    t = Mathf::Clamp01(t);
    if (ease == Ease::INTERNAL_Custom) {
        if (!curve || curve->keys().empty()) return t;
        float t0 = curve->keys().front().time, t1 = curve->keys().back().time;
        return curve->Evaluate(t0 + (t1 - t0) * t);
    }
    float s = std::isnan(overshoot) ? DOTween::defaultEaseOvershootOrAmplitude : overshoot;
    return EaseEvaluate(ease == Ease::Unset ? DOTween::defaultEaseType : ease, t, s);
}

// A finished tween has completedLoops equal to the total, so its last loop index is one less. Odd
// yoyo loops run back: with duration 2, position 0.5 shows as 1.5, and a tween of two yoyo loops
// ends at 0, its start.
void TweenCore::Visual(int loopsDone, float pos, bool complete, float& visual, int& loopIndex) const {
    if (complete) {
        int l = EffectiveLoops();
        loopIndex = l > 0 ? l - 1 : 0;
        pos = duration;
    } else {
        loopIndex = loopsDone;
    }
    visual = pos;
    if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) visual = duration - pos;
}

void TweenCore::Startup() {
    // Set first, so that an onStart callback that moves the tween doesn't start it again.
    started = true;
    OnStartup();
    Fire(onStart);
}

bool TweenCore::GotoFull(float full, GotoMode mode) {
    if (killed) return false;
    if (!started) {
        Startup();
        if (killed) return false;
    }
    // Written as a negation so that NaN also becomes 0.
    if (!(full >= 0)) full = 0;
    const int loopsTotal = EffectiveLoops();
    int newLoops = 0;
    float newPos = 0;
    bool complete = false;
    if (duration <= 0) {
        complete = mode != GotoMode::Rewind;
        newLoops = complete ? std::max(loopsTotal, 1) : 0;
    } else if (loopsTotal >= 0 && full >= duration * static_cast<float>(loopsTotal)) {
        newLoops = loopsTotal;
        // The end keeps position at duration instead of wrapping to 0, and FullPosition allows for
        // it: duration 2 with 3 loops ends at loops 3, position 2, which reads as 2 * 2 + 2 = 6.
        newPos = duration;
        complete = true;
    } else {
        newLoops = static_cast<int>(std::floor(full / duration));
        newPos = full - static_cast<float>(newLoops) * duration;
        // Rounding can leave a remainder as large as a whole loop; it is carried into the next
        // one.
        if (newPos >= duration) newPos = 0, ++newLoops;
    }

    const int prevLoops = completedLoops;
    const bool wasComplete = isComplete;
    float prevVisual, visual;
    int prevIndex, index;
    Visual(prevLoops, position, wasComplete, prevVisual, prevIndex);
    Visual(newLoops, newPos, complete, visual, index);

    completedLoops = newLoops;
    position = newPos;
    isComplete = complete;
    Apply(prevVisual, prevIndex, visual, index, mode);
    if (killed) return false;
    Fire(onUpdate);
    if (killed) return false;
    if (mode != GotoMode::Rewind) {
        // Moving back gives a negative count and fires nothing. A long jump fires at most 100 step
        // callbacks.
        int steps = std::min(newLoops - prevLoops, 100);
        for (int i = 0; i < steps && !killed; ++i) Fire(onStepComplete);
        if (complete && !wasComplete) Fire(onComplete);
    }
    return !killed;
}

void TweenCore::GotoNested(float local, GotoMode mode) {
    float p = local - delay;
    if (p < 0) {
        // A child whose turn has not come is left unstarted, so it doesn't capture its start value
        // too early. One that already moved is put back to its start.
        if (started && (FullPosition() > 0 || isComplete)) GotoFull(0, GotoMode::Rewind);
        return;
    }
    GotoFull(p, mode);
}

void TweenCore::Advance(float dt) {
    if (!isPlaying || killed) return;
    if (!delayComplete) {
        elapsedDelay += dt;
        if (elapsedDelay < delay) return;
        // Time left over after the delay goes into the tween: delay 1, elapsed 0.9 and dt 0.3
        // leave 0.2 to play.
        dt = elapsedDelay - delay;
        elapsedDelay = delay;
        delayComplete = true;
    }
    float full = FullPosition();
    if (!GotoFull(isBackwards ? full - dt : full + dt, GotoMode::Update)) return;
    // Read after the callbacks: an onComplete that restarts the tween has cleared isComplete, so
    // it plays on and isn't killed.
    if (!isBackwards && isComplete) {
        isPlaying = false;
        if (autoKill) Tweens::MarkKilled(this, true);
    } else if (isBackwards && FullPosition() <= 0) {
        isPlaying = false;
        Fire(onRewind);
    }
}

// ---- sequences ----

float SequenceCore::Item::End() const {
    if (!tween) return start;
    float span = tween->IsInfinite() ? tween->duration : tween->FullDuration();
    return start + tween->delay + span;
}

// A sequence's ease bends the time of all its children, so it starts linear instead of taking the
// global default.
SequenceCore::SequenceCore() { ease = Ease::Linear; }
SequenceCore::~SequenceCore() = default;

void SequenceCore::Insert(float at, std::unique_ptr<TweenCore> t) {
    if (t->IsInfinite()) {
        Log::Warning("Tween: a tween with endless loops inside a sequence plays its loop once");
        t->loops = 1;
    }
    t->parent = this;
    Item item;
    item.start = at < 0 ? 0 : at;
    item.tween = std::move(t);
    // Join starts its tween here. Callbacks and intervals leave it alone, so a Join after them
    // still lines up with the last tween.
    lastInsert_ = item.start;
    duration = std::max(duration, item.End());
    items.push_back(std::move(item));
}

void SequenceCore::InsertCallback(float at, std::function<void()> cb) {
    Item item;
    item.start = at < 0 ? 0 : at;
    item.callback = std::move(cb);
    duration = std::max(duration, item.start);
    items.push_back(std::move(item));
}

void SequenceCore::Recompute() {
    for (auto& i : items) duration = std::max(duration, i.End());
}

void SequenceCore::OnStartup() {
    // order_ points into items, so the list must not grow from here on; a reallocation would leave
    // the pointers dangling.
    locked = true;
    order_.clear();
    for (auto& i : items) order_.push_back(&i);
    std::stable_sort(order_.begin(), order_.end(), [](const Item* a, const Item* b) { return a->start < b->start; });
}

// Plays the children between two times within one loop. Forward goes in start order; backward goes
// in reverse, so where tweens drive the same property the earliest one writes last and its start
// value stands.
void SequenceCore::Cycle(float from, float to, bool includeFrom, GotoMode mode) {
    const bool callbacks = mode == GotoMode::Update || mode == GotoMode::CompleteWithCallbacks;
    if (to >= from) {
        for (Item* it : order_) {
            if (killed) return;
            if (it->start > to) break;
            if (it->callback) {
                // The range excludes from and includes to, so a callback at 1 fires in the step 0
                // to 1 and not again in 1 to 2. includeFrom lets one at the very start of a loop
                // fire.
                if (callbacks && (it->start > from || (includeFrom && it->start == from)) && it->callback) {
                    auto cb = it->callback;
                    cb();
                }
                continue;
            }
            TweenCore* t = it->tween.get();
            // Skips only children already finished before this step. One that was jumped over
            // entirely is still taken to its end, so its final value is set.
            if (t->started && it->End() < from && t->isComplete) continue;
            float span = it->End() - it->start;
            t->GotoNested(std::clamp(to - it->start, 0.0f, span), mode);
        }
    } else {
        for (auto r = order_.rbegin(); r != order_.rend(); ++r) {
            if (killed) return;
            Item* it = *r;
            if (it->callback) {
                if (callbacks && it->start < from && it->start >= to) {
                    auto cb = it->callback;
                    cb();
                }
                continue;
            }
            TweenCore* t = it->tween.get();
            if (!t->started || it->start > from || it->End() < to) continue;
            float span = it->End() - it->start;
            t->GotoNested(std::clamp(to - it->start, 0.0f, span), mode);
        }
    }
}

void SequenceCore::Apply(float prevVisual, int prevIndex, float visual, int index, GotoMode mode) {
    // The whole sequence is eased by bending its time: with duration 4, a fraction of 0.5 eased to
    // 0.25 turns second 2 into second 1.
    auto eased = [&](float v) { return duration > 0 ? EasedFraction(v / duration) * duration : v; };
    float from = eased(prevVisual), to = eased(visual);
    // The first cycle includes its starting time, so a callback at 0 fires; a rewind to 0 clears
    // the flag so it can fire again.
    bool first = !cycled_;
    cycled_ = true;
    if (index == prevIndex) {
        Cycle(from, to, first, mode);
        if (mode == GotoMode::Rewind && to <= 0) cycled_ = false;
        return;
    }
    auto forwardLoop = [&](int li) { return !(loopType == LoopType::Yoyo && (li % 2) == 1); };
    const bool restart = loopType != LoopType::Yoyo;
    if (index > prevIndex) {
        // Finish the old loop, put the children back without running sequence callbacks, then play
        // the new loop from its start. Yoyo skips the middle step because its next leg begins
        // where the last one ended. Loops jumped over in between are not played.
        Cycle(from, forwardLoop(prevIndex) ? duration : 0, first, mode);
        if (killed) return;
        if (restart) Cycle(duration, 0, false, GotoMode::Rewind);
        if (killed) return;
        Cycle(forwardLoop(index) ? 0 : duration, to, true, mode);
    } else {
        // The mirror case: run the old loop back to its beginning, set the children to their ends
        // unless yoyo, then go back to the wanted time.
        Cycle(from, forwardLoop(prevIndex) ? 0 : duration, false, mode);
        if (killed) return;
        if (restart) Cycle(0, duration, false, GotoMode::Goto);
        if (killed) return;
        Cycle(forwardLoop(index) ? duration : 0, to, false, mode);
    }
}

}  // namespace detail

// ---- handles ----

using detail::GotoMode;
using detail::TweenCore;

TweenCore* TweenHandle::Settable(const char* what) const {
    TweenCore* c = core();
    if (!c) return nullptr;
    if (c->parent) {
        Log::Warning(std::string("Tween: ") + what + " ignored on a tween inside a sequence");
        return nullptr;
    }
    return c;
}

TweenCore* TweenHandle::Controllable(const char* what) const { return Settable(what); }

bool TweenHandle::IsPlaying() const {
    auto* c = core();
    return c && !c->parent && c->isPlaying && !(c->isComplete && !c->isBackwards);
}
bool TweenHandle::IsComplete() const { return core() && core()->isComplete; }
bool TweenHandle::IsBackwards() const { return core() && core()->isBackwards; }
float TweenHandle::Duration(bool includeLoops) const {
    auto* c = core();
    if (!c) return 0;
    return includeLoops ? c->FullDuration() : c->duration;
}
float TweenHandle::Elapsed(bool includeLoops) const {
    auto* c = core();
    if (!c) return 0;
    return includeLoops ? c->FullPosition() : c->position;
}
float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    auto* c = core();
    if (!c) return 0;
    if (c->duration <= 0) return c->isComplete ? 1.0f : 0.0f;
    if (!includeLoops || c->IsInfinite()) return c->position / c->duration;
    return c->FullPosition() / c->FullDuration();
}
float TweenHandle::ElapsedDelay() const { return core() ? core()->elapsedDelay : 0; }
int TweenHandle::CompletedLoops() const { return core() ? core()->completedLoops : 0; }
int TweenHandle::Loops() const { return core() ? core()->loops : 0; }
float TweenHandle::Delay() const { return core() ? core()->delay : 0; }
float TweenHandle::timeScale() const { return core() ? core()->timeScale : 0; }
void TweenHandle::setTimeScale(float s) {
    if (auto* c = core()) c->timeScale = s;
}

void TweenHandle::Kill(bool complete) {
    TweenCore* c = Controllable("Kill");
    if (!c) return;
    if (complete && !c->IsInfinite()) {
        c->delayComplete = true;
        c->GotoFull(c->FullDuration(), GotoMode::Complete);
    }
    Tweens::MarkKilled(c, true);
}

void TweenHandle::Complete(bool withCallbacks) {
    TweenCore* c = Controllable("Complete");
    if (!c || c->IsInfinite()) return;
    c->delayComplete = true;
    c->elapsedDelay = c->delay;
    // Both modes fire the tween's own onComplete; the difference is whether callbacks placed
    // inside a sequence run.
    if (!c->GotoFull(c->FullDuration(), withCallbacks ? GotoMode::CompleteWithCallbacks : GotoMode::Complete)) return;
    c->isPlaying = false;
    c->isBackwards = false;
    if (c->autoKill) Tweens::MarkKilled(c, true);
}

void TweenHandle::Goto(float to, bool andPlay) {
    TweenCore* c = Controllable("Goto");
    if (!c) return;
    c->delayComplete = true;
    c->elapsedDelay = c->delay;
    if (!c->GotoFull(to < 0 ? 0 : to, GotoMode::Goto)) return;
    c->isPlaying = andPlay;
}

void TweenHandle::Rewind(bool includeDelay) {
    TweenCore* c = Controllable("Rewind");
    if (!c) return;
    // An unstarted tween is left so, because GotoFull would start it and capture its start value.
    if (c->started && !c->GotoFull(0, GotoMode::Rewind)) return;
    c->isComplete = false;
    c->isPlaying = false;
    c->isBackwards = false;
    if (includeDelay) {
        c->elapsedDelay = 0;
        c->delayComplete = c->delay <= 0;
    }
    if (c->onRewind) {
        auto cb = c->onRewind;
        cb();
    }
}

void TweenHandle::Restart(bool includeDelay) {
    TweenCore* c = Controllable("Restart");
    if (!c) return;
    Rewind(includeDelay);
    if (!core()) return;
    c->isPlaying = true;
}

void TweenHandle::PlayForward() {
    // The direction is set first because DoPlay returns early for a tween that is already playing;
    // that one turns round without onPlay.
    if (auto* c = Controllable("PlayForward")) c->isBackwards = false, DoPlay();
}
void TweenHandle::PlayBackwards() {
    if (auto* c = Controllable("PlayBackwards")) c->isBackwards = true, DoPlay();
}
void TweenHandle::TogglePause() {
    if (auto* c = Controllable("TogglePause")) c->isPlaying ? DoPause() : DoPlay();
}

void TweenHandle::DoPlay() {
    TweenCore* c = Controllable("Play");
    if (!c || c->isPlaying) return;
    c->isPlaying = true;
    if (c->onPlay) {
        auto cb = c->onPlay;
        cb();
    }
}

void TweenHandle::DoPause() {
    TweenCore* c = Controllable("Pause");
    if (!c || !c->isPlaying) return;
    c->isPlaying = false;
    if (c->onPause) {
        auto cb = c->onPause;
        cb();
    }
}

// ---- sequence building ----

detail::SequenceCore* Sequence::Seq(const char* what) const {
    auto* s = static_cast<detail::SequenceCore*>(core());
    if (!s) return nullptr;
    if (s->locked) {
        Log::Error(std::string("Tween: ") + what + " on a sequence that has already started is ignored");
        return nullptr;
    }
    return s;
}

std::unique_ptr<TweenCore> Sequence::Adopt(const TweenHandle& t, const char* what) const {
    TweenCore* c = t.core();
    if (!c) {
        Log::Warning(std::string("Tween: ") + what + " of a killed or empty tween is ignored");
        return nullptr;
    }
    if (c->parent || c == core()) {
        Log::Error(std::string("Tween: ") + what + " of a tween that is already in a sequence is ignored");
        return nullptr;
    }
    return Tweens::Release(c);
}

Sequence& Sequence::Append(const TweenHandle& t) {
    // Seq comes before Adopt, so a locked sequence refuses before the tween is taken from the
    // manager, and the tween keeps running by itself.
    if (auto* s = Seq("Append"))
        if (auto owned = Adopt(t, "Append")) s->Insert(s->duration, std::move(owned));
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
    if (auto* s = Seq("Join"))
        if (auto owned = Adopt(t, "Join")) s->Insert(s->lastInsert_, std::move(owned));
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenHandle& t) {
    if (auto* s = Seq("Insert"))
        if (auto owned = Adopt(t, "Insert")) s->Insert(at, std::move(owned));
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    if (auto* s = Seq("AppendInterval")) s->AddInterval(interval < 0 ? 0 : interval);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // A tween appended after this gets the same start time, and the stable sort keeps the callback
    // ahead of it.
    if (auto* s = Seq("AppendCallback")) s->InsertCallback(s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto* s = Seq("InsertCallback")) s->InsertCallback(at, std::move(callback));
    return *this;
}

}  // namespace engine
