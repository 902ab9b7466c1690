// Decoding and showing a 1280x720 H.264 video at 30 frames per second, as the sibling-app
// dialog's trailer does: the share of one core it takes, counting every thread of the process.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <string>
#include <vector>

#include "bench/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The whole 10 s video through the player into its texture, with its sound, headless. The
// counter "core_share" is CPU time over video time (0.15 = 15% of one core).
void BM_Play720pVideo(benchmark::State& state) {
    if (!tovrik::bench::StartHeadless(state)) return;
    engine::FfmpegVideo::Install();
    double cpu = 0, videoSeconds = 0;
    int64_t pictures = 0;
    for (auto _ : state) {
        auto* go = engine::GameObject::Create("Trailer");
        auto* player = go->AddComponent<engine::VideoPlayer>();
        player->clip = std::make_shared<engine::VideoClip>("bench720", TOVRIK_BENCH_VIDEO);
        player->targetTexture = engine::Texture::Create(1, 1);
        player->sendFrameReadyEvents = true;
        bool ended = false;
        player->loopPointReached.Add([&](engine::VideoPlayer*) { ended = true; });
        player->frameReady.Add([&](engine::VideoPlayer*, int64_t) { ++pictures; });
        const double start = ProcessCpuSeconds();
        player->Play();
        for (int i = 0; i < 60 * 30 && !ended; ++i) engine::Engine::Get().RunFrame();
        cpu += ProcessCpuSeconds() - start;
        videoSeconds += player->length();
        engine::Object::DestroyImmediate(go);
        if (!ended) state.SkipWithError("the video did not reach its end");
    }
    state.counters["core_share"] = videoSeconds > 0 ? cpu / videoSeconds : 0;
    state.counters["pictures"] = double(pictures) / double(state.iterations());
    engine::Engine::Get().Shutdown();
}
BENCHMARK(BM_Play720pVideo)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a window adds per picture: the SDL backend turns the rows top first and updates the
// streaming texture (here a software renderer's). "core_share" at 30 pictures a second.
void BM_Upload720pPicture(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                        1280, 720)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    std::vector<engine::Color32> picture(1280 * 720, engine::Color32(10, 20, 30, 255)), flipped(picture.size());
    const double start = ProcessCpuSeconds();
    for (auto _ : state) {
        for (int y = 0; y < 720; ++y)
            std::copy_n(picture.data() + size_t(719 - y) * 1280, 1280, flipped.data() + size_t(y) * 1280);
        SDL_UpdateTexture(texture, nullptr, flipped.data(), 1280 * 4);
        benchmark::ClobberMemory();
    }
    state.counters["core_share"] = (ProcessCpuSeconds() - start) / double(state.iterations()) * 30.0;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_Upload720pPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
