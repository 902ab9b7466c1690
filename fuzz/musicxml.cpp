// The MusicXML reader and the conversion to a playable song, on any text.
#include <cmath>
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "music/musicxml/MusicXmlParser.h"
#include "music/songs/SongReader.h"

using namespace tovrik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<MusicXml::ScoreBase> score;
    try {
        score = MusicXml::MusicXmlParser::GetScore(fuzz::Text(data, size));
    } catch (const std::exception&) {
        // Refusing the text with an exception is a normal outcome.
        return 0;
    }
    auto partWise = std::dynamic_pointer_cast<MusicXml::ScorePartWise>(score);
    // The cast gives null for an empty pointer as well as for another kind of score, and LoadSong
    // needs a part-wise one.
    if (!partWise) return 0;
    try {
        Song song = SongReader::LoadSong(*partWise);
        // Written as a negated comparison so that NaN fails too; infinity passes it and is caught
        // by isfinite.
        if (!(song.bpm > 0) || !std::isfinite(song.bpm)) fuzz::Fail("a converted song without a tempo");
        // The note at position 3 must carry index 3. Fail aborts, so the catch below cannot
        // swallow it.
        for (size_t i = 0; i < song.notes.size(); ++i)
            if (song.notes[i].indexInSong != static_cast<int>(i)) fuzz::Fail("notes out of order");
    } catch (const std::exception&) {
    }
    return 0;
}
