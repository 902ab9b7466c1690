/*
 * Poses a row of covers for a given time, so that the cover at index time / duration stands in
 * front with no yaw and its texts visible. One class computes the poses directly on each Goto; the
 * other builds a paused tween sequence once and moves its playhead. Both need Initiate before Goto
 * and again when the covers change. The computed poses overwrite x and z outright, whereas the
 * tweened moves are relative and build on the layout the covers start with.
 */
#include "menus/coverflow/CoverFlowAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/TextUGUI.h"
#include "menus/coverflow/CoverObject.h"
#include "util/extensions/GraphicExtensions.h"

namespace tovrik {

using engine::Quaternion;
using engine::Vector3;

void CoverFlowAnimationCustom::Initiate(Config c, float d, const std::vector<CoverObject*>& covers) {
    config = c;
    duration = d;
    coverList.clear();
    for (auto* cover : covers) coverList.emplace_back(cover);
    // Five covers with d = 1.5 give lastIndex 4, step 0.25 and totalDuration 6. An empty list
    // gives lastIndex -1, and a single cover gives 0; both leave step and totalDuration at 0.
    lastIndex = static_cast<int>(covers.size()) - 1;
    step = lastIndex > 0 ? 1.0f / static_cast<float>(lastIndex) : 0.0f;
    totalDuration = lastIndex > 0 ? static_cast<float>(lastIndex) * duration : 0.0f;
    currentDuration = 0;
}

void CoverFlowAnimationCustom::Goto(float t) {
    if (lastIndex <= 0) return;
    currentDuration = std::clamp(t, 0.0f, totalDuration);
    for (int j = 0; j <= lastIndex; ++j) {
        CoverObject* cover = coverList[static_cast<std::size_t>(j)].get();
        if (!cover) continue;
        // Signed distance from the front in places. With duration 1.5 and t = 2.25 the position is
        // 1.5, so cover 1 gets -0.5 and cover 2 gets +0.5. The duration must not be zero.
        const float d = static_cast<float>(j) - currentDuration / duration;
        const float ad = std::fabs(d);
        engine::Transform* tr = cover->transform();
        Vector3 p = tr->localPosition();
        // The doubled slope carries a cover to its full side offset by half a place, opening a gap
        // for the change of front cover. Both branches give OffsetPosX at distance 1, so there is
        // no jump.
        p.x = ad <= 1 ? config.OffsetPosX * std::clamp(2 * d, -1.0f, 1.0f) : config.OffsetPosX * d;
        p.z = config.OffsetPosZ * ad;
        tr->setLocalPosition(p);
        const Quaternion r = Quaternion::Euler(0, config.CoverRotateY * std::clamp(d, -1.0f, 1.0f), 0);
        // Beyond one place the yaw is clamped and stays the same, so this skips needless writes
        // for those covers.
        if (!(tr->localRotation() == r)) tr->setLocalRotation(r);
        const float alpha = 1 - std::min(ad, 1.0f);
        if (auto* text = cover->CoverNameText.get()) GraphicExtensions::SetAlpha(text, alpha);
        if (auto* text = cover->InformationText.get()) GraphicExtensions::SetAlpha(text, alpha);
    }
}

void CoverFlowAnimationTweened::Initiate(Config c, float d, const std::vector<CoverObject*>& covers) {
    seq.Kill();
    seq = engine::DOTween::Sequence();
    // Keeps the sequence alive after it reaches its end, so Goto can still move back.
    seq.SetAutoKill(false);
    const int n = static_cast<int>(covers.size());
    for (int i = 0; i + 1 < n; ++i) {
        const float start = static_cast<float>(i) * d;
        for (int j = 0; j < n; ++j) {
            engine::Transform* tr = covers[static_cast<std::size_t>(j)]->transform();
            // Covers up to i move away to the left in the first half of the step. Later ones first
            // shift by the transition offset, then come back past it: with offsets 300 and 40, +40
            // and -340 net -300.
            if (j <= i) {
                seq.Insert(start, engine::DOLocalMoveX(tr, -c.OffsetPosX, d / 2).SetRelative().SetEase(engine::Ease::Linear));
                seq.Insert(start, engine::DOLocalMoveZ(tr, c.OffsetPosZ, d).SetRelative().SetEase(engine::Ease::Linear));
            } else {
                seq.Insert(start,
                           engine::DOLocalMoveX(tr, c.OffsetTransitionPosX, d / 2).SetRelative().SetEase(engine::Ease::Linear));
                seq.Insert(start + d / 2, engine::DOLocalMoveX(tr, -(c.OffsetPosX + c.OffsetTransitionPosX), d / 2)
                                              .SetRelative()
                                              .SetEase(engine::Ease::Linear));
                seq.Insert(start, engine::DOLocalMoveZ(tr, -c.OffsetPosZ, d).SetRelative().SetEase(engine::Ease::Linear));
            }
        }
        CoverObject* a = covers[static_cast<std::size_t>(i)];
        CoverObject* b = covers[static_cast<std::size_t>(i + 1)];
        // Only the pair changing places rotates, and to absolute angles. Covers further right must
        // already have their side yaw from the initial layout.
        seq.Insert(start, engine::DOLocalRotate(a->transform(), Vector3(0, -c.CoverRotateY, 0), d).SetEase(engine::Ease::Linear));
        seq.Insert(start, engine::DOLocalRotate(b->transform(), Vector3(0, 0, 0), d).SetEase(engine::Ease::Linear));
        for (auto* text : {a->CoverNameText.get(), a->InformationText.get()})
            if (text) seq.Insert(start, engine::DOFade(text, 0.0f, d));
        for (auto* text : {b->CoverNameText.get(), b->InformationText.get()})
            if (text) seq.Insert(start, engine::DOFade(text, 1.0f, d));
        seq.AppendCallback([] {});
    }
    seq.Pause();
}

void CoverFlowAnimationTweened::Goto(float value) {
    // The false argument keeps the sequence paused at the new time instead of playing on from
    // there.
    if (seq.IsActive()) seq.Goto(value, false);
}
float CoverFlowAnimationTweened::Elapsed() { return seq.IsActive() ? seq.Elapsed() : 0.0f; }
float CoverFlowAnimationTweened::ElapsedPercentage() { return seq.IsActive() ? seq.ElapsedPercentage() : 0.0f; }
void CoverFlowAnimationTweened::OnDestroy() { seq.Kill(); }

}  // namespace tovrik
