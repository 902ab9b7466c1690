#pragma once
// Renders on the main thread exactly as much audio as the frame clock asks, so
// positions and the audio clock advance deterministically (headless runs, tests).
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    bool Open(int requestedRate) override;
    void Close() override {}
    void Update(float unscaledDeltaTime) override;
    const char* name() const override { return "null"; }

    // Renders frames right away (tests and benchmarks step the clock by samples).
    void RenderFrames(int frames);

    // When on, everything rendered is kept (interleaved stereo) for inspection.
    void SetRecording(bool on);
    const std::vector<float>& Recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }

private:
    double carry_ = 0.0;
    bool recording_ = false;
    std::vector<float> block_;
    std::vector<float> recorded_;
};

}  // namespace engine
