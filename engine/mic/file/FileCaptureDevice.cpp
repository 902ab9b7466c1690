/*
 * Turns a WAV file into timed microphone input. Start must succeed first: it decodes the file to
 * mono floats at the clip's rate and takes the ring. After that, Update on frame time, or Poll on
 * the wall clock, works out how many frames are due, and Feed copies them into the ring. fed_ is
 * the read position that the timing and the copying share; it goes on counting past the end of the
 * file.
 */
#include "engine/mic/file/FileCaptureDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

FileCaptureDevice::FileCaptureDevice(std::string path, MicFileClock clock)
    : path_(std::move(path)), clock_(clock) {}

std::vector<std::string> FileCaptureDevice::devices() {
    std::string name = path_;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    return {"File: " + name};
}

void FileCaptureDevice::GetDeviceCaps(std::string_view, int& minFrequency, int& maxFrequency) {
    minFrequency = 0;
    maxFrequency = 0;
}

std::optional<WavData> FileCaptureDevice::Read(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "it is not a file" : "it does not exist";
        return std::nullopt;
    }
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        error = "it cannot be read";
        return std::nullopt;
    }
    auto wav = WavFile::Decode(*bytes, error);
    if (!wav) {
        error = "it is not a usable WAV: " + error;
        return std::nullopt;
    }
    // Converting a rate of a few hertz to the capture rate would take gigabytes.
    if (wav->frequency < kMinRate || wav->frequency > kMaxRate) {
        error = "its sample rate of " + std::to_string(wav->frequency) + " Hz is outside " +
                std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz";
        return std::nullopt;
    }
    // The product is a double, so it cannot overflow: at 48000 Hz the limit is 900 * 48000 =
    // 43,200,000 frames.
    if (wav->Frames() > kMaxSeconds * wav->frequency) {
        error = "it is longer than " + std::to_string(static_cast<int>(kMaxSeconds / 60)) + " minutes";
        return std::nullopt;
    }
    return wav;
}

// Replaces samples_ and loadedRate_ only once all checks have passed, so a failed load leaves the
// earlier samples usable.
bool FileCaptureDevice::LoadAt(int frequency) {
    // The file is read again only when the rate differs; a change on disk goes unnoticed until
    // then.
    if (loadedRate_ == frequency) return true;
    std::string error;
    auto wav = Read(path_, error);
    if (!wav) {
        Log::Error("Microphone file " + path_ + " cannot be used: " + error);
        return false;
    }
    if (frequency < kMinRate || frequency > kMaxRate) {
        Log::Error("Microphone file " + path_ + ": the capture rate " + std::to_string(frequency) + " Hz is not supported");
        return false;
    }
    const int frames = wav->Frames();
    const int channels = wav->channels;
    std::vector<float> mono(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            const size_t k = static_cast<size_t>(i) * channels + c;
            sum += wav->pcm16.empty() ? wav->pcmF[k] : wav->pcm16[k] * (1.0f / 32768.0f);
        }
        mono[i] = sum / channels;
    }
    if (wav->frequency == frequency) {
        samples_ = std::move(mono);
    } else {
        // Linear interpolation is enough for a test feed.
        const double ratio = static_cast<double>(wav->frequency) / frequency;
        // Source frames per output frame: 48000 to 16000 Hz gives a ratio of 3, so 100 frames
        // become 33 and the last one reads position 96. Rounding down keeps i0 inside mono.
        const size_t out = static_cast<size_t>(std::floor(frames / ratio));
        samples_.assign(out, 0.0f);
        for (size_t i = 0; i < out; ++i) {
            const double pos = i * ratio;
            const size_t i0 = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - i0);
            const float a = mono[i0];
            // Past the last source frame the value fades towards silence instead of reading beyond
            // the buffer.
            const float b = i0 + 1 < mono.size() ? mono[i0 + 1] : 0.0f;
            samples_[i] = a + (b - a) * frac;
        }
    }
    loadedRate_ = frequency;
    return true;
}

bool FileCaptureDevice::Start(std::string_view, std::shared_ptr<CaptureRing> ring) {
    if (!LoadAt(ring->clip()->frequency())) return false;
    ring_ = std::move(ring);
    fed_ = 0;
    carry_ = 0.0;
    // Taken after the load, so the time spent decoding does not count as captured sound.
    started_ = std::chrono::steady_clock::now();
    return true;
}

void FileCaptureDevice::Update(float unscaledDeltaTime) {
    if (!ring_) return;
    if (clock_ == MicFileClock::RealTime) {
        Poll();
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(unscaledDeltaTime > 0.0f)) return;
    // The fraction of a frame is carried over. At 16000 Hz and 1/60 s, 266.67 frames are due: 266
    // are fed, then 267, and the feed does not drift behind the clock.
    const double wanted = carry_ + static_cast<double>(unscaledDeltaTime) * loadedRate_;
    const double whole = std::floor(wanted);
    carry_ = wanted - whole;
    Feed(static_cast<int64_t>(whole));
}

void FileCaptureDevice::Poll() {
    if (!ring_ || clock_ != MicFileClock::RealTime) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // Counted from the start of the capture, so rounding never adds up and repeated polls feed
    // nothing twice. After 0.5 s at 16000 Hz the target is 8000; with 7500 fed, 500 remain.
    const auto target = static_cast<int64_t>(std::floor(elapsed * loadedRate_));
    Feed(target - fed_);
}

void FileCaptureDevice::Feed(int64_t frames) {
    if (frames <= 0 || !ring_) return;
    constexpr int64_t kChunk = 4096;
    while (frames > 0 && ring_->Recording()) {
        // Bounds chunk_ even after a long stall. Recording is checked again before the next chunk
        // because a write may end the capture.
        const int64_t n = std::min(frames, kChunk);
        // Zeroed first, so whatever the file cannot fill stays silent. With 5000 samples and 4096
        // fed, a full chunk gets 904 samples and 3192 zeros.
        chunk_.assign(static_cast<size_t>(n), 0.0f);
        const int64_t available = static_cast<int64_t>(samples_.size());
        if (fed_ < available) {
            const int64_t copy = std::min(n, available - fed_);
            std::copy_n(samples_.begin() + fed_, copy, chunk_.begin());
        }
        ring_->Write(chunk_.data(), chunk_.size());
        fed_ += n;
        frames -= n;
    }
}

}  // namespace engine
