#pragma once
// The render step of the frame (step 8): cameras submit their renderers, registered
// submitters (the user interface) add theirs, and the backend draws the sorted list.
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Texture;

// What draws the list: the SDL renderer on the window, a software surface, or nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // Output size in pixels (the window's or the surface's).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Draw(DrawList& list) = 0;
    // Writes the last drawn frame as PNG; false when this backend has no pixels.
    virtual bool WriteScreenshot(const std::string& path) { return false; }
    // The last drawn frame, bottom row first (software and SDL backends). Empty if none.
    virtual bool ReadPixels(std::vector<Color32>& out, int& width, int& height) { return false; }
    // A texture is gone: drop what the backend made of it.
    virtual void ForgetTexture(uint64_t textureId) {}
};

std::unique_ptr<RenderBackend> CreateNullRenderBackend();
// SDL_Renderer on the window VideoBackend::NativeWindow() gives (an SDL_Window*).
std::unique_ptr<RenderBackend> CreateSdlRenderBackend(void* sdlWindow, std::string& error);
// An SDL software renderer on a memory surface: needs no window or video driver.
std::unique_ptr<RenderBackend> CreateSoftwareRenderBackend(int width, int height);

class Renderer {
public:
    using Submitter = std::function<void(DrawList&)>;

    // Takes the backend; null means the null backend.
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    static RenderBackend* Backend();

    // Frame step 8. Builds the draw list (cameras in depth order, then submitters) and draws it.
    static void Render();
    // Builds this frame's list without drawing it (tests, benchmarks).
    static DrawList& BuildDrawList();
    static DrawList& LastDrawList();

    // Submitters run inside Render() after the cameras, in registration order.
    static int AddSubmitter(Submitter submitter);
    static void RemoveSubmitter(int id);

    // PNG of the last frame, written whole or not at all. False (and an error logged) when
    // the backend has no pixels or the file could not be written.
    static bool WriteScreenshot(const std::string& path);

    static void Reset();  // tests: null backend, no submitters
};

}  // namespace engine
