#include "gameplay/play/DudadSpriteAtlasAnimator.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "music/notes/Flute.h"

namespace tovrik {

DudadSpriteAtlasAnimator::KindInfo DudadSpriteAtlasAnimator::KindOf(int fluteIndex) {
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
    frames = FramesOf(info.kind);
    MakeBob(info.bobDelay, info.bobHeight);
    const engine::Vector3 size = baseDudadNoteSize * info.sizeFactor;
    transform()->setLocalScale(size);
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
    if (index >= 0 && index < static_cast<int>(frames.size())) Show(index);
}

void DudadSpriteAtlasAnimator::MakeBob(float delay, float height) {
    delayAnimation.Kill();
    yAnimation.Kill();
    const float up = frames[3].Time;
    const float cycle = frames.back().Time;
    engine::Transform* t = transform();
    yAnimation = engine::DOTween::Sequence();
    yAnimation.Append(engine::DOLocalMoveY(t, height, up).SetRelative().SetEase(engine::Ease::OutQuad))
        .Append(engine::DOLocalMoveY(t, -height, cycle - up).SetRelative().SetEase(engine::Ease::InOutQuad))
        .SetLoops(-1)
        .SetTarget(t)
        .Pause();
    yAnimationDelay = delay;
    engine::Sequence bob = yAnimation;
    delayAnimation = engine::DOTween::Sequence();
    delayAnimation.AppendInterval(delay).AppendCallback([bob]() mutable { bob.Play(); }).SetTarget(t);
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
    index = 1;
    const int n = static_cast<int>(frames.size());
    while (index < n - 1 && t > frames[static_cast<size_t>(index)].Time) ++index;
    time = t;
    Show(index);
    if (t >= yAnimationDelay) {
        delayAnimation.Complete(true);
        yAnimation.Goto(t - yAnimationDelay, true);
    } else {
        delayAnimation.Goto(t, true);
    }
}

void DudadSpriteAtlasAnimator::Play() {
    isPlaying = true;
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
        while (time >= frames[static_cast<size_t>(index)].Time) {
            Show(index);
            ++index;
            if (index >= n) {
                index = 1;
                time -= frames.back().Time;
            }
        }
        if (isPlaying) time += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

void DudadSpriteAtlasAnimator::OnDestroy() {
    delayAnimation.Kill();
    yAnimation.Kill();
}

}  // namespace tovrik
