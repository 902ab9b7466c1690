/*
 * Steps a monster through its sprite frames while a separate tween bobs it up and down. Setup
 * chooses the frame table, bob and size from the flute index, then starts a single coroutine that
 * shows each frame when its Time is reached. The Time of the last frame is also the length of the
 * cycle, and the bob is built on that same length. SetTime moves frames and bob together to a
 * given moment.
 */
#include "gameplay/play/DudadSpriteAtlasAnimator.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"
#include "music/notes/Flute.h"

namespace tovrik {
namespace {

// The bob as one tween, a monster's only one (thousands fly at once): up by `height` in the
// cycle's rise (out-quad), back down in the rest of it (in-out-quad), from where the monster
// stands when it starts. The values are those of two relative moves in a looping sequence.
class BobTween final : public engine::detail::TweenCore {
public:
    BobTween(float height, float rise, float cycle) : height_(height), rise_(rise), fall_(cycle - rise) {
        duration = rise_ + fall_;
        // The tween itself runs evenly because Apply eases the rise and the fall separately.
        ease = engine::Ease::Linear;
    }

protected:
    void OnStartup() override {
        // The height is read at the start of the tween, not when it is built, so the monster can
        // still be placed in between.
        const float start = Y();
        riseStart_ = start;
        riseChange_ = (start + height_) - start;
        fallStart_ = riseStart_ + riseChange_ * Eased(engine::Ease::OutQuad, 1.0f);
        fallChange_ = (fallStart_ - height_) - fallStart_;
    }
    void Apply(float, int, float visual, int, engine::detail::GotoMode) override {
        if (!target) return;
        const float at = duration > 0 ? EasedFraction(visual / duration) * duration : visual;
        float y;
        if (at < rise_) {
            const float p = std::clamp(at, 0.0f, rise_);
            y = riseStart_ + riseChange_ * Eased(engine::Ease::OutQuad, p / rise_);
        } else {
            // With a cycle of 1 and a rise of 0.4, a moment of 0.7 lies 0.3 into a fall of 0.6:
            // halfway, so half the height is left.
            const float p = std::clamp(at - rise_, 0.0f, (rise_ + fall_) - rise_);
            y = fallStart_ + fallChange_ * Eased(engine::Ease::InOutQuad, p / fall_);
        }
        engine::Transform* t = static_cast<engine::Transform*>(target.get());
        // Only y is replaced, which leaves movement along the other axes untouched.
        engine::Vector3 position = t->localPosition();
        position.y = y;
        t->setLocalPosition(position);
    }

private:
    static float Eased(engine::Ease e, float t) { return engine::EaseEvaluate(e, std::clamp(t, 0.0f, 1.0f)); }
    float Y() const { return target ? static_cast<engine::Transform*>(target.get())->localPosition().y : 0.0f; }
    float height_, rise_, fall_;
    float riseStart_ = 0, riseChange_ = 0, fallStart_ = 0, fallChange_ = 0;
};

}  // namespace

DudadSpriteAtlasAnimator::KindInfo DudadSpriteAtlasAnimator::KindOf(int fluteIndex) {
    // Tested first, so an accidental from 12 up is Higher and not Franky. The next line keeps
    // negative indices away from the accidental lookup.
    if (fluteIndex >= 12) return {Kind::Higher, 0.0f, 0.15f, 0.85f};
    if (fluteIndex >= 0 && Flute::IsAccidental(fluteIndex)) return {Kind::Franky, 0.075f, 0.3f, 1.15f};
    return {Kind::Normal, 0.1f, 0.3f, 1.0f};
}

std::span<const DudadSpriteAtlasAnimator::Frame> DudadSpriteAtlasAnimator::FramesOf(Kind kind) {
    switch (kind) {
        case Kind::Franky: return normalFrankyFrames;
        case Kind::Higher: return higherDudadFrames;
        case Kind::Normal: break;
    }
    return normalDudadFrames;
}

void DudadSpriteAtlasAnimator::Setup(int fluteIndex, const DudadSpritesBody* set) {
    const KindInfo info = KindOf(fluteIndex);
    // The frames must be chosen before MakeBob, which takes its times from them.
    frames = FramesOf(info.kind);
    MakeBob(info.bobDelay, info.bobHeight);
    const engine::Vector3 size = baseDudadNoteSize * info.sizeFactor;
    transform()->setLocalScale(size);
    // Without a set the sprites already held stay in use.
    if (set) {
        const SpriteArray* body = set->Get(fluteIndex);
        if (!body || body->empty())
            throw std::runtime_error("Sprite atlas doesn't exist for fluteIndex " + std::to_string(fluteIndex));
        sprites = *body;
    }
    if (!spriteRenderer) spriteRenderer.Reset(GetComponent<engine::SpriteRenderer>());
    Play();
}

void DudadSpriteAtlasAnimator::SetupFail(int fluteIndex, const DudadSpritesBody& set) {
    sprites = set.GetFail(fluteIndex);
    // Frames and time are left alone, so the animation carries on in step; the new picture is
    // shown at once instead of at the next frame change.
    if (index >= 0 && index < static_cast<int>(frames.size())) Show(index);
}

void DudadSpriteAtlasAnimator::MakeBob(float delay, float height) {
    // Setup may run again, and two bobs would fight over the same height.
    bob.Kill();
    bobDelay = delay;
    bobHeight = height;
    // The rise ends at the fourth frame's Time, so a frame table needs at least four entries.
    bob = engine::Tween(engine::Tweens::Add(std::make_unique<BobTween>(height, frames[3].Time, frames.back().Time)));
    bob.SetLoops(-1).SetDelay(delay).SetTarget(transform());
}

void DudadSpriteAtlasAnimator::Show(int frameIndex) {
    const int atlasIndex = frames[static_cast<size_t>(frameIndex)].IndexInAtlas;
    shownIndex = atlasIndex;
    if (atlasIndex < static_cast<int>(sprites.size()))
        if (engine::SpriteRenderer* r = spriteRenderer.get()) r->setSprite(sprites[static_cast<size_t>(atlasIndex)]);
}

void DudadSpriteAtlasAnimator::SetTime(float t) {
    const float cycle = frames.back().Time;
    while (t >= cycle) t -= cycle;
    // The search starts at 1 because the last frame of a cycle stands in for frame 0 of the next,
    // as in Animate.
    index = 1;
    const int n = static_cast<int>(frames.size());
    while (index < n - 1 && t > frames[static_cast<size_t>(index)].Time) ++index;
    time = t;
    Show(index);
    if (t >= bobDelay) {
        // The bob runs behind the frames by its delay: with a delay of 0.1, a time of 0.5 puts it
        // at 0.4.
        bob.Goto(t - bobDelay, true);
    } else if (engine::detail::TweenCore* c = bob.core()) {
        // Back where the bob began, with the rest of its delay to wait.
        if (c->started) bob.Rewind();
        if ((c = bob.core())) {
            // Counts t as delay already waited: at 0.04 of a 0.1 delay, 0.06 remains.
            c->elapsedDelay = t;
            c->isPlaying = true;
        }
    }
}

void DudadSpriteAtlasAnimator::Play() {
    isPlaying = true;
    // A repeated Play only lets time run on; a second coroutine would advance it twice per frame.
    if (!routineStarted) {
        routineStarted = true;
        animateRoutine = StartCoroutine(Animate());
    }
}

engine::Routine DudadSpriteAtlasAnimator::Animate() {
    time = 0;
    index = 0;
    for (;;) {
        const int n = static_cast<int>(frames.size());
        // A loop and not a single test, so a long frame catches up on all the steps it passed.
        while (time >= frames[static_cast<size_t>(index)].Time) {
            Show(index);
            ++index;
            if (index >= n) {
                index = 1;
                // Subtracting the cycle keeps the remainder: 1.03 in a cycle of 1 goes on from
                // 0.03, so no time is lost.
                time -= frames.back().Time;
            }
        }
        if (isPlaying) time += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

// The tween was handed to the tween system and loops without end, so it has to be stopped here.
void DudadSpriteAtlasAnimator::OnDestroy() { bob.Kill(); }

}  // namespace tovrik
