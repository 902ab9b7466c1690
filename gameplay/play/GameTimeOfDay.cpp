/*
 * Turns the song's time into a fraction from 0 to 1 and uses it to slide one transform and blend
 * the colours of the backdrop sprites. Awake subscribes to the player's time event, Start collects
 * the sprites and the starting height, and OnDestroy unsubscribes.
 */
#include "gameplay/play/GameTimeOfDay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tovrik {

void GameTimeOfDayColors::UpdateColor(float f) {
    if (!spriteRenderer) spriteRenderer.Reset(GetComponent<engine::SpriteRenderer>());
    engine::SpriteRenderer* r = spriteRenderer.get();
    if (!r) {
        engine::Log::Error("SpriteRenderer is null");
        return;
    }
    // Clamped because a curve may overshoot, which would push the colour past its end points.
    const float c = std::clamp(animationCurve.Evaluate(f), 0.0f, 1.0f);
    r->color = engine::Color{startColor.r + (endColor.r - startColor.r) * c, startColor.g + (endColor.g - startColor.g) * c,
                             startColor.b + (endColor.b - startColor.b) * c, startColor.a + (endColor.a - startColor.a) * c};
}

void GameTimeOfDay::Awake() {
    if (SongPlayer* p = gamePlayer.get()) {
        listened.Reset(p);
        timeId = p->OnTimeUpdate.Add([this](float t, float total) { UpdateTimeOfDay(t, total); });
    }
}

void GameTimeOfDay::OnDestroy() {
    // Unsubscribes from the player remembered in Awake, even if gamePlayer was changed since.
    if (SongPlayer* p = listened.get()) p->OnTimeUpdate.Remove(timeId);
}

void GameTimeOfDay::Start() {
    timeOfDayObjects.clear();
    if (timeOfDayObjectsParent)
        for (auto* c : timeOfDayObjectsParent->gameObject()->GetComponentsInChildren<GameTimeOfDayColors>(true))
            timeOfDayObjects.emplace_back(c);
    if (slidingTransform) slidingBackgroundStartY = slidingTransform->localPosition().y;
}

void GameTimeOfDay::UpdateTimeOfDay(float t, float total) {
    // A total of zero or less counts as the start of the song, which avoids the division.
    const float f = total > 0 ? std::clamp(t / total, 0.0f, 1.0f) : 0.0f;
    if (engine::Transform* s = slidingTransform.get()) {
        engine::Vector3 p = s->localPosition();
        p.y = slidingBackgroundStartY + (finalSlidingBackgroundY - slidingBackgroundStartY) * f;
        s->setLocalPosition(p);
    }
    for (auto& o : timeOfDayObjects)
        if (o) o->UpdateColor(f);
}

}  // namespace tovrik
