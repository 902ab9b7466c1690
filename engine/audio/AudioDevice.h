#pragma once
// An output device: something that pulls rendered frames from the Mixer.
namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens at (or near) requestedRate and sets the mixer's output rate. False and
    // an error line when the device cannot be opened.
    virtual bool Open(int requestedRate) = 0;
    virtual void Close() = 0;
    // Once a frame, on the main thread, with the unscaled frame time.
    virtual void Update(float unscaledDeltaTime) {}
    virtual const char* name() const = 0;
};

}  // namespace engine
