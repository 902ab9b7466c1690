#pragma once
// The window backend: opens the window and turns its events into input.
#include <memory>
#include <string>

namespace engine {

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual bool Open(const std::string& title, int width, int height, std::string& error) = 0;
    virtual void Close() = 0;
    // Feeds this frame's events into the input state and the screen size.
    virtual void PumpEvents() = 0;
    virtual bool IsHeadless() const = 0;
    virtual const char* Name() const = 0;
    // The SDL window, for the renderer; null without a window.
    virtual void* NativeWindow() const { return nullptr; }
};

std::unique_ptr<VideoBackend> CreateSdlVideo();
std::unique_ptr<VideoBackend> CreateNullVideo();

}  // namespace engine
