// tovrik-score FILE.xml: reads and converts a MusicXML score as the game does, then prints
// the tempo and one line per note (time and length in seconds, recorder note index).
// A refused score prints the reader's message in the locale's language and exits with 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageUtils.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"

namespace {

void LoadLanguage() {
    tovrik::LanguageZone zone = tovrik::LanguageZone::en_gb;
    try {
        if (auto chosen = tovrik::LanguageUtils::AutoChooseLanguage()) zone = *chosen;
    } catch (const std::exception&) {
        // a locale without a language code: English
    }
    try {
        tovrik::Language::Load(zone);
    } catch (const std::exception&) {
        if (zone != tovrik::LanguageZone::en_gb) tovrik::Language::Load(tovrik::LanguageZone::en_gb);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: tovrik-score FILE.xml\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tovrik-score: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    try {
        LoadLanguage();
        auto score = tovrik::SongFilesReader::ParseScoreXML(text);
        tovrik::Song song = tovrik::SongReader::LoadSong(*score);
        std::printf("tempo %g\n", song.bpm);
        for (const tovrik::SongNote& note : song.notes)
            std::printf("%.4f %.4f %d\n", note.time, note.length, note.fluteIndex);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
