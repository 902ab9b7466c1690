/*
 * Turns the note player's events into counts, a score and lives. Awake subscribes a lambda per
 * event and OnDestroy takes them off again through the ids kept from subscribing. Hits and fails
 * also move a fractional balance, which gains or loses a whole level when it leaves the range
 * between 0 and 1; a loss at the last level raises OnSongFail through a coroutine. Scores are
 * worked out from the counts on request.
 */
#include "gameplay/play/ScoreManager.h"

#include <algorithm>
#include <cmath>

namespace tovrik {

void ScoreManager::Start() {
    notesHit_ = notesFailed_ = tailsDropped_ = tailsCompleted_ = 0;
    tailsHoldTime_ = 0;
    trainingMode_ = false;
    notesFailedBalance = 1;
    indicatorLevel = maxIndicatorLevel;
}

void ScoreManager::Awake() { Listen(NotePlayer.get()); }

void ScoreManager::OnDestroy() { StopListening(); }

void ScoreManager::Listen(DudadNotePlayer* player) {
    // Dropping earlier subscriptions first keeps a second call from counting each event twice.
    StopListening();
    if (!player) return;
    listened.Reset(player);
    hitId = player->OnNoteHit.Add([this](SongNoteObject*) { CountHit(); });
    failId = player->OnNoteFail.Add([this](SongNoteObject*) { CountFail(); });
    missId = player->OnNoteMiss.Add([this](SongNoteObject*) { ++notesMissed_; });
    completeId = player->OnTailComplete.Add([this](SongNoteTailObject*) { ++tailsCompleted_; });
    releaseId = player->OnTailRelease.Add([this](SongNoteTailObject*) { ++tailsDropped_; });
    // The step is a fraction of the note's length, so a step of 0.25 on a 2 second note adds 0.5
    // held seconds.
    updateId = player->OnTailUpdate.Add([this](SongNoteTailObject* tail, float step) {
        if (SongNoteObject* n = tail ? tail->noteObj.get() : nullptr) tailsHoldTime_ += n->note.length * step;
    });
}

void ScoreManager::StopListening() {
    if (DudadNotePlayer* p = listened.get()) {
        p->OnNoteHit.Remove(hitId);
        p->OnNoteFail.Remove(failId);
        p->OnNoteMiss.Remove(missId);
        p->OnTailComplete.Remove(completeId);
        p->OnTailRelease.Remove(releaseId);
        p->OnTailUpdate.Remove(updateId);
    }
    listened.Reset();
}

float ScoreManager::GetScore() const {
    return tailsHoldTime_ * pointsPerSecondDuringHold + static_cast<float>(notesHit_) * pointsPerNoteHit;
}

float ScoreManager::RoundScore(float value) {
    // Halves go to the even neighbour (the default rounding mode).
    return std::nearbyint(value);
}

float ScoreManager::GetRoundedScore() const { return RoundScore(GetScore()); }

// Computed on first use and kept until SetSong sets it back to 0. Fifty notes, two of them held
// for 1.5 seconds each and above the tail minimum, give 3 * 10 + 50 * 10 = 530.
float ScoreManager::GetMaxScore() {
    if (maxScore <= 0 && song) {
        float heldSeconds = 0;
        for (const SongNote& n : song->notes)
            if (n.length > song->minDurationWithTail) heldSeconds += n.length;
        maxScore = heldSeconds * pointsPerSecondDuringHold +
                   static_cast<float>(song->notes.size()) * pointsPerNoteHit;
    }
    return maxScore;
}

float ScoreManager::GetRoundedMaxScore() { return RoundScore(GetMaxScore()); }

// Divides by all notes of the song, including those not reached yet, so 30 hits out of 40 notes
// give 0.75 at any moment.
float ScoreManager::GetAccuracy() const {
    if (!song || song->notes.empty()) return 0;
    return static_cast<float>(notesHit_) / static_cast<float>(song->notes.size());
}

// Hits and fails are still counted while training, but the balance and level stay where they were
// and resume from there in playing mode.
void ScoreManager::EnableTrainingMode() {
    trainingMode_ = true;
    if (Indicator) Indicator->Disable();
}

void ScoreManager::EnablePlayingMode() {
    trainingMode_ = false;
    if (Indicator) Indicator->Enable();
}

void ScoreManager::Reset() {
    notesHit_ = notesFailed_ = tailsDropped_ = tailsCompleted_ = 0;
    tailsHoldTime_ = 0;
    notesFailedBalance = 1;
    indicatorLevel = maxIndicatorLevel;
}

void ScoreManager::SetSong(const Song* s) {
    song = s;
    maxScore = 0;
}

void ScoreManager::CountHit() {
    ++notesHit_;
    if (!trainingMode_) MoveLives(HitStep);
}

void ScoreManager::CountFail() {
    ++notesFailed_;
    if (!trainingMode_) MoveLives(FailStep);
}

// From a balance of 1, three fails bring it to about 0, which costs a level and puts it back near
// 1. Twelve fails in a row therefore use up the four levels.
void ScoreManager::MoveLives(float v) {
    notesFailedBalance = notesFailedBalance + v;
    if (notesFailedBalance >= 1) {
        if (Indicator) Indicator->Increment();
        notesFailedBalance = notesFailedBalance - 1;
        indicatorLevel = std::min(indicatorLevel + 1, maxIndicatorLevel);
    } else if (notesFailedBalance <= 0) {
        if (Indicator) Indicator->Decrement();
        notesFailedBalance = notesFailedBalance + 1;
        // The level before the loss is needed because the clamp at 0 hides whether the last one
        // just went.
        const int before = indicatorLevel;
        indicatorLevel = std::max(indicatorLevel - 1, 0);
        // After every judgement of the frame, so a win in the same frame comes first.
        if (before <= 1 && !OnSongFail.Empty()) StartCoroutine(RaiseSongFailAtEndOfFrame());
    }
}

engine::Routine ScoreManager::RaiseSongFailAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    OnSongFail.Invoke();
}

}  // namespace tovrik
