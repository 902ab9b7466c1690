/*
 * Drives one voice's play state from the main thread, while the mixer moves the same state along
 * as it renders. A start sets the voice to Pending with a start frame on the mixer's clock;
 * rendering turns Pending into Playing, and a finished clip into Stopped. Shared state is touched
 * under the audio lock, so a block cannot come between a check and the change that follows it. The
 * output getters read a per-voice ring of recent samples that the mixer fills, not the clip.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLock.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

using State = VoiceState::State;

namespace {
// Limit for the voice alone; the group's Pitch multiplies it later, so 3 in a group at 2 plays at
// 6.
constexpr float kMaxPitch = 3.0f;
}

AudioVoice::AudioVoice() : state_(std::make_unique<VoiceState>()) {
    AudioLockGuard lock(AudioMutex());
    // The mixer keeps this raw pointer, so the state sits at a fixed heap address until the
    // destructor removes it.
    Mixer::Instance().AddVoiceUnlocked(state_.get());
}

AudioVoice::~AudioVoice() {
    AudioLockGuard lock(AudioMutex());
    Mixer::Instance().RemoveVoiceUnlocked(state_.get());
    // The clip and group go with the state while the lock is held, so the audio
    // thread never sees them half released.
    state_.reset();
}

void AudioVoice::setClip(AudioClipPtr clip) {
    AudioLockGuard lock(AudioMutex());
    auto& s = *state_;
    s.clip = std::move(clip);
    s.state = State::Stopped;
    s.position = 0.0;
    s.pausedPendingLeft = -1;
}

AudioClipPtr AudioVoice::clip() const {
    AudioLockGuard lock(AudioMutex());
    return state_->clip;
}

// Common entry for Play, PlayDelayed and PlayScheduled; the caller holds the audio lock. A stopped
// or paused voice keeps its position, so a seek made before the start counts, while one already
// playing or pending goes back to frame 0. Without a clip nothing changes.
void AudioVoice::StartAtUnlocked(int64_t frame) {
    auto& s = *state_;
    if (!s.clip) return;
    if (s.state == State::Playing || s.state == State::Pending) s.position = 0.0;
    s.startFrame = std::max(frame, Mixer::Instance().framesRendered());
    s.state = State::Pending;
    s.pausedPendingLeft = -1;
    // Negative means no earlier gain, so the first block starts at the set volume instead of
    // ramping from a stale one.
    s.appliedGain = -1.0f;
}

void AudioVoice::Play() {
    AudioLockGuard lock(AudioMutex());
    if (state_->state == State::Paused) {
        UnPause();
        return;
    }
    StartAtUnlocked(Mixer::Instance().framesRendered());
}

void AudioVoice::PlayDelayed(float delay) {
    if (!std::isfinite(delay)) {
        Log::Error("AudioSource.PlayDelayed: delay must be a number");
        return;
    }
    // Held from reading the clock to setting the start, so no block slips in between. A delay of
    // 0.5 at 48000 Hz adds 24000 frames.
    AudioLockGuard lock(AudioMutex());
    const Mixer& m = Mixer::Instance();
    const double frames = std::max(0.0, static_cast<double>(delay)) * m.sampleRate();
    StartAtUnlocked(m.framesRendered() + static_cast<int64_t>(std::llround(frames)));
}

void AudioVoice::PlayScheduled(double dspTime) {
    if (!std::isfinite(dspTime)) {
        Log::Error("AudioSource.PlayScheduled: time must be a number");
        return;
    }
    AudioLockGuard lock(AudioMutex());
    const double frame = std::max(0.0, dspTime) * Mixer::Instance().sampleRate();
    StartAtUnlocked(static_cast<int64_t>(std::llround(frame)));
}

void AudioVoice::Pause() {
    AudioLockGuard lock(AudioMutex());
    auto& s = *state_;
    if (s.state == State::Pending) {
        // Keeps the wait, not the start frame, as the clock runs on: a start at 96000 paused at
        // 90000 leaves 6000 frames.
        s.pausedPendingLeft = std::max<int64_t>(0, s.startFrame - Mixer::Instance().framesRendered());
        s.state = State::Paused;
    } else if (s.state == State::Playing) {
        s.pausedPendingLeft = -1;
        s.state = State::Paused;
    }
}

void AudioVoice::UnPause() {
    AudioLockGuard lock(AudioMutex());
    auto& s = *state_;
    if (s.state != State::Paused) return;
    const int64_t now = Mixer::Instance().framesRendered();
    // For a voice paused while playing, -1 becomes 0 and it resumes with the next block from its
    // held position; one paused while pending waits out its remaining frames.
    s.startFrame = now + std::max<int64_t>(0, s.pausedPendingLeft);
    s.state = State::Pending;
    s.pausedPendingLeft = -1;
    s.appliedGain = -1.0f;
}

void AudioVoice::Stop() {
    AudioLockGuard lock(AudioMutex());
    auto& s = *state_;
    s.state = State::Stopped;
    s.position = 0.0;
    s.pausedPendingLeft = -1;
}

bool AudioVoice::isPlaying() const {
    AudioLockGuard lock(AudioMutex());
    return state_->state == State::Playing || state_->state == State::Pending;
}

float AudioVoice::time() const {
    AudioLockGuard lock(AudioMutex());
    const auto& s = *state_;
    return s.clip ? static_cast<float>(s.position / s.clip->frequency()) : 0.0f;
}

void AudioVoice::setTime(float seconds) {
    AudioLockGuard lock(AudioMutex());
    const auto& s = *state_;
    if (!s.clip) return;
    if (!std::isfinite(seconds)) {
        Log::Error("AudioSource.time must be a number");
        return;
    }
    // floor rather than truncation, so a slightly negative time becomes frame -1 and is reported
    // by setTimeSamples instead of passing as 0.
    setTimeSamples(static_cast<int>(std::floor(static_cast<double>(seconds) * s.clip->frequency())));
}

int AudioVoice::timeSamples() const {
    AudioLockGuard lock(AudioMutex());
    return static_cast<int>(state_->position);
}

void AudioVoice::setTimeSamples(int samples) {
    AudioLockGuard lock(AudioMutex());
    auto& s = *state_;
    if (!s.clip) return;
    if (samples < 0 || samples >= s.clip->samples()) {
        Log::Warning("AudioSource position " + std::to_string(samples) + " is outside clip \"" +
                     s.clip->name() + "\" of " + std::to_string(s.clip->samples()) + " samples");
        // Held to the last frame: in a clip of 1000 samples, 1000 becomes 999.
        samples = std::clamp(samples, 0, s.clip->samples() - 1);
    }
    s.position = samples;
}

float AudioVoice::pitch() const {
    AudioLockGuard lock(AudioMutex());
    return state_->pitch;
}

void AudioVoice::setPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Error("AudioSource.pitch must be a number");
        return;
    }
    AudioLockGuard lock(AudioMutex());
    // At 0 the voice stays Playing but its position stands still.
    state_->pitch = std::clamp(pitch, 0.0f, kMaxPitch);
}

bool AudioVoice::loop() const {
    AudioLockGuard lock(AudioMutex());
    return state_->loop;
}

void AudioVoice::setLoop(bool loop) {
    AudioLockGuard lock(AudioMutex());
    state_->loop = loop;
}

float AudioVoice::volume() const {
    AudioLockGuard lock(AudioMutex());
    return state_->volume;
}

void AudioVoice::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("AudioSource.volume must be a number");
        return;
    }
    AudioLockGuard lock(AudioMutex());
    state_->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioVoice::mute() const {
    AudioLockGuard lock(AudioMutex());
    return state_->mute;
}

void AudioVoice::setMute(bool mute) {
    AudioLockGuard lock(AudioMutex());
    state_->mute = mute;
}

AudioMixerGroupPtr AudioVoice::outputAudioMixerGroup() const {
    AudioLockGuard lock(AudioMutex());
    return state_->group;
}

void AudioVoice::setOutputAudioMixerGroup(AudioMixerGroupPtr group) {
    AudioLockGuard lock(AudioMutex());
    // The voice shares ownership, so a group stays registered with the mixer while voices are
    // routed to it.
    state_->group = std::move(group);
}

namespace {

bool ValidChannel(float* samples, int n, int channel) {
    if (channel >= 0 && channel < Mixer::kOutputChannels) return true;
    Log::Error("AudioSource.GetOutputData: no output channel " + std::to_string(channel));
    std::fill(samples, samples + n, 0.0f);
    return false;
}

// Frames [from, from + n) of the history; the caller holds the audio lock.
void CopyHistoryUnlocked(const VoiceState& s, int64_t from, float* samples, int n, int channel) {
    // Masking in place of a modulo needs a power-of-two ring size.
    constexpr uint32_t mask = VoiceState::kHistoryFrames - 1;
    const float* h = s.history[channel].data();
    for (int i = 0; i < n; ++i) {
        const int64_t age = s.outputFrames - (from + i);  // 1 for the newest frame
        if (age < 1 || age > VoiceState::kHistoryFrames) {
            samples[i] = 0.0f;
            continue;
        }
        // historyWrite is the next slot to fill, so age 1 is the slot before it. Unsigned wrap and
        // the mask handle the ring's edge: write index 3 with age 5 gives the second slot from the
        // end.
        samples[i] = h[(s.historyWrite - static_cast<uint32_t>(age)) & mask];
    }
}

}  // namespace

void AudioVoice::GetOutputData(float* samples, int n, int channel) const {
    if (!samples || n <= 0 || !ValidChannel(samples, n, channel)) return;
    AudioLockGuard lock(AudioMutex());
    CopyHistoryUnlocked(*state_, state_->outputFrames - n, samples, n, channel);
}

void AudioVoice::GetOutputDataAt(int64_t from, float* samples, int n, int channel) const {
    if (!samples || n <= 0 || !ValidChannel(samples, n, channel)) return;
    AudioLockGuard lock(AudioMutex());
    CopyHistoryUnlocked(*state_, from, samples, n, channel);
}

int64_t AudioVoice::outputFrames() const {
    AudioLockGuard lock(AudioMutex());
    return state_->outputFrames;
}

int AudioVoice::OutputHistoryFrames() { return VoiceState::kHistoryFrames; }

void AudioVoice::GetSpectrumData(float* bins, int n, int channel, FFTWindow window) const {
    if (!bins || n <= 0) return;
    if (!Spectrum::IsValidBinCount(n)) {
        Log::Error("AudioSource.GetSpectrumData: " + std::to_string(n) + " bins; use a power of two from 64 to 8192");
        std::fill(bins, bins + n, 0.0f);
        return;
    }
    std::vector<float> samples(static_cast<size_t>(2 * n));
    // The lock is taken and released inside this call, so the transform runs without holding up
    // the audio thread. A bad channel leaves zeros here, and the result is the spectrum of
    // silence.
    GetOutputData(samples.data(), 2 * n, channel);
    Spectrum::Compute(samples.data(), n, window, bins);
}

}  // namespace engine
