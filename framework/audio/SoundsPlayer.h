#pragma once
// The game's one-shot sound effects: a pool of audio sources on one player component,
// reached statically. Sounds carry a text id so that a group can be stopped, paused,
// looped or faded together.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace tovrik {

class SoundsPlayer : public engine::Component {
public:
    static constexpr int StartingPoolSize = 4;

    // One pooled source and the sound last started on it.
    class AudioSourceWithID {
    public:
        std::optional<std::string> ID;
        engine::Ref<engine::AudioSource> AudioSource;
        bool IsUnstoppable = false;

        void Play(float delay);
        // Unless unstoppable: ends its fade and stops the source.
        void Stop();
        void Fade(float targetVolume, float duration);
        void Pause();
        void UnPause();
        bool IsPlaying() const { return AudioSource && AudioSource->isPlaying(); }
        // Neither playing nor paused: free for the next sound.
        bool IsIdle() const { return !IsPlaying() && !paused; }

    private:
        friend class SoundsPlayer;
        engine::Routine FadeRoutine(float targetVolume, float duration, int sound);
        void EndFade();

        SoundsPlayer* player = nullptr;
        engine::RoutineHandle fadeRoutine;
        bool paused = false;
        // Changes with every start and stop, so a fade only ever shapes the sound it began on.
        int sound = 0;
    };

    // Set in the scene before Awake.
    engine::Ref<engine::GameObject> audioSourcesContainer;
    engine::AudioMixerGroupPtr mixerGroup;

    static SoundsPlayer* instance() { return instance_.get(); }

    static void PlaySound(const engine::AudioClipPtr& clip, float volume = 1.0f, float delay = 0.0f,
                          float pitch = 1.0f, bool loop = false, bool isUnstoppable = false,
                          std::optional<std::string> id = std::nullopt);
    static void StopAllSounds();
    static void StopSoundsWithId(const std::optional<std::string>& id);
    static void PauseSoundsWithID(const std::optional<std::string>& id);
    static void UnPauseSoundsWithID(const std::optional<std::string>& id);
    static void SetLoopOnSoundsWithID(const std::optional<std::string>& id, bool loop);
    static void FadeSoundsWithId(const std::optional<std::string>& id, float targetVolume, float duration);
    static void SetMixerGroup(engine::AudioMixerGroupPtr group);

    const std::vector<std::unique_ptr<AudioSourceWithID>>& AudioSources() const { return audioSources; }

    void Awake() override;
    void OnDestroy() override;

private:
    AudioSourceWithID& CreateSource();
    AudioSourceWithID& IdleSource();
    template <typename F>
    static void ForEachWithId(const std::optional<std::string>& id, F&& f);

    static inline engine::Ref<SoundsPlayer> instance_;
    std::vector<std::unique_ptr<AudioSourceWithID>> audioSources;
};

}  // namespace tovrik
