#pragma once
// The SDL2 output device. Mixing runs in SDL's audio callback thread; it shares
// the mixer's state with the main thread through AudioMutex().
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    bool Open(int requestedRate) override;
    void Close() override;
    const char* name() const override { return "sdl"; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    uint32_t device_ = 0;
    bool subsystemUp_ = false;
};

}  // namespace engine
