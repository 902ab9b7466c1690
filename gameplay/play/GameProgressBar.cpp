/*
 * Turns the song player's time updates into a marker position, a fill amount and a time-left text,
 * and turns a press on the bar back into a jump in the song through GameController. Both
 * directions use progressBarEndX, the width Start reads from Limits, so marker and press share one
 * scale. Pause events lock the controls until play goes on.
 */
#include "gameplay/play/GameProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/events/Events.h"
#include "gameplay/endscreen/ScoreFormat.h"
#include "gameplay/play/GameController.h"

namespace tovrik {

void GameProgressBar::Awake() {
    if (SongPlayer* p = GamePlayer.get()) {
        // Remembers the player subscribed to, so OnDestroy removes timeId from that same one.
        listened.Reset(p);
        timeId = p->OnTimeUpdate.Add([this](float t, float total) { UpdateProgress(t, total); });
    }
    Events::AddListener<GamePauseEvent>(this, &GameProgressBar::OnPause);
    Events::AddListener<GameUnPauseEvent>(this, &GameProgressBar::OnUnPause);
}

void GameProgressBar::OnDestroy() {
    if (SongPlayer* p = listened.get()) p->OnTimeUpdate.Remove(timeId);
    Events::RemoveListener<GamePauseEvent>(this, &GameProgressBar::OnPause);
    Events::RemoveListener<GameUnPauseEvent>(this, &GameProgressBar::OnUnPause);
}

void GameProgressBar::Start() {
    if (Limits) progressBarEndX = Limits->rect().width;
}

void GameProgressBar::UpdateProgress(float t, float total) {
    // Times before the start or past the end are held to the bar's ends; the inner max keeps the
    // clamp's upper bound from falling below its lower one.
    t = std::clamp(t, 0.0f, std::max(total, 0.0f));
    const float fraction = total > 0 ? t / total : 0.0f;
    if (engine::RectTransform* marker = ProgressBar.get()) {
        engine::Vector2 p = marker->anchoredPosition();
        p.x = fraction * progressBarEndX;
        marker->setAnchoredPosition(p);
    }
    if (ProgressBarFill) ProgressBarFill->setFillAmount(fraction + FillLead);
    // Rounding up keeps the text above zero until the end: 12.4 s into a 60 s song leaves 47.6,
    // shown as 48.
    const int left = static_cast<int>(std::ceil(total - t));
    if (timeLeftText) timeLeftText->setText(ScoreFormat::MinutesSeconds(left));
}

void GameProgressBar::OnProgressBarPress() {
    const engine::Vector3 m = engine::Input::mousePosition();
    PressAt({m.x, m.y});
}

void GameProgressBar::PressAt(engine::Vector2 screen) {
    engine::RectTransform* limits = Limits.get();
    // The width is the divisor below, so it must be positive.
    if (!limits || progressBarEndX <= 0) return;
    float localX = 0;
    if (engine::Camera* cam = Camera.get()) {
        const engine::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        localX = limits->InverseTransformPoint(world).x;
    } else {
        engine::Vector2 local;
        if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(limits, screen, nullptr, local)) return;
        localX = local.x;
    }
    // A press at local x 300 on a width of 400 asks for the fraction 0.75.
    GameController::RestartSongAtNormalizedTime(localX / progressBarEndX);
}

void GameProgressBar::OnBackwardButtonClick() { GameController::GoBackwardInSong(); }
void GameProgressBar::OnForwardButtonClick() { GameController::GoForwardInSong(); }
void GameProgressBar::OnFinishSongButtonClick() { GameController::FinishSong(); }

void GameProgressBar::SetInteractable(bool on) {
    for (auto* b : {&Frame, &Backward, &Forward})
        if (*b) (*b)->setInteractable(on);
}

void GameProgressBar::OnPause(const GamePauseEvent&) { SetInteractable(false); }
void GameProgressBar::OnUnPause(const GameUnPauseEvent&) { SetInteractable(true); }

}  // namespace tovrik
