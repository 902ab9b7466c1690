/*
 * Keeps a group's settings and prepares what the mixer needs to apply them. Setters check their
 * input and store it under the audio lock, so a change lands between blocks. The mixer reads
 * volume, mute and Pitch as it renders, while Pitch Shift and FFT size go through one configure
 * step that sets up the SoundTouch object. The mixer knows a group by raw pointer from
 * construction to destruction.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLock.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kPitch = "Pitch";
constexpr std::string_view kPitchShift = "Pitch Shift";
constexpr std::string_view kFftSize = "FFT size";
// Bounds for both Pitch and Pitch Shift, so a reciprocal pair must fit on both sides: s = 0.05 is
// accepted, but its partner 1/s = 20 is refused.
constexpr float kMinRate = 0.01f;
constexpr float kMaxRate = 10.0f;
constexpr float kMinFft = 256.0f;
constexpr float kMaxFft = 8192.0f;

}  // namespace

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name) {
    return std::shared_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name)));
}

AudioMixerGroup::AudioMixerGroup(std::string name) : name_(std::move(name)), processing_(new Processing()) {
    processing_->owner = this;
    // Room for 2048 stereo frames; the mixer grows the buffer if a block needs more.
    processing_->buffer.assign(4096, 0.0f);
    AudioLockGuard lock(AudioMutex());
    Mixer::Instance().AddGroupUnlocked(this);
}

AudioMixerGroup::~AudioMixerGroup() {
    // Unregistering under the lock waits for a block in progress, so the mixer holds no pointer to
    // this group when its members are freed.
    AudioLockGuard lock(AudioMutex());
    Mixer::Instance().RemoveGroupUnlocked(this);
}

float AudioMixerGroup::volume() const {
    AudioLockGuard lock(AudioMutex());
    return volume_;
}

void AudioMixerGroup::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("Mixer group \"" + name_ + "\": volume must be a number");
        return;
    }
    AudioLockGuard lock(AudioMutex());
    volume_ = std::max(0.0f, volume);
}

bool AudioMixerGroup::mute() const {
    AudioLockGuard lock(AudioMutex());
    return mute_;
}

void AudioMixerGroup::setMute(bool mute) {
    AudioLockGuard lock(AudioMutex());
    mute_ = mute;
}

bool AudioMixerGroup::SetFloat(std::string_view parameter, float value) {
    const auto bad = [&](const char* why) {
        Log::Error("Mixer group \"" + name_ + "\": " + why + " for parameter \"" + std::string(parameter) +
                   "\": " + std::to_string(value));
        return false;
    };
    // Needed before the range tests, since NaN compares false with both bounds and would be
    // stored.
    if (!std::isfinite(value)) return bad("value is not a number");
    AudioLockGuard lock(AudioMutex());
    if (parameter == kPitch) {
        if (value < kMinRate || value > kMaxRate) return bad("value out of range");
        pitch_ = value;
    } else if (parameter == kPitchShift) {
        if (value < kMinRate || value > kMaxRate) return bad("value out of range");
        pitchShift_ = value;
        ConfigureShifterUnlocked();
    } else if (parameter == kFftSize) {
        if (value < kMinFft || value > kMaxFft) return bad("value out of range");
        fftSize_ = value;
        // With Pitch Shift at 1 the size is only stored; it takes effect once shifting starts, as
        // the configure step reads both values.
        ConfigureShifterUnlocked();
    } else {
        Log::Error("Mixer group \"" + name_ + "\" has no exposed parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    return true;
}

bool AudioMixerGroup::GetFloat(std::string_view parameter, float& value) const {
    AudioLockGuard lock(AudioMutex());
    if (parameter == kPitch)
        value = pitch_;
    else if (parameter == kPitchShift)
        value = pitchShift_;
    else if (parameter == kFftSize)
        value = fftSize_;
    else
        return false;
    return true;
}

void AudioMixerGroup::ClearFloats() {
    AudioLockGuard lock(AudioMutex());
    pitch_ = 1.0f;
    pitchShift_ = 1.0f;
    fftSize_ = kDefaultFftSize;
    ConfigureShifterUnlocked();
}

void AudioMixerGroup::ConfigureShifterUnlocked() {
    auto& p = *processing_;
    const bool shifting = pitchShift_ != 1.0f;
    if (!shifting) {
        // Drops queued sound so a later shift does not begin with an old tail; the object is kept
        // for reuse.
        if (p.shifter) p.shifter->clear();
        p.shifting = false;
        return;
    }
    if (!p.shifter) {
        p.shifter = std::make_unique<soundtouch::SoundTouch>();
        p.shifter->setChannels(Mixer::kOutputChannels);
        p.configuredRate = 0;
    }
    const int rate = Mixer::Instance().sampleRate();
    if (p.configuredRate != rate) {
        p.shifter->setSampleRate(static_cast<unsigned>(rate));
        p.configuredRate = rate;
    }
    p.shifter->setPitch(pitchShift_);
    // SoundTouch works in overlapping sequences rather than FFT frames: a sequence
    // as long as the FFT window gives the same trade of smearing against latency.
    const int sequenceMs = std::max(10, static_cast<int>(std::lround(1000.0 * fftSize_ / rate)));
    // 1024 samples at 48000 Hz make 21 ms with a 10 ms seek window; 256 make 5 ms, raised to 10,
    // with the window raised to 8.
    p.shifter->setSetting(SETTING_SEQUENCE_MS, sequenceMs);
    p.shifter->setSetting(SETTING_SEEKWINDOW_MS, std::max(8, sequenceMs / 2));
    p.shifter->setSetting(SETTING_OVERLAP_MS, 8);
    p.shifter->setSetting(SETTING_USE_QUICKSEEK, 1);
    // Only a switch from off to on restarts the idle count; changing values on a silent group does
    // not prolong its tail.
    if (!p.shifting) p.idleFrames = 0;
    p.shifting = true;
}

}  // namespace engine
