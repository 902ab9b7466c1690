/*
 * Runs the game from start to stop: Init resolves the options and opens video, drawing and sound
 * in turn, then Run repeats RunFrame and Pace until a quit request or the frame budget ends it.
 * Modules join a frame through hooks, which RunHooks calls at the phase they were added for. The
 * engine object holds the backends, hooks and clock marks, while the systems it steps keep their
 * own process-wide state. Shutdown resets the game's state before it closes the video backend.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioAssets.h"
#include "engine/bundles/BundleCreateRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/mic/Microphone.h"
#include "engine/mic/file/FileCaptureDevice.h"
#include "engine/net/WebRequests.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "engine/platform/Window.h"
#include "engine/platform/sdl/SdlBackends.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"
#include "engine/routines/Routine.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/UI.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace engine {
namespace {
double Now() {
    using namespace std::chrono;
    // The steady clock never runs backwards, so frame times cannot turn negative when the system
    // time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}
}  // namespace

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

bool Engine::Init(const EngineOptions& options, std::string& error) {
    // Starting again replaces the running engine instead of opening a second set of backends over
    // it.
    if (initialized_) Shutdown();
    options_ = options;
    // Video is settled first because automatic audio follows it: with no display, video becomes
    // "null" and so does audio, while a requested "sdl" video brings "sdl" audio.
    if (options_.video == "auto") options_.video = DisplayAvailable() ? "sdl" : "null";
    if (options_.audio == "auto") options_.audio = options_.video == "null" ? "null" : "sdl";

    if (options_.storage) Storage::SetRoot(*options_.storage);
    if (options_.resources) Resources::SetRoot(*options_.resources);
    if (options_.inputScript) {
        script_ = InputScript::Load(*options_.inputScript, error);
        if (!script_) return false;
    }
    // The script and the microphone file are checked before any backend opens, so a bad path fails
    // with nothing to close.
    if (options_.micFile) {
        std::string why;
        if (!FileCaptureDevice::Read(*options_.micFile, why)) {
            error = "the microphone file '" + *options_.micFile + "' cannot be used: " + why;
            script_.reset();
            return false;
        }
    }

    FileAccess::SweepTemporaryFiles();
    Time::Reset();
    if (options_.fixedDt > 0) Time::SetFixedRealtime(options_.fixedDt);
    Input::ResetAll();
    Application::ResetQuit();

    InstallSdlBackends();
    // Any name other than "sdl" opens the null backend.
    video_ = options_.video == "sdl" ? CreateSdlVideo() : CreateNullVideo();
    if (!video_->Open(options_.title, options_.width, options_.height, error)) {
        video_.reset();
        return false;
    }
    if (video_->IsHeadless()) {
        Renderer::SetBackend(CreateNullRenderBackend());
    } else {
        std::string renderError;
        auto backend = CreateSdlRenderBackend(video_->NativeWindow(), renderError);
        // A missing drawing backend is only a warning: the game goes on without a picture, whereas
        // video or audio that cannot start makes Init fail.
        if (!backend) Log::Warning("Drawing is off: " + renderError);
        Renderer::SetBackend(std::move(backend));
    }
    UI::InstallRenderer();
    screenPointOf = UI::ScreenPointOf;
    RegisterRenderResourceLoaders();
    RegisterRenderBundleDecoders();
    RegisterAudioAssetLoaders();
    RegisterVideoAssetLoaders();
    VideoPlayer::waitForDecoder = video_->IsHeadless();
    AudioBackend audio;
    // The name is parsed before audio starts; an unknown name and a failed start give the same
    // message.
    if (!Audio::ParseBackend(options_.audio, audio) || !Audio::Init(audio)) {
        error = "the audio backend '" + options_.audio + "' could not start";
        video_->Close();
        video_.reset();
        return false;
    }
    // The recording follows frame time under a fixed step, so it keeps pace with the simulated
    // clock, and real time otherwise.
    if (options_.micFile)
        Microphone::SetFile(*options_.micFile, options_.fixedDt > 0 ? MicFileClock::FrameTime : MicFileClock::RealTime);
    framesRun_ = 0;
    // Taken last, so the first frame's delta leaves out the time spent opening backends.
    lastClock_ = Now();
    nextFrameAt_ = lastClock_;
    initialized_ = true;
    return true;
}

// Without a video backend, as before Init or after Shutdown, the engine counts as headless.
bool Engine::headless() const { return !video_ || video_->IsHeadless(); }

int Engine::AddHook(FramePhase phase, std::string name, std::function<void()> hook) {
    // Ids keep rising even across Shutdown, so an old id cannot remove a later hook.
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(name), std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
        if (it->id == id) {
            hooks_.erase(it);
            return;
        }
}

void Engine::RunHooks(FramePhase phase) {
    // Works on a copy, so a hook may add or remove hooks while the phase runs. One added now waits
    // for the next run of the phase, and one removed now is still called this time.
    std::vector<Hook> list;
    for (auto& h : hooks_)
        if (h.phase == phase) list.push_back(h);
    for (auto& h : list) {
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Exception("Frame step '" + h.name + "' failed: " + e.what());
        }
    }
}

// The one place that says in which order a frame happens.
void Engine::RunFrame() {
    double now = Now();
    // A fixed step advances the game by the same amount every frame, whatever the clock says.
    // Otherwise the delta spans from the previous frame's start to this one's, the sleep in Pace
    // included.
    double real = options_.fixedDt > 0 ? options_.fixedDt : now - lastClock_;
    lastClock_ = now;
    Time::BeginFrame(real);
    World& world = World::Get();

    // 1. Platform events into input state.
    Input::BeginFrame(Time::unscaledDeltaTime());
    if (video_) video_->PumpEvents();
    // The script is applied after the platform's events and before the Input hooks, so those hooks
    // see both.
    if (script_) script_->Apply(Time::realtimeSinceStartupAsDouble());
    // Finished downloads and bundle loads call back before this frame's updates.
    WebRequests::Poll();
    BundleCreateRequest::Poll();
    RunHooks(FramePhase::Input);
    // 2. The event system.
    UI::ProcessEvents();
    RunHooks(FramePhase::EventSystem);
    // 3. Start, then Update. Components added since the last frame's end join first.
    world.FlushPendingAdditions();
    world.RunStarts();
    world.RunUpdates();
    RunHooks(FramePhase::Update);
    // 4. Routines whose wait is over; delayed calls.
    Routines::RunInvokes();
    Routines::ResumeWaiting();
    RunHooks(FramePhase::Routines);
    // 5. Tweens, animators, particles.
    Tweens::Update();
    Animators::Update();
    Particles::Update();
    RunHooks(FramePhase::Animation);
    // 6. LateUpdate.
    world.RunLateUpdates();
    RunHooks(FramePhase::LateUpdate);
    // Sound after the game's updates, so this frame's volume changes shape this frame's samples.
    Microphone::Update(Time::unscaledDeltaTime());
    Audio::Update(Time::unscaledDeltaTime());
    // 7. Layout.
    UI::UpdateLayout();
    RunHooks(FramePhase::Layout);
    // 8. Render.
    RunHooks(FramePhase::Render);
    Renderer::Render();
    Time::MarkRendered();
    // 9. End-of-frame waits.
    RunHooks(FramePhase::EndOfFrame);
    Routines::ResumeEndOfFrame();
    // 10. Deferred destruction, pending additions, scene activation.
    world.ProcessDestroys();
    world.FlushPendingAdditions();
    SceneManager::ProcessLoads();
    RunHooks(FramePhase::Cleanup);
    ++framesRun_;
}

// Sleeps until a deadline that moves on by one frame length each time, so a late wake-up shortens
// the next sleep instead of adding up. At 50 fps the deadline moves 20 ms; a frame that took 12 ms
// sleeps about 8. A fixed step or a rate of 0 or less runs unpaced.
void Engine::Pace() {
    if (options_.fixedDt > 0) return;
    int fps = Time::targetFrameRate();
    if (fps <= 0) return;
    nextFrameAt_ += 1.0 / fps;
    double now = Now();
    // A lag of up to 250 ms is made up by skipping sleeps; beyond that the schedule restarts from
    // now.
    if (nextFrameAt_ < now - 0.25) nextFrameAt_ = now;  // fell behind: don't race to catch up
    if (nextFrameAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

int Engine::Run() {
    while (!Application::QuitRequested()) {
        // A negative budget means no limit, and 0 draws no frame at all.
        if (options_.frames >= 0 && framesRun_ >= options_.frames) break;
        RunFrame();
        Pace();
    }
    int code = 0;
    // Written after the loop, so it shows the last frame; a failed write turns the exit code to 1.
    if (options_.screenshot) {
        if (!Renderer::WriteScreenshot(*options_.screenshot)) {
            Log::Error("Could not write the screenshot " + *options_.screenshot);
            code = 1;
        }
    }
    return code;
}

// Scenes, routines and the world are reset while the renderer, audio and window still exist. The
// renderer goes before the video backend closes because it was built on that window's native
// handle.
void Engine::Shutdown() {
    if (!initialized_) return;
    Tweens::Reset();
    SceneManager::Reset();
    Routines::Reset();
    Animators::Reset();
    Particles::Reset();
    World::Get().Reset();
    Resources::UnloadUnusedAssets();
    WebRequests::AbortAll();
    Renderer::Reset();
    Microphone::Shutdown();
    Audio::Shutdown();
    if (video_) video_->Close();
    video_.reset();
    script_.reset();
    hooks_.clear();
    screenPointOf = nullptr;
    initialized_ = false;
}

void Engine::ResetGlobalState() {
    // Does nothing when no engine is running; the resets below apply either way.
    Get().Shutdown();
    Time::Reset();
    Input::ResetAll();
    Application::ResetQuit();
    DOTween::Init();
    Screen::SetSize(1280, 720);
    Screen::SetDpi(96.0f);
    Screen::SetSafeArea({});
    Screen::setFullScreen(false);
    Screen::setSleepTimeout(-2);
    FileAccess::TestHooks::failBeforeRename = false;
    Storage::ResetRoot();
    Resources::ResetLoaders();
    SceneManager::ClearRegistrations();
    Templates::Clear();
}

}  // namespace engine
