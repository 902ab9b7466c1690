/*
 * Fetches a song's score text from the place its origin names and parses it into a part-wise
 * score. LoadScore joins the two steps, which can also be called separately.
 */
#include "music/songs/SongFilesReader.h"

#include <stdexcept>

#include "engine/core/Resources.h"
#include "engine/platform/FileAccess.h"
#include "music/musicxml/MusicXmlParser.h"
#include "music/songs/PackSongStore.h"

namespace tovrik {

// The song's path means something different for each origin: a resource name, a folder on disk or
// a key in the pack store. A missing source gives nothing rather than an error.
std::optional<std::string> SongFilesReader::LoadScoreXML(const SongInfo& song) {
    switch (song.Origin) {
        case SongOrigin::Resources:
            if (auto asset = engine::Resources::Load<engine::TextAsset>(song.path + "/score")) return asset->text();
            return std::nullopt;
        case SongOrigin::Folder:
            if (!engine::FileAccess::Exists(song.path + "/score.xml")) return std::nullopt;
            return engine::FileAccess::ReadAllText(song.path + "/score.xml");
        case SongOrigin::AssetBundle:
            if (IPackSongStore* store = PackSongStore::Get()) return store->GetScore(song.path);
            return std::nullopt;
    }
    // Reached only when Origin holds a value outside the cases above.
    return std::nullopt;
}

std::shared_ptr<MusicXml::ScorePartWise> SongFilesReader::ParseScoreXML(std::string_view xml) {
    std::shared_ptr<MusicXml::ScoreBase> score = MusicXml::MusicXmlParser::GetScore(xml);
    // The parser returns the common base type, so the cast tells which kind of score was read.
    // Anything other than a part-wise score fails it and is refused.
    auto partWise = std::dynamic_pointer_cast<MusicXml::ScorePartWise>(score);
    if (!partWise) throw std::runtime_error(std::string(MusicXml::ScoreTimeWise::FullName) + " not supported");
    return partWise;
}

std::shared_ptr<MusicXml::ScorePartWise> SongFilesReader::LoadScore(const SongInfo& song) {
    std::optional<std::string> xml = LoadScoreXML(song);
    // Empty text is treated like a missing score, so the parser is never given an empty document
    // and the caller gets null instead of a parse error.
    if (!xml || xml->empty()) return nullptr;
    return ParseScoreXML(*xml);
}

}  // namespace tovrik
