#pragma once
// Tweens and sequences. The tween manager owns every tween; code holds a `Tween` or
// `Sequence` handle that reads as null once the tween is killed, and every call on a dead
// handle does nothing.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };
// Normal: once a frame. Fixed: in steps of Time::fixedDeltaTime.
enum class UpdateType { Normal, Fixed };
// Fast: the shortest way to the end angles. FastBeyond360: the angles as given (full turns kept).
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {

class TweenCore;
class SequenceCore;

struct TweenControl {
    TweenCore* core = nullptr;  // null once killed
};

enum class GotoMode { Update, Goto, Complete, CompleteWithCallbacks, Rewind };

class TweenCore {
public:
    TweenCore();
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings.
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float overshoot = NAN;  // NaN: DOTween::defaultEaseOvershootOrAmplitude
    std::shared_ptr<AnimationCurve> curve;
    float timeScale = 1;
    UpdateType updateType = UpdateType::Normal;
    bool independentUpdate = false;
    bool autoKill = true;
    bool relative = false;
    bool hasTarget = false;
    Ref<Object> target;
    const Object* targetId = nullptr;  // identity for DOKill, valid only while `target` reads alive

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind, onPlay, onPause;

    // State.
    bool started = false;
    bool delayComplete = false;
    float elapsedDelay = 0;
    int completedLoops = 0;
    float position = 0;  // within the current loop
    bool isComplete = false;
    bool isPlaying = true;
    bool isBackwards = false;
    bool killed = false;
    SequenceCore* parent = nullptr;  // set while nested in a sequence
    std::shared_ptr<TweenControl> control;

    int EffectiveLoops() const { return loops < 0 ? -1 : (loops == 0 ? 1 : loops); }
    float FullDuration() const;  // loops included, delay excluded; infinity for endless loops
    float FullPosition() const {
        int loopsToCount = position >= duration && completedLoops > 0 ? completedLoops - 1 : completedLoops;
        return static_cast<float>(loopsToCount) * duration + position;
    }
    bool IsInfinite() const { return EffectiveLoops() < 0; }

    // Moves to a position on the whole timeline (loops included, delay excluded). Returns
    // false when a callback killed the tween.
    bool GotoFull(float full, GotoMode mode);
    // Time inside a parent sequence, the delay included.
    void GotoNested(float local, GotoMode mode);
    void Advance(float dt);
    void Startup();
    float EasedFraction(float t) const;

    // The time within the loop as it shows (yoyo legs run back), and which loop it is.
    void Visual(int loopsDone, float pos, bool complete, float& visual, int& loopIndex) const;

protected:
    virtual void OnStartup() {}
    // Show the tween at `visual` seconds into loop `loopIndex`; prev* describe the state before.
    virtual void Apply(float prevVisual, int prevLoopIndex, float visual, int loopIndex, GotoMode mode) = 0;
    virtual bool IsSequence() const { return false; }
    friend class SequenceCore;

private:
    void Fire(const std::function<void()>& f);
};

// Tweens one value through a getter and a setter.
template <typename T>
struct ValueOps {
    static T Add(T a, T b) { return a + b; }
    static T Sub(T a, T b) { return a - b; }
    static T Scale(T a, float s) { return a * s; }
};
template <>
struct ValueOps<int> {
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Scale(int a, float s) { return static_cast<int>(std::lround(a * s)); }
};

template <typename T>
class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float dur)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
        duration = dur;
    }
    // A from-tween: starts at `from` (relative to the current value when `rel`) and ends at the
    // current value; the value jumps to the start at once.
    void MakeFrom(bool rel) {
        T current = getter_();
        T from = rel ? ValueOps<T>::Add(current, end_) : end_;
        start_ = from;
        end_ = current;
        change_ = ValueOps<T>::Sub(end_, start_);
        captured_ = true;
        relative = false;
        setter_(start_);
    }
    // Change wrapped to the shortest turn on each axis (rotations in RotateMode::Fast).
    std::function<T(T)> wrapChange;

protected:
    void OnStartup() override {
        if (captured_) return;
        captured_ = true;
        start_ = getter_();
        if (relative) end_ = ValueOps<T>::Add(start_, end_);
        change_ = ValueOps<T>::Sub(end_, start_);
        if (wrapChange && !relative) {
            change_ = wrapChange(change_);
            end_ = ValueOps<T>::Add(start_, change_);
        }
    }
    void Apply(float, int, float visual, int loopIndex, GotoMode) override {
        float f = duration > 0 ? EasedFraction(visual / duration) : 1.0f;
        float steps = loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
        T v = ValueOps<T>::Add(start_, ValueOps<T>::Scale(change_, steps + f));
        if (hasTarget && !target) return;
        setter_(v);
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{}, end_{}, change_{};
    bool captured_ = false;
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        float start = 0;
        std::unique_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
        float End() const;
    };
    SequenceCore();
    ~SequenceCore() override;
    void Insert(float at, std::unique_ptr<TweenCore> t);
    void InsertCallback(float at, std::function<void()> cb);
    void AddInterval(float d) { duration += d; }
    void Recompute();
    float lastInsert_ = 0;
    std::vector<Item> items;  // in insertion order; stable by start time for playback
    bool locked = false;      // once it has started nothing can be added

protected:
    void OnStartup() override;
    void Apply(float prevVisual, int prevLoopIndex, float visual, int loopIndex, GotoMode mode) override;
    bool IsSequence() const override { return true; }

private:
    void Cycle(float from, float to, bool includeFrom, GotoMode mode);
    std::vector<Item*> order_;
    bool cycled_ = false;  // a cycle ran since the last rewind to the start
};

}  // namespace detail

// Operations shared by every handle; dead handles ignore them.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(std::nullptr_t) {}

    bool IsActive() const { return core() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool operator==(std::nullptr_t) const { return !IsActive(); }
    bool operator==(const TweenHandle& o) const { return core() == o.core(); }

    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    float ElapsedDelay() const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float timeScale() const;
    void setTimeScale(float s);

    void Kill(bool complete = false);
    void Complete(bool withCallbacks = false);
    void Goto(float to, bool andPlay = false);
    void Rewind(bool includeDelay = true);
    void Restart(bool includeDelay = true);
    void PlayForward();
    void PlayBackwards();
    void TogglePause();

    detail::TweenCore* core() const { return control_ ? control_->core : nullptr; }
    const std::shared_ptr<detail::TweenControl>& control() const { return control_; }

protected:
    explicit TweenHandle(std::shared_ptr<detail::TweenControl> c) : control_(std::move(c)) {}
    // Settable only before a nested tween's sequence takes it over.
    detail::TweenCore* Settable(const char* what) const;
    detail::TweenCore* Controllable(const char* what) const;
    void DoPlay();
    void DoPause();
    std::shared_ptr<detail::TweenControl> control_;
};

// Chainable settings, returning the handle's own type.
template <typename Self>
class TweenChain : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    Self& SetEase(Ease e) {
        if (auto* c = Settable("SetEase")) c->ease = e, c->curve.reset();
        return self();
    }
    Self& SetEase(Ease e, float overshoot) {
        if (auto* c = Settable("SetEase")) c->ease = e, c->overshoot = overshoot, c->curve.reset();
        return self();
    }
    Self& SetEase(const AnimationCurve& curve) {
        if (auto* c = Settable("SetEase"))
            c->ease = Ease::INTERNAL_Custom, c->curve = std::make_shared<AnimationCurve>(curve);
        return self();
    }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (auto* c = Settable("SetLoops")) c->loops = loops, c->loopType = type;
        return self();
    }
    Self& SetDelay(float d) {
        if (auto* c = Settable("SetDelay")) c->delay = d < 0 ? 0 : d;
        return self();
    }
    // true: unscaled time (keeps running with Time::timeScale 0).
    Self& SetUpdate(bool isIndependentUpdate) {
        if (auto* c = Settable("SetUpdate")) c->independentUpdate = isIndependentUpdate;
        return self();
    }
    Self& SetUpdate(UpdateType type, bool isIndependentUpdate = false) {
        if (auto* c = Settable("SetUpdate")) c->updateType = type, c->independentUpdate = isIndependentUpdate;
        return self();
    }
    Self& SetAutoKill(bool autoKill = true) {
        if (auto* c = Settable("SetAutoKill")) c->autoKill = autoKill;
        return self();
    }
    Self& SetRelative(bool isRelative = true) {
        if (auto* c = Settable("SetRelative")) c->relative = isRelative;
        return self();
    }
    // The tween dies, without callbacks, when its target is destroyed; DOKill(target) finds it.
    Self& SetTarget(Object* t) {
        if (auto* c = Settable("SetTarget")) {
            c->target.Reset(t);
            c->targetId = t;
            c->hasTarget = t != nullptr;
        }
        return self();
    }
    Self& OnStart(std::function<void()> f) { return Cb(&detail::TweenCore::onStart, std::move(f)); }
    Self& OnPlay(std::function<void()> f) { return Cb(&detail::TweenCore::onPlay, std::move(f)); }
    Self& OnPause(std::function<void()> f) { return Cb(&detail::TweenCore::onPause, std::move(f)); }
    Self& OnUpdate(std::function<void()> f) { return Cb(&detail::TweenCore::onUpdate, std::move(f)); }
    Self& OnStepComplete(std::function<void()> f) { return Cb(&detail::TweenCore::onStepComplete, std::move(f)); }
    Self& OnComplete(std::function<void()> f) { return Cb(&detail::TweenCore::onComplete, std::move(f)); }
    Self& OnKill(std::function<void()> f) { return Cb(&detail::TweenCore::onKill, std::move(f)); }
    Self& OnRewind(std::function<void()> f) { return Cb(&detail::TweenCore::onRewind, std::move(f)); }
    Self& Play() {
        DoPlay();
        return self();
    }
    Self& Pause() {
        DoPause();
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Cb(std::function<void()> detail::TweenCore::*member, std::function<void()> f) {
        if (auto* c = core()) c->*member = std::move(f);
        return self();
    }
};

class Tween : public TweenChain<Tween> {
public:
    using TweenChain<Tween>::TweenChain;
    explicit Tween(std::shared_ptr<detail::TweenControl> c) : TweenChain<Tween>(std::move(c)) {}
};

// A value tween that knows its value type: it can be turned into a from-tween.
template <typename T>
class Tweener : public TweenChain<Tweener<T>> {
public:
    using TweenChain<Tweener<T>>::TweenChain;
    explicit Tweener(std::shared_ptr<detail::TweenControl> c) : TweenChain<Tweener<T>>(std::move(c)) {}
    operator Tween() const { return Tween(this->control_); }
    // Runs from the given end value to the value the target has now; jumps there at once.
    Tweener& From(bool isRelative = false) {
        if (auto* c = this->Settable("From")) static_cast<detail::ValueTween<T>*>(c)->MakeFrom(isRelative);
        return *this;
    }
};

class Sequence : public TweenChain<Sequence> {
public:
    using TweenChain<Sequence>::TweenChain;
    explicit Sequence(std::shared_ptr<detail::TweenControl> c) : TweenChain<Sequence>(std::move(c)) {}
    operator Tween() const { return Tween(control_); }

    // Adds at the end / at the start of the last added tween / at a time.
    Sequence& Append(const TweenHandle& t);
    Sequence& Join(const TweenHandle& t);
    Sequence& Insert(float atPosition, const TweenHandle& t);
    Sequence& AppendInterval(float interval);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

private:
    detail::SequenceCore* Seq(const char* what) const;
    std::unique_ptr<detail::TweenCore> Adopt(const TweenHandle& t, const char* what) const;
};

}  // namespace engine
