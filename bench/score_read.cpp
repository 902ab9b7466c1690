// Reading and converting a long score as the game does, against pugixml parsing the same
// text alone (the floor any reader built on it stands on).
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/LongScore.h"
#include "framework/localization/Language.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"

namespace {

// Built on the first call and kept, so both benchmarks read the same string.
const std::string& Text() {
    static const std::string text = tovrik::bench::LongScore(2000);
    return text;
}

void ReadAndConvert(benchmark::State& state) {
    // Loaded before the loop, so the cost of the language data is not timed.
    tovrik::Language::Load(tovrik::LanguageZone::en_gb);
    size_t notes = 0;
    for (auto _ : state) {
        auto score = tovrik::SongFilesReader::ParseScoreXML(Text());
        tovrik::Song song = tovrik::SongReader::LoadSong(*score);
        // Overwritten on each pass; the text does not change, so the last count stands for them
        // all.
        notes = song.notes.size();
        benchmark::DoNotOptimize(song.notes.data());
    }
    state.counters["notes"] = static_cast<double>(notes);
    // Both benchmarks report bytes over the same text, so their throughput can be compared
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(ReadAndConvert)->Unit(benchmark::kMillisecond);

void PugixmlParseAlone(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a private copy and leaves the shared text untouched; an in-place
        // parse would alter it for the next iteration.
        pugi::xml_parse_result result = doc.load_buffer(Text().data(), Text().size());
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(PugixmlParseAlone)->Unit(benchmark::kMillisecond);

}  // namespace
