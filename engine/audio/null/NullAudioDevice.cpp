/*
 * Drives the mixer from the caller's thread, with time passed in instead of a sound card. Update
 * turns elapsed seconds into whole frames and RenderFrames mixes them, appending them to the
 * recording when that is on.
 */
#include "engine/audio/null/NullAudioDevice.h"

#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

bool NullAudioDevice::Open(int requestedRate) {
    if (requestedRate < 8000 || requestedRate > 192000) {
        Log::Error("Null audio device: unsupported sample rate " + std::to_string(requestedRate));
        return false;
    }
    Mixer::Instance().setSampleRate(requestedRate);
    carry_ = 0.0;
    return true;
}

void NullAudioDevice::Update(float unscaledDeltaTime) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(unscaledDeltaTime > 0.0f)) return;
    // The fraction of a sample left over is carried so that the clock never drifts.
    const double wanted = carry_ + static_cast<double>(unscaledDeltaTime) * Mixer::Instance().sampleRate();
    // At 44100 Hz a step of 1/64 s wants 689.0625 frames: 689 are rendered, and after 16 such
    // steps the carried fractions add one more.
    const double whole = std::floor(wanted);
    carry_ = wanted - whole;
    RenderFrames(static_cast<int>(whole));
}

void NullAudioDevice::RenderFrames(int frames) {
    if (frames <= 0) return;
    block_.resize(static_cast<size_t>(frames) * Mixer::kOutputChannels);
    Mixer::Instance().Render(block_.data(), frames);
    if (recording_) recorded_.insert(recorded_.end(), block_.begin(), block_.end());
}

void NullAudioDevice::SetRecording(bool on) {
    recording_ = on;
    if (!on) recorded_.clear();
}

}  // namespace engine
