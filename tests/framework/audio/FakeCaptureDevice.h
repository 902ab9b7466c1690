/*
 * Plays the part of a microphone in tests: Start keeps the shared ring and records what was asked
 * for, Update fills that ring with a constant 0.25 signal, and End lets go of it. Tests set the
 * public fields before the code under test runs and read the counters afterwards.
 */
#pragma once
// A capture backend for tests: chosen devices and rate ranges, and a switch for whether
// it ever delivers samples.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/mic/CaptureDevice.h"

namespace tovrik::test {

class FakeCaptureDevice : public engine::CaptureDevice {
public:
    std::vector<std::string> names{"Fake Mic"};
    int minFrequency = 0;
    int maxFrequency = 0;
    bool delivers = true;
    int capsQueries = 0;
    int starts = 0;
    std::string startedDevice;
    int startedRate = 0;

    std::vector<std::string> devices() override { return names; }
    void GetDeviceCaps(std::string_view, int& minF, int& maxF) override {
        ++capsQueries;
        minF = minFrequency;
        maxF = maxFrequency;
    }
    bool Start(std::string_view device, std::shared_ptr<engine::CaptureRing> ring) override {
        ++starts;
        startedDevice = std::string(device);
        startedRate = ring->clip()->frequency();
        ring_ = std::move(ring);
        return true;
    }
    void End() override { ring_.reset(); }
    void Update(float dt) override {
        if (!ring_ || !delivers) return;
        // Truncated to whole samples: 0.5 s at 44100 gives 22050, and a lost fraction is not
        // carried into the next frame.
        const size_t n = static_cast<size_t>(dt * ring_->clip()->frequency());
        chunk_.assign(n, 0.25f);
        ring_->Write(chunk_.data(), chunk_.size());
    }
    const char* name() const override { return "fake"; }
    bool capturing() const { return ring_ != nullptr; }

private:
    // Non-null from Start to End, which is what capturing() reports.
    std::shared_ptr<engine::CaptureRing> ring_;
    std::vector<float> chunk_;
};

}  // namespace tovrik::test
