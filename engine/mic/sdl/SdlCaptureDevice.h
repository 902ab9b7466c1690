#pragma once
// Capture through SDL2. SDL calls back on its own thread with each block; the
// block goes straight into the ring (the write position advances off the main thread).
#include <cstdint>

#include "engine/mic/CaptureDevice.h"

namespace engine {

class SdlCaptureDevice : public CaptureDevice {
public:
    ~SdlCaptureDevice() override;
    std::vector<std::string> devices() override;
    void GetDeviceCaps(std::string_view device, int& minFrequency, int& maxFrequency) override;
    bool Start(std::string_view device, std::shared_ptr<CaptureRing> ring) override;
    void End() override;
    const char* name() const override { return "sdl"; }

private:
    bool EnsureSubsystem();
    static void Callback(void* user, uint8_t* stream, int length);

    bool subsystemUp_ = false;
    uint32_t device_ = 0;
    std::shared_ptr<CaptureRing> ring_;
};

}  // namespace engine
