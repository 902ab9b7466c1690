/*
 * Keeps a score label current with the song clock and hides it through the opening of the song.
 * Each time update from the player refreshes the text, then compares the time with the delay. The
 * pop plays only on the change from hidden to shown.
 */
#include "gameplay/play/ScoreLabelUpdater.h"

#include "engine/tween/Shortcuts.h"
#include "gameplay/endscreen/ScoreFormat.h"

namespace tovrik {

void ScoreLabelUpdater::Awake() {
    if (SongPlayer* p = GamePlayer.get()) {
        // Remembered so that OnDestroy unsubscribes from this very player, even if GamePlayer has
        // changed since.
        listened.Reset(p);
        timeId = p->OnTimeUpdate.Add([this](float t, float) { UpdateLabel(t); });
    }
}

void ScoreLabelUpdater::OnDestroy() {
    if (SongPlayer* p = listened.get()) p->OnTimeUpdate.Remove(timeId);
}

void ScoreLabelUpdater::SetLabelsShown(bool shown) {
    if (Label) Label->setEnabled(shown);
    if (StaticLabel) StaticLabel->setEnabled(shown);
    if (Panel) Panel->setEnabled(shown);
}

void ScoreLabelUpdater::UpdateLabel(float songTime) {
    if (Label && scoreManager) Label->setText(ScoreFormat::Whole(scoreManager->GetRoundedScore()));
    if (songTime <= DelayUntilEnabled) {
        if (!areLabelsDisabled) {
            SetLabelsShown(false);
            areLabelsDisabled = true;
        }
    } else if (areLabelsDisabled) {
        SetLabelsShown(true);
        areLabelsDisabled = false;
        engine::Transform* t = transform();
        // An earlier pop still running would fight the new one over the scale.
        engine::DOKill(t);
        t->setLocalScale(engine::Vector3::zero());
        engine::DOScale(t, engine::Vector3::one(), PopDuration).SetEase(engine::Ease::OutBack);
    }
}

}  // namespace tovrik
