#pragma once
// Counts hits, fails, misses and held tail seconds, keeps the score and the lives, and raises
// the song failure at the end of the frame in which the last life is lost.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/GameFailureIndicator.h"
#include "music/songs/Song.h"

namespace tovrik {

class ScoreManager : public engine::Component {
public:
    static constexpr float pointsPerNoteHit = 10;
    static constexpr float pointsPerSecondDuringHold = 10;
    static constexpr int notesToIncreaseIndicator = 7;
    static constexpr int notesToLowerIndicator = 3;
    static constexpr int maxIndicatorLevel = 4;
    static constexpr int nOfDecimalPlacesForScore = 0;
    // The lives move in 32-bit steps: +0.14285715 a hit, -0.33333334 a fail.
    static constexpr float HitStep = 1.0f / static_cast<float>(notesToIncreaseIndicator);
    static constexpr float FailStep = -1.0f / static_cast<float>(notesToLowerIndicator);

    engine::Ref<GameFailureIndicator> Indicator;
    engine::Ref<DudadNotePlayer> NotePlayer;

    engine::Event<> OnSongFail;

    // NotePlayer is set before Awake (the listeners are added then).
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float GetScore() const;
    float GetRoundedScore() const;
    float GetMaxScore();
    float GetRoundedMaxScore();
    // 0 for a song without notes.
    float GetAccuracy() const;

    void EnableTrainingMode();
    void EnablePlayingMode();
    void Reset();
    void ForceScoreNote() { CountHit(); }
    void SetSong(const Song* s);

    uint32_t notesHit() const { return notesHit_; }
    uint32_t notesFailed() const { return notesFailed_; }
    uint32_t notesMissed() const { return notesMissed_; }
    uint32_t tailsDropped() const { return tailsDropped_; }
    uint32_t tailsCompleted() const { return tailsCompleted_; }
    float tailsHoldTime() const { return tailsHoldTime_; }
    bool IsTrainingModeEnabled() const { return trainingMode_; }
    float NotesFailedBalance() const { return notesFailedBalance; }
    int IndicatorLevel() const { return indicatorLevel; }

    static float RoundScore(float value);

protected:
    bool IsStepped() const override { return false; }

private:
    void CountHit();
    void CountFail();
    void MoveLives(float v);
    engine::Routine RaiseSongFailAtEndOfFrame();
    void Listen(DudadNotePlayer* player);
    void StopListening();

    uint32_t notesHit_ = 0, notesFailed_ = 0, notesMissed_ = 0, tailsDropped_ = 0, tailsCompleted_ = 0;
    float tailsHoldTime_ = 0;
    bool trainingMode_ = false;
    float notesFailedBalance = 1;
    int indicatorLevel = maxIndicatorLevel;
    const Song* song = nullptr;
    float maxScore = 0;

    engine::Ref<DudadNotePlayer> listened;
    int hitId = 0, missId = 0, failId = 0, completeId = 0, releaseId = 0, updateId = 0;
};

}  // namespace tovrik
