#pragma once
// A microphone fed from a WAV file: as time passes (frame time or wall clock) the
// file's samples are written into the capture ring, mixed to mono and converted
// to the capture rate. After the file's end it hears silence.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/mic/CaptureDevice.h"
#include "engine/mic/Microphone.h"

namespace engine {

class FileCaptureDevice : public CaptureDevice {
public:
    FileCaptureDevice(std::string path, MicFileClock clock);

    // What a microphone file may be: a WAV at 8 to 192 kHz of at most kMaxSeconds.
    static constexpr int kMinRate = 8000, kMaxRate = 192000;
    static constexpr double kMaxSeconds = 15 * 60;
    // Reads and checks the file; the reason in error when it cannot feed a microphone.
    static std::optional<WavData> Read(const std::string& path, std::string& error);

    std::vector<std::string> devices() override;
    void GetDeviceCaps(std::string_view device, int& minFrequency, int& maxFrequency) override;
    bool Start(std::string_view device, std::shared_ptr<CaptureRing> ring) override;
    void End() override { ring_.reset(); }
    void Update(float unscaledDeltaTime) override;
    void Poll() override;
    const char* name() const override { return "file"; }

private:
    bool LoadAt(int frequency);
    void Feed(int64_t frames);

    std::string path_;
    MicFileClock clock_;
    std::shared_ptr<CaptureRing> ring_;
    std::vector<float> samples_;  // mono at loadedRate_
    int loadedRate_ = 0;
    int64_t fed_ = 0;
    double carry_ = 0.0;
    std::chrono::steady_clock::time_point started_;
    std::vector<float> chunk_;
};

}  // namespace engine
