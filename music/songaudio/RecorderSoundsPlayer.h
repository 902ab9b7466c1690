#pragma once
// Recorder notes from recorded clips: each note has a start part and a loop part that
// continues it, so a held note can sound for any length. The loop part is scheduled on
// the audio clock to begin on the sample after the start part ends. Sources come from a
// pool that only grows (Object Pool).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace tovrik {

class RecorderSoundsPlayer : public engine::Component {
public:
    enum class AudioPartType { Start = 0, Loop = 1 };

    class PlayingNoteInfo {
    public:
        engine::Ref<engine::AudioSource> InitialAudioSource;
        engine::Ref<engine::AudioSource> LoopAudioSource;
        engine::RoutineHandle FadeVolumeRoutine;  // empty while the note is held
    };

    static constexpr float DefaultFadeOffset = 0.1f;
    static constexpr float DefaultFadeDuration = 0.1f;
    static constexpr int StartingPoolSize = 4;
    static constexpr float HoldUntilFinished = -1.0f;
    static constexpr const char* NotesFolder = "Sounds/Flute Notes/Loopable/";

    // Output group of every source made here; set in the scene.
    engine::AudioMixerGroupPtr mixerGroup;

    // "Sounds/Flute Notes/Loopable/D#6 Start" and the like.
    static std::string NoteResourcePath(int noteIndex, AudioPartType part);

    // duration -1 holds the note until FinishNote.
    void Play(int noteIndex, float duration, float volume, float fadeDuration = DefaultFadeDuration,
              float fadeOffset = DefaultFadeOffset);
    // A held note runs on for duration seconds and fades out; nothing when it is not
    // sounding or already fading.
    void FinishNote(int noteIndex, float duration, float fadeDuration, float fadeOffset);
    void FinishAllNotes(float duration, float fadeDuration, float fadeOffset);
    void StopAllNotes();
    // Stops everything, ends every fade and frees every source.
    void SetSilence();

    bool IsNoteSounding(int noteIndex) const { return activeNotesDictionary.count(noteIndex) != 0; }
    const PlayingNoteInfo* NoteInfo(int noteIndex) const;
    const std::vector<engine::Ref<engine::AudioSource>>& AudioSources() const { return audioSources; }

    void Awake() override;

protected:
    bool IsStepped() const override { return false; }

private:
    using NoteInfoPtr = std::shared_ptr<PlayingNoteInfo>;

    engine::AudioClipPtr GetClip(int noteIndex, AudioPartType part);
    engine::AudioSource* AddSource();
    engine::AudioSource* FreeSource();
    void Release(PlayingNoteInfo& note);
    void Forget(int noteIndex);
    void StartFade(int noteIndex, const NoteInfoPtr& note, float duration, float fadeDuration, float fadeOffset);
    engine::Routine FadeVolume(int noteIndex, NoteInfoPtr note, double duration, double fadeDuration,
                               double fadeOffset);

    std::map<std::pair<int, AudioPartType>, engine::AudioClipPtr> soundsCache;  // null: missing
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    std::map<int, NoteInfoPtr> activeNotesDictionary;
    std::set<engine::AudioSource*> audioSourcesInUse;
};

}  // namespace tovrik
