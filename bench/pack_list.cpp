// A pack list of 200,000 entries (about 12 MB, under the download cap): reading it, and merging
// it into the local list as the start-up list fetch does. Each stays well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "music/packs/AssetBundleDownloader.h"
#include "music/packs/AssetBundleList.h"

namespace {

constexpr int kEntries = 200000;

std::string LongList() {
    std::string json = R"({"LastUpdate":"2026-12-01T00:00:00","AssetBundles":[)";
    // Forty songs to a pack, so entry 85 becomes pack-2/song-5. Quotient and remainder together
    // make each id unique, and 200,000 entries span 5,000 packs.
    for (int i = 0; i < kEntries; ++i) {
        if (i) json += ',';
        json += R"({"Id":"pack-)" + std::to_string(i / 40) + "/song-" + std::to_string(i % 40) +
                R"(/info","LastUpdate":"2026-11-30T12:00:00"})";
    }
    return json + "]}";
}

void BM_ReadLongPackList(benchmark::State& state) {
    const std::string json = LongList();
    for (auto _ : state) {
        auto list = tovrik::AssetBundleList::FromJson(json, "pack list");
        // Uses the result, so the compiler cannot drop the parse as dead work.
        benchmark::DoNotOptimize(list.AssetBundles.data());
    }
    state.counters["MB"] = json.size() / 1e6;
}
BENCHMARK(BM_ReadLongPackList)->Unit(benchmark::kMillisecond);

void BM_MergeLongPackList(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto storage = std::filesystem::temp_directory_path() / "tovrik-bench-pack-list";
    // Leftovers of an interrupted run would otherwise be there as the local list.
    std::filesystem::remove_all(storage);
    engine::EngineOptions options;
    options.video = options.audio = "null";
    options.storage = storage.string();
    std::string error;
    if (!engine::Engine::Get().Init(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Parsed once, outside the loop, so the merge is timed without the reading.
    const auto remote = tovrik::AssetBundleList::FromJson(LongList(), "pack list");
    // Same entries, but the list's own date is a year earlier: 2025 against 2026. That makes the
    // remote list the newer one in the timed merge.
    auto older = remote;
    older.LastUpdate.year -= 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Removes what the last pass stored, so each pass merges into the same starting state.
        std::filesystem::remove_all(storage / "Music");
        auto* holder = engine::GameObject::Create("Downloader");
        auto* downloader = holder->AddComponent<tovrik::AssetBundleDownloader>();
        downloader->ApplyRemoteList("Music/DLC/", older);  // a local list as long as the remote one
        state.ResumeTiming();
        // The only merge that is timed; building the local list and destroying the holder fall in
        // the paused stretches.
        downloader->ApplyRemoteList("Music/DLC/", remote);
        state.PauseTiming();
        engine::Object::DestroyImmediate(holder);
        state.ResumeTiming();
    }
    // The engine shuts down before its storage folder is deleted under it.
    engine::Engine::Get().Shutdown();
    std::filesystem::remove_all(storage);
}
BENCHMARK(BM_MergeLongPackList)->Unit(benchmark::kMillisecond);

}  // namespace
