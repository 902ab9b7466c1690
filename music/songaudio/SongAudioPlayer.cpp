/*
 * Drives a melody source and a backing source as one player, passing each operation on to both
 * where it applies. Positions are set per clip in sample frames, and Play uses those positions to
 * decide between a fresh start and a resume. Tempo is handled apart from the sources' own pitch:
 * SetSpeed sets parameters on a mixer group and routes both sources through it.
 */
#include "music/songaudio/SongAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace tovrik {

namespace {
bool HasClip(const engine::AudioSource* s) { return s && s->clip(); }
float ClipLength(const engine::AudioSource* s) { return HasClip(s) ? s->clip()->length() : 0.0f; }
void StartSource(engine::AudioSource* s) {
    if (HasClip(s) && !s->isPlaying()) s->Play();
}
// Paused afterwards; a source with nothing to play counts as paused.
bool PauseSource(engine::AudioSource* s) {
    if (!HasClip(s)) return true;
    // A source with a clip that is not playing is left untouched and answers false, so pausing a
    // stopped song reports failure.
    if (!s->isPlaying()) return false;
    s->Pause();
    return true;
}
}  // namespace

SongAudioPlayer::SongAudioPlayer(engine::AudioSource* melody, engine::AudioSource* backing)
    : melodySource(melody), backingSource(backing) {
    // The length is read once, here: clips of 90 s and 92.5 s give 92.5, and a clip assigned to a
    // source later does not change it.
    audioLengthCache = std::max(ClipLength(melody), ClipLength(backing));
    if (melody) melody->Stop();
    if (backing) backing->Stop();
}

template <typename F>
void SongAudioPlayer::ForEachWithClip(F&& f) const {
    for (engine::AudioSource* s : {melodySource.get(), backingSource.get()})
        if (HasClip(s)) f(*s);
}

void SongAudioPlayer::Play() {
    engine::AudioSource* m = melodySource.get();
    engine::AudioSource* b = backingSource.get();
    // If one source stands past 0, a source at 0 stays silent. After a seek beyond the end of a
    // shorter melody, only the backing resumes and the melody does not start over.
    const bool fromStart = (!HasClip(m) || m->timeSamples() == 0) && (!HasClip(b) || b->timeSamples() == 0);
    for (engine::AudioSource* s : {m, b})
        if (fromStart || (HasClip(s) && s->timeSamples() > 0)) StartSource(s);
}

bool SongAudioPlayer::Pause() {
    // Both are paused whatever the first one answers.
    const bool melodyPaused = PauseSource(melodySource.get());
    const bool backingPaused = PauseSource(backingSource.get());
    return melodyPaused && backingPaused;
}

bool SongAudioPlayer::Stop() {
    ForEachWithClip([](engine::AudioSource& s) { s.Stop(); });
    return true;
}

void SongAudioPlayer::SetAudioTime(float seconds) {
    if (!std::isfinite(seconds)) {
        engine::Log::Error("SongAudioPlayer.SetAudioTime: time must be a number");
        return;
    }
    seconds = std::max(0.0f, seconds);
    ForEachWithClip([seconds](engine::AudioSource& s) {
        const auto& clip = s.clip();
        // Each clip uses its own sample rate, so both land on the same moment: 2.5 s is frame
        // 110250 at 44100 Hz and 120000 at 48000 Hz.
        const double frame = std::floor(static_cast<double>(seconds) * clip->frequency());
        // The comparison is made in double before the cast, so a very large time stops the source
        // instead of overflowing the int.
        if (frame >= clip->samples()) s.Stop();
        else s.setTimeSamples(static_cast<int>(frame));
    });
}

void SongAudioPlayer::SetAudioTimeAtPercentage(float fraction) {
    // With the fraction below 1 the rounded-down frame stays inside a clip that has samples: 0.5
    // of 441000 samples gives frame 220500.
    if (!std::isfinite(fraction) || fraction >= 1.0f) return;
    fraction = std::max(0.0f, fraction);
    ForEachWithClip([fraction](engine::AudioSource& s) {
        const auto& clip = s.clip();
        s.setTimeSamples(static_cast<int>(std::floor(static_cast<double>(clip->samples()) * fraction)));
    });
}

float SongAudioPlayer::GetAudioTime() const {
    float t = 0.0f;
    // The larger time wins, so a shorter part that has stopped does not pull the song's time back.
    ForEachWithClip([&t](engine::AudioSource& s) { t = std::max(t, s.time()); });
    return t;
}

bool SongAudioPlayer::IsPlaying() const {
    const engine::AudioSource* m = melodySource.get();
    return m && m->isPlaying();
}

bool SongAudioPlayer::HasAudio() const { return HasClip(melodySource.get()) || HasClip(backingSource.get()); }

void SongAudioPlayer::SetPitch(float pitch) {
    ForEachWithClip([pitch](engine::AudioSource& s) { s.setPitch(pitch); });
}

void SongAudioPlayer::SetMuteMelody(bool mute) {
    if (engine::AudioSource* m = melodySource.get()) m->setMute(mute);
}

void SongAudioPlayer::SetSpeed(const engine::AudioMixerGroupPtr& group, float speed) {
    engine::AudioSource* sources[] = {melodySource.get(), backingSource.get()};
    // This case comes before the group check, so normal speed can be restored with a null group.
    if (speed == 1.0f) {
        for (engine::AudioSource* s : sources)
            if (s) s->setOutputAudioMixerGroup(nullptr);
        return;
    }
    // Zero has to be refused before the division below.
    if (!std::isfinite(speed) || speed <= 0.0f) {
        engine::Log::Error("SongAudioPlayer.SetSpeed: speed must be above 0, got " + std::to_string(speed));
        return;
    }
    if (!group) {
        engine::Log::Error("SongAudioPlayer.SetSpeed: no mixer group for speed " + std::to_string(speed));
        return;
    }
    group->SetFloat("Pitch", speed);
    // The two factors cancel out in pitch: speed 0.8 sets 0.8 and 1.25, whose product is 1. They
    // are set before the sources are routed, so no source enters the group with the values of an
    // earlier speed.
    group->SetFloat("Pitch Shift", 1.0f / speed);
    group->SetFloat("FFT size", speed >= 1.0f ? SmallFftSize : LargeFftSize);
    for (engine::AudioSource* s : sources)
        if (s && s->outputAudioMixerGroup() != group) s->setOutputAudioMixerGroup(group);
}

}  // namespace tovrik
