// tovrik-pitch FILE.wav: what the game hears in a recording. The file plays into the
// file-fed microphone and goes through the microphone manager and the note analyser at 60
// frames per second, as in the play scene (or at --frame-rate). One line a frame: the time
// in seconds of the newest sample the analyser has heard, and the MIDI note it reports (0
// for none).
//
// It runs the engine core's steps of a frame that the microphone path takes part in, in
// the frame loop's order, without a window, a sound device or the network.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/mic/Microphone.h"
#include "engine/routines/Routine.h"
#include "framework/audio/MicrophoneManager.h"
#include "music/pitch/AudioAnalyser.h"

namespace {

constexpr double kGameFrameRate = 60.0;
constexpr int kStartDelayFrames = 5;  // as the play scene starts the microphone
constexpr double kTrailingSeconds = 0.5;

int Usage() {
    std::fprintf(stderr,
                 "usage: tovrik-pitch [--output-rate HZ] [--frame-rate FPS] FILE.wav\n"
                 "  Prints one line a frame at 60 frames per second: the time in seconds of the\n"
                 "  newest sample heard and the detected MIDI note (A4 = 69; 0 for none).\n"
                 "  --output-rate  the audio output rate the game runs at (default 48000)\n"
                 "  --frame-rate   frames a second, 10 to 2000 (default 60, as the game runs): a\n"
                 "                 high rate shows how soon a note could be reported at all\n");
    return 2;
}

// Seconds of audio in the file, or nullopt with a message.
std::optional<double> FileSeconds(const std::string& path) {
    auto bytes = engine::ReadFileBytes(path);
    if (!bytes) {
        std::fprintf(stderr, "tovrik-pitch: %s cannot be read\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto wav = engine::WavFile::Decode(*bytes, error);
    if (!wav || wav->frequency <= 0) {
        std::fprintf(stderr, "tovrik-pitch: %s is not a usable WAV: %s\n", path.c_str(), error.c_str());
        return std::nullopt;
    }
    return static_cast<double>(wav->Frames()) / wav->frequency;
}

// The frame loop's steps that the microphone path takes part in, in their order.
void RunFrame(double frameTime) {
    engine::World& world = engine::World::Get();
    engine::Time::BeginFrame(frameTime);
    world.FlushPendingAdditions();
    world.RunStarts();
    world.RunUpdates();
    engine::Routines::RunInvokes();
    engine::Routines::ResumeWaiting();
    world.RunLateUpdates();
    engine::Microphone::Update(engine::Time::unscaledDeltaTime());
    engine::Audio::Update(engine::Time::unscaledDeltaTime());
    engine::Routines::ResumeEndOfFrame();
    world.ProcessDestroys();
    world.FlushPendingAdditions();
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> file;
    int outputRate = 48000;
    double frameTime = 1.0 / kGameFrameRate;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--output-rate" && i + 1 < argc) {
            char* end = nullptr;
            const long rate = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || rate < 8000 || rate > 192000) return Usage();
            outputRate = static_cast<int>(rate);
        } else if (arg == "--frame-rate" && i + 1 < argc) {
            char* end = nullptr;
            const long fps = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || fps < 10 || fps > 2000) return Usage();
            frameTime = 1.0 / static_cast<double>(fps);
        } else if (arg.starts_with("-") || file) {
            return Usage();
        } else {
            file = arg;
        }
    }
    if (!file) return Usage();
    const std::optional<double> seconds = FileSeconds(*file);
    if (!seconds) return 1;

    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Time::Reset();
    engine::Time::SetFixedRealtime(frameTime);
    if (!engine::Audio::Init(engine::AudioBackend::Null, outputRate)) {
        std::fprintf(stderr, "tovrik-pitch: the audio mixer could not start\n");
        return 1;
    }
    engine::Microphone::SetFile(*file, engine::MicFileClock::FrameTime);

    auto* manager = engine::GameObject::Create("Microphone")->AddComponent<tovrik::MicrophoneManager>();
    tovrik::AudioAnalyser analyser;
    bool failed = false;
    double startedAt = -1.0;  // audio clock when the microphone's source began to play
    analyser.OnPlayedNote.Add([&](int note) {
        const double heard = engine::Audio::dspTime() - startedAt;
        std::printf("%.4f %d\n", heard, note > 0 ? note + 12 : 0);
    });
    manager->StartListening(
        std::nullopt,
        [&] {
            startedAt = engine::Audio::dspTime();
            analyser.Initialize(manager->AudioSource(), engine::Audio::outputSampleRate());
            manager->OnUpdate.Add([&] { analyser.Update(); });
        },
        [&](tovrik::MicrophoneManager::StartListeningError) { failed = true; }, kStartDelayFrames);

    const int frames = static_cast<int>((*seconds + kTrailingSeconds) / frameTime) + kStartDelayFrames + 4;
    for (int i = 0; i < frames && !failed; ++i) RunFrame(frameTime);
    engine::World::Get().Reset();
    engine::Routines::Reset();
    engine::Microphone::Shutdown();
    engine::Audio::Shutdown();
    if (failed || startedAt < 0.0) {
        std::fprintf(stderr, "tovrik-pitch: the microphone did not start\n");
        return 1;
    }
    return 0;
}
