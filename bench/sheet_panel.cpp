// Opening the sheet-music panel in the song selection, from the sheet button's request to
// the first frame that shows the panel at 1280 x 720: the frame's draw list built (the game's
// share of the work), or also rasterised by the software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/localization/Language.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongSelectionMessages.h"
#include "music/profiles/UserProfile.h"
#include "sheet/MusicSheetController.h"
#include "sheet/SheetInstantiator.h"

namespace {

using tovrik::MusicSheetController;

void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().RunFrame();
}

void BM_OpenSheetPanel(benchmark::State& state, const char* song, bool raster) {
    if (!tovrik::bench::StartHeadless(state)) return;
    engine::Screen::SetSize(1280, 720);
    if (raster) engine::Renderer::SetBackend(engine::CreateSoftwareRenderBackend(1280, 720));
    tovrik::DialogTemplates::RegisterAll();
    tovrik::Language::Load(tovrik::LanguageZone::en_gb, true);
    tovrik::UserProfile::LoadDefault();
    tovrik::UserProfile::Active()->SongLevelProgress = 12;  // every song open
    tovrik::MusicSelectionScene::Register();
    engine::SceneManager::LoadScene("Music Selection");
    RunFrames(3);
    auto* selection = engine::GameObject::Find("Music Selection")->GetComponent<tovrik::MusicSelectionSceneController>();
    MusicSheetController* panel = selection ? selection->musicSheetController() : nullptr;
    if (!panel) {
        state.SkipWithError("no sheet-music panel");
        return;
    }
    const tovrik::SongInfoPtr measured = tovrik::SongInfo::LoadSingleMain(song);
    const tovrik::SongInfoPtr other = tovrik::SongInfo::LoadSingleMain("first-note");
    // Open and close it once first: its first opening also plays the scroll's opening animation.
    auto openAndClose = [&](const tovrik::SongInfoPtr& s) {
        tovrik::Events::Raise(tovrik::SheetButtonClickEvent{s});
        RunFrames(15);
        panel->OnSheetBackButtonClick();
        RunFrames(15);
    };
    openAndClose(other);
    int frames = 0;
    size_t figures = 0;
    for (auto _ : state) {
        // The measured song is drawn anew each time: another one was shown last.
        tovrik::Events::Raise(tovrik::SheetButtonClickEvent{measured});
        int n = 0;
        do {
            engine::Engine::Get().RunFrame();
            ++n;
        } while (panel->Panel->localScale().x <= 0 && n < 10);
        frames = n;
        state.PauseTiming();
        for (const auto& measure : panel->SheetInstantiator->Figures()) figures += measure.size();
        RunFrames(15);
        panel->OnSheetBackButtonClick();
        RunFrames(15);
        openAndClose(other);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["figures"] = static_cast<double>(figures) / static_cast<double>(state.iterations());
    engine::Engine::Get().Shutdown();
}
// Each opening is followed by about 60 unmeasured frames of closing and showing another song.
// The built-in songs with the most measures (greensleeves), the most notes (minuet-in-g) and
// the longest playing time (largo).
BENCHMARK_CAPTURE(BM_OpenSheetPanel, greensleeves, "greensleeves", false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_OpenSheetPanel, minuet_in_g, "minuet-in-g", false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_OpenSheetPanel, largo, "largo", false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_OpenSheetPanel, greensleeves_software_raster, "greensleeves", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
