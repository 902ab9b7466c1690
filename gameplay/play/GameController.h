#pragma once
// The play scene's conductor: runs the song clock, spawns a monster for every note in time to
// reach the playing spots, moves the monsters, lets the note player judge them, switches to
// training mode on a seek, and ends the song as a win, a loss or a training end.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/audio/MicrophoneManager.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/DudadSpritesBody.h"
#include "gameplay/play/DudadSpritesTails.h"
#include "gameplay/play/EndgameScreenType.h"
#include "gameplay/play/GamePositions.h"
#include "gameplay/play/ScoreManager.h"
#include "gameplay/play/SongPlayer.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/RecorderType.h"
#include "music/pitch/AudioAnalyser.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "music/songaudio/SongAudioPlayer.h"
#include "music/songs/Song.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class TowerFlames;
class PlaySongWithButtonsMode;
class TailParticleSystemController;
class GameAutoPlayer;

// The active profile's options as the play scene uses them; read again at every placement
// of the song, so a change in the pause menu's options counts from the next retry or seek.
struct PlayOptions {
    int NoteSpeed = 100;    // percent
    int NoteDelay = -240;   // milliseconds
    int MusicSpeed = 100;   // percent
    int PlayingOctave = 5;
    RecorderType recorderType = RecorderType::German;
    bool buttonsMode = false;
    DudadNameDisplayType DudadNameDisplay = DudadNameDisplayType::None;
    std::optional<std::string> SelectedMicrophone;
    bool UseMelody = false;

    // A new player's options without a profile.
    static PlayOptions FromProfile(const UserProfile* profile);
};

class GameController : public SongPlayer {
public:
    static constexpr float SeekStep = 5.0f;
    static constexpr float GrowInAge = 0.2f;
    static constexpr float GrowDuration = 0.35f;
    static constexpr float LingerAfterNote = 4.0f;
    static constexpr int MicrophoneStartDelayFrames = 5;

    static GameController* instance() { return instance_.get(); }

    // Scene references.
    std::string DudadNoteTemplate = "Prefabs/Dudad Note";
    std::string NoteTailTemplate = "Prefabs/Dudad Note Tail";
    std::string NoteHitTemplate = "Prefabs/Note Hit";
    std::string FlameBurstTemplate = "Prefabs/Flame Burst";
    engine::Ref<MicrophoneManager> microphone;
    engine::Ref<engine::Animator> dragonAnimator;
    engine::Ref<engine::AudioSource> MelodyAudioSource;
    engine::Ref<engine::AudioSource> BackingAudioSource;
    engine::AudioMixerGroupPtr audioSpeedMixerGroup;
    engine::Ref<engine::Transform> ScoreAnimation;
    engine::Ref<engine::Transform> GraphicsContainer;
    engine::Ref<engine::Transform> FlamePosition;
    engine::Ref<engine::GameObject> SkipToEndButton;
    engine::Ref<DudadNotePlayer> notePlayer;
    // The tower's flames show the fingering of the note being played (set with the displays).
    engine::Ref<TowerFlames> towerFlames;
    engine::Ref<ScoreManager> scoreManager;
    engine::Ref<GamePositions> gamePositions;
    engine::Ref<engine::Transform> trainingModePopUp;
    engine::Ref<engine::Transform> songTitlePopUp;
    engine::Ref<engine::Image> songTitlePopupImage;
    engine::Ref<engine::TextUGUI> songTitlePopupText;
    // Shown while a song plays and hidden at its end; the second list only with the note buttons.
    std::vector<engine::Ref<engine::GameObject>> ObjectsToDisable;
    std::vector<engine::Ref<engine::GameObject>> ObjectsToDisableInButtonsMode;
    engine::Ref<PlaySongWithButtonsMode> buttonsMode;
    engine::Ref<TailParticleSystemController> tailParticles;
    engine::Ref<GameAutoPlayer> gameAutoPlayer;
    // Replayed from their start on every hit.
    std::vector<engine::Ref<engine::Animation>> screenShakeAnimations;
    // The note-name label put on each monster when the profile shows note names.
    std::string NoteNameTemplate = "Prefabs/Note Name";

    // Raised when the song's audio cannot be loaded (with the reason), after the dialog opened.
    engine::Event<const std::string&> OnAudioLoadFailed;
    // Raised when a song ends (the end screen's hand-over).
    engine::Event<EndgameScreenType, const SongScore&> OnSongEnd;

    // Static operations on the live conductor (pause menu, progress bar, end screen).
    static void PauseSong();
    static void ResumeSong();
    static void RestartSong();
    static void GoForwardInSong();
    static void GoBackwardInSong();
    static void RestartSongAtNormalizedTime(float timeFraction);
    static void FinishSong();
    static float GetSongMeasureDuration();

    float SongTime() const { return songTime; }
    float Delay() const { return delay; }
    float NoteSpeed() const { return noteSpeed; }
    float AudioLength() const { return songAudio ? songAudio->GetAudioLength() : 0.0f; }
    bool IsPlaying() const { return isPlaying; }
    bool IsGameFrozen() const { return isGameFrozen; }
    bool HasEnded() const { return ended; }
    bool HasAudio() const { return songAudio != nullptr; }
    // The song's audio could not be loaded: the song cannot start (the reason is logged).
    bool HasAudioFailed() const { return audioFailed; }
    const Song& song() const { return song_; }
    const NoteList& noteObjects() const { return noteObjects_; }
    size_t QueuedNotes() const { return eventQueue.size(); }
    AudioAnalyser* audioAnalyser() const { return audioAnalyser_.get(); }

    // Spawns a monster for the note at spawn time `time` (the clock plus the lead time).
    void CreateDudadNote(const SongNote& note, float time);
    void SetPlayingPositionsForFluteIndex(int fluteIndex);
    void ClearPlayingPositions();
    // The note buttons' press and release of a diatonic step (0 for C up to 6 for B).
    void BeginSimulatedFluteIndex(int tone);
    void EndSimulatedFluteIndex(int tone);
    int HeldToneIndex() const { return heldToneIndex; }
    // The text a note-name label shows for a note in a naming system.
    static std::string NoteNameText(const SongNote& note, DudadNameDisplayType display);
    // The analyser's played note: the detected MIDI note minus 12, 0 for silence.
    void OnPlayedNote(int noteIndex);
    // Developer buttons.
    void OnWinButtonClick() { FinishSong(); }
    void OnLoseButtonClick() { EndSong(EndgameScreenType::Loser); }
    void OnFireButtonClick();

    // Audio-ready step (also for tests that hand clips in directly).
    void OnAudioReady(engine::AudioClipPtr melody, engine::AudioClipPtr backing);
    void OnAudioFailed(const std::string& error);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Restart();
    void StartStep();
    void Play();
    void Pause();
    void ClockStep();
    void PlaceSongAt(float startTime);
    void CleanUp();
    void MoveNotes(float d);
    void Seek(float target);
    void EnableTrainingMode();
    void EndSong(EndgameScreenType type);
    void ShowTitlePopUp();
    void SetObjectsShown(bool shown);
    int LaneOf(int fluteIndex) const;
    void OnNoteHit(SongNoteObject* note);
    void OnNoteFail(SongNoteObject* note);
    void OnTailRelease(SongNoteTailObject* tail);
    void LoadAudio();
    void ShowIllustration();
    void ShowTitleText();
    void AddNoteNameLabel(SongNoteObject* note);
    void EndHeldButtonNote();
    void SetMelodyMute(bool mute);
    void InitializeNoteButtons(const UserProfile* profile);
    void OnRecorderTypeChanged(RecorderType type);

    static inline engine::Ref<GameController> instance_;

    PlayOptions options;
    std::unique_ptr<AudioAnalyser> audioAnalyser_;
    bool allowSkipToEnd = false;
    bool usingFireAnimation = false;
    SongInfoPtr songInfo;
    Song song_;
    std::unique_ptr<SongAudioPlayer> songAudio;
    bool audioFailed = false;
    engine::Ref<DudadSpritesBody> dudadSpritesBody;
    engine::Ref<DudadSpritesTails> dudadSpritesTails;
    float songFinishTime = 0;
    int heldToneIndex = -1;
    int lastNoteIndex = 0;
    bool isPlaying = false;
    bool isGameFrozen = false;
    bool ended = false;
    NoteList noteObjects_;
    std::vector<engine::Ref<SongNoteTailObject>> tailObjects;
    float songTime = 0;
    float delay = 0;
    std::deque<SongNote> eventQueue;
    float noteSpeed = 10;
    engine::Sequence trainingModePopupTween;
    engine::Sequence songTitlePopupTween;
    std::function<void()> pendingActionsForPlay;
    // Lets the song go on: runs the pending action, or else `otherwise` once there is audio.
    void Unfreeze(const std::function<void()>& otherwise);

    int songFailId = 0, hitId = 0, failId = 0, releaseId = 0, recorderTypeId = 0, micUpdateId = 0, languageId = 0;
    engine::Ref<MicrophoneManager> listenedMicrophone;
    // The profile whose recorder-type change is listened to, to unsubscribe from that one.
    std::weak_ptr<UserProfile> listenedProfile;
};

}  // namespace tovrik
