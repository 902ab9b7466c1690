/*
 * Plays sounds through a pool of audio sources that grows when no source is idle. The static calls
 * act on the one registered player; without one PlaySound warns and the others do nothing. Each
 * pool entry carries the id of its last sound, which the calls by id match against, and a counter
 * named sound that changes at each play or stop. A fade remembers the counter's value it began
 * with, so it cannot carry on into a later sound on the same source.
 */
#include "framework/audio/SoundsPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tovrik {

void SoundsPlayer::Awake() {
    // A second player stays unregistered and creates no sources; the first keeps serving the
    // static calls.
    if (instance_) {
        engine::Log::Error("Multiple instances of SoundsPlayer!");
        return;
    }
    instance_ = this;
    for (int i = 0; i < StartingPoolSize; ++i) CreateSource();
}

void SoundsPlayer::OnDestroy() {
    // The check keeps a rejected second player from unregistering the first when it is destroyed.
    if (instance_.get() == this) instance_ = nullptr;
}

SoundsPlayer::AudioSourceWithID& SoundsPlayer::CreateSource() {
    engine::GameObject* host = audioSourcesContainer ? audioSourcesContainer.get() : gameObject();
    auto entry = std::make_unique<AudioSourceWithID>();
    engine::AudioSource* source = host->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->setOutputAudioMixerGroup(mixerGroup);
    entry->AudioSource = source;
    entry->player = this;
    audioSources.push_back(std::move(entry));
    // The entry lives on the heap, so the reference stays good when the list grows.
    return *audioSources.back();
}

SoundsPlayer::AudioSourceWithID& SoundsPlayer::IdleSource() {
    for (auto& s : audioSources)
        if (s->AudioSource && s->IsIdle()) return *s;
    return CreateSource();
}

// A nullopt id matches the entries whose sound was given none. An entry keeps its id after its
// sound ends, so f may also meet sources that play nothing.
template <typename F>
void SoundsPlayer::ForEachWithId(const std::optional<std::string>& id, F&& f) {
    SoundsPlayer* player = instance();
    if (!player) return;
    for (auto& s : player->audioSources)
        if (s->AudioSource && s->ID == id) f(*s);
}

void SoundsPlayer::PlaySound(const engine::AudioClipPtr& clip, float volume, float delay, float pitch, bool loop,
                             bool isUnstoppable, std::optional<std::string> id) {
    // Written as a negated comparison so that a NaN volume is turned away along with zero and
    // negative ones.
    if (!clip || !(volume > 0.0f)) return;
    SoundsPlayer* player = instance();
    if (!player) {
        engine::Log::Warning("SoundsPlayer.PlaySound: no sounds player in the scene");
        return;
    }
    AudioSourceWithID& s = player->IdleSource();
    // Done by hand instead of through Stop(), which would return early if the entry's last sound
    // was unstoppable. The fade has to end before the new volume is set.
    s.EndFade();
    s.paused = false;
    ++s.sound;
    engine::AudioSource* source = s.AudioSource.get();
    source->setClip(clip);
    // Volume, pitch and loop are set each time because the reused source still has those of its
    // last sound.
    source->setVolume(volume);
    source->setPitch(pitch);
    source->setLoop(loop);
    s.ID = std::move(id);
    s.IsUnstoppable = isUnstoppable;
    s.Play(delay);
}

void SoundsPlayer::StopAllSounds() {
    SoundsPlayer* player = instance();
    if (!player) return;
    for (auto& s : player->audioSources) s->Stop();
}

void SoundsPlayer::StopSoundsWithId(const std::optional<std::string>& id) {
    ForEachWithId(id, [](AudioSourceWithID& s) { s.Stop(); });
}

void SoundsPlayer::PauseSoundsWithID(const std::optional<std::string>& id) {
    ForEachWithId(id, [](AudioSourceWithID& s) { s.Pause(); });
}

void SoundsPlayer::UnPauseSoundsWithID(const std::optional<std::string>& id) {
    ForEachWithId(id, [](AudioSourceWithID& s) { s.UnPause(); });
}

void SoundsPlayer::SetLoopOnSoundsWithID(const std::optional<std::string>& id, bool loop) {
    ForEachWithId(id, [loop](AudioSourceWithID& s) { s.AudioSource->setLoop(loop); });
}

void SoundsPlayer::FadeSoundsWithId(const std::optional<std::string>& id, float targetVolume, float duration) {
    ForEachWithId(id, [&](AudioSourceWithID& s) {
        if (s.IsPlaying()) s.Fade(targetVolume, duration);
    });
}

void SoundsPlayer::SetMixerGroup(engine::AudioMixerGroupPtr group) {
    SoundsPlayer* player = instance();
    if (!player) return;
    // Stored as well as applied, because CreateSource gives it to sources added later.
    player->mixerGroup = group;
    for (auto& s : player->audioSources)
        if (s->AudioSource) s->AudioSource->setOutputAudioMixerGroup(group);
}

void SoundsPlayer::AudioSourceWithID::Play(float delay) {
    if (!AudioSource) return;
    if (delay > 0.0f) AudioSource->PlayDelayed(delay);
    else AudioSource->Play();
}

void SoundsPlayer::AudioSourceWithID::Stop() {
    if (IsUnstoppable) return;
    EndFade();
    paused = false;
    ++sound;
    if (AudioSource) AudioSource->Stop();
}

void SoundsPlayer::AudioSourceWithID::Pause() {
    // Only a playing source is marked as paused, so UnPause leaves sounds that had already ended
    // alone.
    if (!AudioSource || !AudioSource->isPlaying()) return;
    AudioSource->Pause();
    paused = true;
}

void SoundsPlayer::AudioSourceWithID::UnPause() {
    if (!AudioSource || !paused) return;
    AudioSource->UnPause();
    paused = false;
}

void SoundsPlayer::AudioSourceWithID::EndFade() {
    if (fadeRoutine.IsRunning()) fadeRoutine.Stop();
    fadeRoutine = {};
}

void SoundsPlayer::AudioSourceWithID::Fade(float targetVolume, float duration) {
    if (!IsPlaying() || !player) return;
    // A NaN target would never equal the volume, and an infinite duration gives a rate of 0;
    // either way the fade would not reach its end.
    if (!std::isfinite(targetVolume) || !std::isfinite(duration)) {
        engine::Log::Error("SoundsPlayer fade: target volume and duration must be numbers");
        return;
    }
    fadeRoutine = player->StartCoroutine(FadeRoutine(targetVolume, duration, sound));
}

engine::Routine SoundsPlayer::AudioSourceWithID::FadeRoutine(float targetVolume, float duration, int startedOn) {
    // A source's volume lives in 0..1: a target outside could never be reached.
    const float target = std::clamp(targetVolume, 0.0f, 1.0f);
    if (!AudioSource) co_return;
    // Volume change per second, fixed at the start. A duration of zero or less sets the target at
    // once, and the loop's first pass then finishes the fade.
    const float rate = duration > 0.0f ? (target - AudioSource->volume()) / duration : 0.0f;
    if (!(duration > 0.0f)) AudioSource->setVolume(target);
    // Checked again after each frame, since the source may be destroyed or given another sound in
    // between.
    while (AudioSource && sound == startedOn) {
        engine::AudioSource* source = AudioSource.get();
        const float volume = source->volume();
        if (volume == target) {
            // Stops the source directly, so fading to 0 ends an unstoppable sound too.
            if (volume == 0.0f) source->Stop();
            co_return;
        }
        if (source->isPlaying()) {
            float next = volume + rate * engine::Time::deltaTime();
            // Landing exactly on the target is what lets the equality test above end the loop.
            // From 1 to 0.25 in 0.5 s the rate is -1.5; with frames of 0.2 s the volume goes 0.7,
            // 0.4, then 0.1, which becomes 0.25.
            if ((rate > 0.0f && next > target) || (rate < 0.0f && next < target)) next = target;
            source->setVolume(next);
        } else if (!paused) {
            // The sound ended on its own: nothing is left to fade.
            co_return;
        }
        // A paused sound also comes here with its volume unchanged, so the fade resumes where it
        // was once the sound does.
        co_await engine::NextFrame{};
    }
}

}  // namespace tovrik
