// A player's song folder whose score holds 100,000 notes: loading the play scene, and leaving
// it with monsters in flight. Each must stay well under a second; destroying many objects
// costs time in proportion to their number. Two tempos: a playable one, where some fifty
// monsters fly at a time, and one so fast that all 100,000 are in flight at once.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameScene.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The main thread's own time: steadier than the wall clock on a busy machine.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kNotes = 100000;

// 100,000 sixty-fourth notes, a quarter at `perMinute`.
std::string HugeScore(int perMinute) {
    static const char* steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
        "<score-part id=\"P1\"><part-name>Recorder</part-name></score-part></part-list><part id=\"P1\">"
        "<measure number=\"1\"><attributes><divisions>25000</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes><direction>"
        "<direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>" + std::to_string(perMinute) + "</per-minute></metronome>"
        "</direction-type></direction>";
    for (int i = 0; i < kNotes; ++i)
        xml += std::string("<note><pitch><step>") + steps[i % 7] +
               "</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>64th</type></note>";
    return xml + "</measure></part></score-partwise>\n";
}

void BM_HugeSongLoadAndLeave(benchmark::State& state) {
    const int perMinute = static_cast<int>(state.range(0));
    const fs::path storage = fs::temp_directory_path() / "tovrik-bench-huge-song";
    fs::remove_all(storage);
    const fs::path folder = storage / "Music/Custom/huge";
    fs::create_directories(folder);
    std::ofstream(folder / "score.xml") << HugeScore(perMinute);
    const fs::path builtIn = fs::path(TOVRIK_RESOURCES_DIR) / "Songs/Main/first-note";
    for (const char* f : {"melody.ogg", "backing.ogg"}) fs::copy_file(builtIn / f, folder / f);

    if (!tovrik::bench::StartHeadless(state, storage.string())) return;
    tovrik::UserProfile::LoadDefault();
    tovrik::UserProfile::Active()->SetGameInputType(tovrik::GameInputType::Buttons);
    tovrik::GameScene::Register();
    engine::SceneManager::Register("Elsewhere", [](engine::Scene&) { engine::GameObject::Create("Elsewhere"); });

    double loadSeconds = 0, leaveSeconds = 0, loadCpu = 0, leaveCpu = 0, inFlight = 0;
    for (auto _ : state) {
        auto song = std::make_shared<tovrik::SongInfo>();
        song->path = "Music/Custom/huge";
        song->name = "Huge";
        song->Origin = tovrik::SongOrigin::Folder;
        song->Group = tovrik::SongGroup::Custom;
        tovrik::Overlord::ResetForTests();
        tovrik::Overlord::SongInfo = song;

        auto start = Clock::now();
        double cpu = ThreadCpuSeconds();
        engine::SceneManager::LoadScene(tovrik::GameScene::SceneName);
        tovrik::GameController* c = nullptr;
        for (int i = 0; i < 600 && !(c && c->IsPlaying()); ++i) {
            engine::Engine::Get().RunFrame();
            c = tovrik::GameController::instance();
        }
        if (!c || !c->IsPlaying()) {
            state.SkipWithError("the play scene did not start");
            break;
        }
        loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        loadCpu += ThreadCpuSeconds() - cpu;
        // Into the song; it is left with monsters in flight, before a missed note ends it.
        for (int i = 0; i < 10; ++i) engine::Engine::Get().RunFrame();
        if (c->HasEnded() || c->noteObjects().empty()) {
            state.SkipWithError("no monsters in flight when the song is left");
            break;
        }
        inFlight += static_cast<double>(c->noteObjects().size());

        start = Clock::now();
        cpu = ThreadCpuSeconds();
        engine::SceneManager::LoadScene("Elsewhere");
        for (int i = 0; i < 600 && tovrik::GameController::instance(); ++i) engine::Engine::Get().RunFrame();
        leaveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        leaveCpu += ThreadCpuSeconds() - cpu;
    }
    state.counters["load_s"] = benchmark::Counter(loadSeconds, benchmark::Counter::kAvgIterations);
    state.counters["leave_s"] = benchmark::Counter(leaveSeconds, benchmark::Counter::kAvgIterations);
    state.counters["load_cpu_s"] = benchmark::Counter(loadCpu, benchmark::Counter::kAvgIterations);
    state.counters["leave_cpu_s"] = benchmark::Counter(leaveCpu, benchmark::Counter::kAvgIterations);
    state.counters["in_flight"] = benchmark::Counter(inFlight, benchmark::Counter::kAvgIterations);
    engine::Engine::Get().Shutdown();
    fs::remove_all(storage);
}
// 120: about fifty in flight; 600,000: the whole score within the lead time.
BENCHMARK(BM_HugeSongLoadAndLeave)->Arg(120)->Arg(600000)->ArgName("per_minute")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
