#pragma once
// The learn-a-note exercise: one note flies again and again as a held monster; playing and
// holding it fills an indicator, and a full indicator stores a note still to learn in the
// profile and leads on to the next note (or, after the last one, toward the game).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/audio/MicrophoneManager.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/InputContextComponent.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/DudadPapersTextureLoader.h"
#include "gameplay/play/DudadSpritesTails.h"
#include "gameplay/play/GamePositions.h"
#include "gameplay/play/SongPlayer.h"
#include "music/notes/Flute.h"
#include "music/pitch/AudioAnalyser.h"

namespace tovrik {

class PlaySongWithButtonsMode;
class TailParticleSystemController;
class TowerFlames;

class PlayingIndicatorFiller : public engine::Component {
public:
    static constexpr float Full = 0.999f;

    engine::Ref<engine::Image> filler;  // a filled image, 0 to 1
    engine::Ref<engine::Image> glow;

    void Setup();
    // False, changing nothing, once full; otherwise grows and tells whether it is now full.
    bool IncreaseFill(float amount);
    void ResetFill();
    void StopGlow();
    void FadeOut();
    float Fill() const { return filler ? filler->fillAmount() : 0.0f; }
    bool IsSetUp() const { return static_cast<bool>(canvasGroup); }

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<engine::CanvasGroup> canvasGroup;
};

enum class PlayHelperState { None = 0, Wait = 1, Play = 2, Hold = 3, Stop = 4 };

class FingerTutorialPlaySong : public SongPlayer, public IInputMapper {
public:
    static constexpr float NoteLength = 3.0f;
    static constexpr float NoteInterval = 2.0f;
    static constexpr int NumberOfTailsToComplete = 2;
    static constexpr float delayToNextScene = 4.0f;
    static constexpr float LearnedNoteWait = 0.5f;
    static constexpr int MicrophoneStartDelayFrames = 5;
    // Past this the note has left the board.
    static constexpr float NoteEndX = 50.0f;
    static constexpr const char* LearnedRoutineName = "learnedNote";

    // Scene-set parts.
    std::string DudadNoteTemplate = "Prefabs/Dudad Note";
    std::string NoteTailTemplate = "Prefabs/Dudad Note Tail";
    std::string NoteHitTemplate = "Prefabs/Note Hit";
    std::string FlameBurstTemplate = "Prefabs/Flame Burst";
    engine::Ref<MicrophoneManager> microphone;
    engine::Ref<engine::Transform> GraphicsContainer;
    engine::Ref<engine::Transform> FlamePosition;  // where a hit's burst goes without tower flames
    engine::Ref<TowerFlames> PlayingPositions;
    engine::Ref<TailParticleSystemController> tailParticles;
    engine::Ref<PlaySongWithButtonsMode> buttonsMode;
    engine::Ref<PlayingIndicatorFiller> fillerForRecorder, fillerForButtons;
    engine::Ref<DudadNotePlayer> notePlayer;
    engine::Ref<GamePositions> gamePositions;
    engine::Ref<engine::TextUGUI> playHelperText;
    engine::Ref<InputContextComponent> InputContext;
    float NoteSpeed = 10.0f;
    float distancesMultiplier = 1.0f;

    // The fingering shown on the tower (its flames listen here), and cleared.
    engine::Event<const FingerPositions&> OnPositionFlames;
    engine::Event<> OnClearFlamePositions;

    void Prepare(int fluteIndex);
    void Begin();
    void Reset();
    void End();
    void Register(IInputContext&) override {}

    // The analyser's played note: the MIDI note minus 12, 0 for silence.
    void OnPlayedNote(int noteIndex);
    // The note buttons' steps (diatonic steps from C).
    void OnSimulatedNoteBegin(int step);
    void OnSimulatedNoteEnd(int step);

    bool IsPlaying() const { return isPlaying; }
    int FluteIndex() const { return fluteIndex; }
    float Time() const { return time; }
    int EnabledNoteButtons() const { return enabledNoteButtons; }
    bool IsNoteBeingLearned() const;
    PlayingIndicatorFiller* Filler() const;
    const NoteList& noteObjects() const { return noteObjects_; }
    PlayHelperState playHelperState() const { return playHelperState_; }
    SongNoteObject* CurrentPlayHelperNote() const { return currentPlayHelperNote.get(); }
    AudioAnalyser* audioAnalyser() const { return audioAnalyser_.get(); }
    bool IsLearnedRoutineRunning() const { return learnedRoutine.IsRunning(); }
    // The monster shown at the playing spot while a hit note is held, or null.
    engine::GameObject* HeldDudad() const { return heldDudad_.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool ButtonsMode() const;
    void MakeNote();
    void MoveNotes(float dt);
    void DestroyNote(SongNoteObject* note);
    void SetPlayingPositions(int fluteIndex);
    void ClearPlayingPositions();
    void CleanUpBoard();
    engine::Routine DelayedMicrophoneStart();
    engine::Routine LearnedNoteRoutine(bool isLast);
    void LearnNote();
    void Continue(bool isLast, bool fromRoutine);

    // Coaching steps.
    void HelperWait();
    void HelperPlay();
    void HelperHold();
    void HelperStopAfterMiss();
    void HelperStopAfterRelease();
    void HelperGreat();
    void KillHelperTween();

    void OnNoteHit(SongNoteObject* note);
    // While a hit note is held its monster stays in sight at the playing spot (the note itself
    // flies on unseen with its tail), and pops away when the hold ends.
    void ShowHeldDudad(const SongNoteObject* note);
    void LetGoHeldDudad();
    void RemoveHeldDudad();
    void OnNoteFail(SongNoteObject* note);
    void OnTailRelease(SongNoteTailObject* tail);
    void OnTailComplete(SongNoteTailObject* tail);
    void OnTailUpdate(SongNoteTailObject* tail, float ratio);

    engine::Ref<DudadSpritesTails> tailDictionary;
    std::unique_ptr<DudadPapersTextureLoader> dudadTextureLoader;
    NoteList noteObjects_;
    std::vector<engine::Ref<SongNoteTailObject>> tailObjects;
    std::vector<engine::Ref<engine::GameObject>> hitsObjects;
    engine::Ref<engine::GameObject> heldDudad_;
    float time = 0;
    int lastNoteIndex = 0;
    int heldToneIndex = -1;
    bool isPlaying = false;
    int fluteIndex = 0;
    int enabledNoteButtons = 0;
    std::unique_ptr<AudioAnalyser> audioAnalyser_;
    engine::Ref<SongNoteObject> currentPlayHelperNote;
    bool followingNote = false;  // a followed note that was destroyed still counts until Reset
    PlayHelperState playHelperState_ = PlayHelperState::None;
    engine::Tween playHelperTween;
    engine::RoutineHandle microphoneRoutine;
    engine::RoutineHandle learnedRoutine;
    bool continued = false;
    bool insideLearnedRoutine = false;

    engine::Ref<DudadNotePlayer> subscribedPlayer;
    engine::Ref<MicrophoneManager> subscribedMicrophone;
    int hitId = 0, failId = 0, releaseId = 0, completeId = 0, updateId = 0, micUpdateId = 0;
};

}  // namespace tovrik
