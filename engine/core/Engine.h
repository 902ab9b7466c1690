#pragma once
// The engine: backends, the frame loop and its fixed order of steps.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineOptions.h"
#include "engine/core/InputScript.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class VideoBackend;

// The steps of one frame, in order. Modules hook into their step.
enum class FramePhase {
    Input,        // 1: platform events into input state (and network, audio, microphone polls)
    EventSystem,  // 2: pointer and navigation module
    Update,       // 3: Start, then Update of every active component (hooks run after)
    Routines,     // 4: routines whose wait is over, delayed calls (hooks run after)
    Animation,    // 5: tweens, animators, particles
    LateUpdate,   // 6
    Layout,       // 7
    Render,       // 8
    EndOfFrame,   // 9: end-of-frame waits (hooks run before)
    Cleanup,      // 10: deferred destruction, pending additions, scene activation (hooks run after)
};

class Engine {
public:
    static Engine& Get();

    // Opens the backends; false with a message when one cannot start.
    bool Init(const EngineOptions& options, std::string& error);
    bool IsInitialized() const { return initialized_; }
    void RunFrame();
    // Runs until quit or the frame budget; returns the exit code.
    int Run();
    void Shutdown();
    // The engine's process-wide state as a fresh process has it: clock, input, quit flag, tween
    // settings, screen, storage root, resource loaders, scene and template registrations, test
    // faults. Hosts that run one game after another in a process (the tests) call it between them.
    static void ResetGlobalState();

    int AddHook(FramePhase phase, std::string name, std::function<void()> hook);
    void RemoveHook(int id);

    const EngineOptions& options() const { return options_; }
    VideoBackend* video() const { return video_.get(); }
    bool headless() const;
    int framesRun() const { return framesRun_; }

    // Set by modules that know better than the transform where an object is on screen
    // (the user interface, for objects under a camera canvas).
    std::function<std::optional<Vector2>(GameObject*)> screenPointOf;

private:
    void RunHooks(FramePhase phase);
    void Pace();

    struct Hook {
        int id;
        FramePhase phase;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    EngineOptions options_;
    std::unique_ptr<VideoBackend> video_;
    std::optional<InputScript> script_;
    bool initialized_ = false;
    int framesRun_ = 0;
    double lastClock_ = 0;
    double nextFrameAt_ = 0;
};

}  // namespace engine
