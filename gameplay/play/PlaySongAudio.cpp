/*
 * Runs two audio sources as one song, either of which may be missing. Positions live in the
 * sources themselves, so playing, seeking and reading the clock need no counter of their own. The
 * length is taken once, at construction.
 */
#include "gameplay/play/PlaySongAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace tovrik {

namespace {
bool HasClip(const engine::AudioSource* s) { return s && s->clip(); }
float ClipLength(const engine::AudioSource* s) { return HasClip(s) ? s->clip()->length() : 0.0f; }
}  // namespace

PlaySongAudio::PlaySongAudio(engine::AudioSource* m, engine::AudioSource* b) : melody(m), backing(b) {
    audioLength = std::max(ClipLength(m), ClipLength(b));
    if (m) m->Stop();
    if (b) b->Stop();
}

void PlaySongAudio::Play() {
    engine::AudioSource* m = melody.get();
    engine::AudioSource* b = backing.get();
    // A source at 0 while the other is further on stays silent, since starting it now would sound
    // its opening out of step.
    const bool fromStart = (!HasClip(m) || m->timeSamples() == 0) && (!HasClip(b) || b->timeSamples() == 0);
    for (engine::AudioSource* s : {m, b})
        if (HasClip(s) && !s->isPlaying() && (fromStart || s->timeSamples() > 0)) s->Play();
}

void PlaySongAudio::Pause() {
    for (engine::AudioSource* s : {melody.get(), backing.get()})
        if (HasClip(s) && s->isPlaying()) s->Pause();
}

void PlaySongAudio::Stop() {
    for (engine::AudioSource* s : {melody.get(), backing.get()})
        if (HasClip(s)) s->Stop();
}

void PlaySongAudio::SetAudioTime(float seconds) {
    seconds = std::max(0.0f, seconds);
    for (engine::AudioSource* s : {melody.get(), backing.get()}) {
        if (!HasClip(s)) continue;
        const auto& clip = s->clip();
        // At 44100 Hz, 2.5 s is frame 110250; a 2 s clip holds 88200, so that source stops while a
        // longer one moves there.
        const double frame = std::floor(static_cast<double>(seconds) * clip->frequency());
        if (frame >= clip->samples()) s->Stop();
        else s->setTimeSamples(static_cast<int>(frame));
    }
}

float PlaySongAudio::GetAudioTime() const {
    float t = 0;
    for (engine::AudioSource* s : {melody.get(), backing.get()})
        if (HasClip(s)) t = std::max(t, s->time());
    return t;
}

void PlaySongAudio::SetSpeed(const engine::AudioMixerGroupPtr& group, float speed) {
    const bool direct = speed == 1.0f || !group;
    if (!direct) {
        // The two factors are reciprocal: speed 0.5 gives 0.5 and 2, so the tempo changes while
        // the key holds.
        group->SetFloat("Pitch", speed);
        group->SetFloat("Pitch Shift", 1.0f / speed);
        group->SetFloat("FFT size", speed >= 1.0f ? 1024.0f : 2048.0f);
    }
    for (engine::AudioSource* s : {melody.get(), backing.get()})
        if (s) s->setOutputAudioMixerGroup(direct ? nullptr : group);
}

}  // namespace tovrik
