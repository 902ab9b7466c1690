// One frame of the play scene, headless, with 60 live monsters on the field.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameScene.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace {

using tovrik::GameController;

constexpr size_t kMonsters = 60;

// Keeps 60 monsters spread over the flight path, in the order they would have spawned.
void TopUp(GameController* c) {
    while (c->noteObjects().size() < kMonsters) {
        const size_t i = c->noteObjects().size();
        tovrik::SongNote note;
        note.fluteIndex = static_cast<int>(i % 24);
        note.length = (i % 3 == 0) ? 1.0f : 0.2f;
        // Ages from the far end of the flight path towards the hit zone.
        const float age = c->Delay() * (1.0f - static_cast<float>(i) / kMonsters) * 0.9f;
        note.time = c->SongTime() + c->Delay() - age + 100.0f;
        c->CreateDudadNote(note, note.time + age);
    }
}

void BM_PlaySceneFrame(benchmark::State& state) {
    if (!tovrik::bench::StartHeadless(state)) return;
    tovrik::UserProfile::LoadDefault();
    // No microphone start to wait for.
    tovrik::UserProfile::Active()->SetGameInputType(tovrik::GameInputType::Buttons);
    tovrik::Overlord::SongInfo = tovrik::SongInfo::LoadSingleMain("largo");
    tovrik::GameScene::Register();
    engine::SceneManager::LoadScene(tovrik::GameScene::SceneName);
    GameController* c = nullptr;
    for (int i = 0; i < 600 && !(c && c->IsPlaying()); ++i) {
        engine::Engine::Get().RunFrame();
        c = GameController::instance();
    }
    if (!c || !c->IsPlaying()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (c->HasEnded() || c->SongTime() > c->AudioLength() - 2.0f) GameController::RestartSong();
        TopUp(c);
        state.ResumeTiming();
        engine::Engine::Get().RunFrame();
    }
    state.counters["monsters"] = static_cast<double>(c->noteObjects().size());
    engine::Engine::Get().Shutdown();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
