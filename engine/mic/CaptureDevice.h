#pragma once
// A capture backend: lists its devices and fills a ring clip with what one of
// them hears. The write position may advance on another thread (SDL's capture
// callback); CaptureRing keeps it consistent.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The ring a capture writes into: the clip, its write position and whether the
// capture still runs. Write may be called from any thread.
class CaptureRing {
public:
    CaptureRing(AudioClipPtr clip, bool loop) : clip_(std::move(clip)), loop_(loop) {}

    // Mono samples at the clip's rate. A ring that does not loop stops when full.
    void Write(const float* samples, size_t count);
    // Frames written since the start, and the next frame to be written in the ring.
    int64_t Written() const { return written_.load(); }
    int Position() const;
    bool Recording() const { return recording_.load(); }
    void Stop() { recording_.store(false); }
    const AudioClipPtr& clip() const { return clip_; }

private:
    AudioClipPtr clip_;
    bool loop_;
    std::atomic<int64_t> written_{0};
    std::atomic<bool> recording_{true};
};

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    virtual std::vector<std::string> devices() = 0;
    // 0 and 0 when the device takes any rate.
    virtual void GetDeviceCaps(std::string_view device, int& minFrequency, int& maxFrequency) = 0;
    // Starts filling ring from device (empty: the default device). False and an
    // error line when the capture cannot start.
    virtual bool Start(std::string_view device, std::shared_ptr<CaptureRing> ring) = 0;
    virtual void End() = 0;
    // Once a frame with the unscaled frame time.
    virtual void Update(float unscaledDeltaTime) {}
    // Before the position is read (a device that writes on demand catches up here).
    virtual void Poll() {}
    virtual const char* name() const = 0;
};

}  // namespace engine
