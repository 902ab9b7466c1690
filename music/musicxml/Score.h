#pragma once
// A MusicXML score in memory: the header and either parts of measures (part-wise) or
// measures of parts (time-wise). Plain, writable data; the selected song's score is
// shared by reference and edited in place by the sheet music, so scores are held by
// std::shared_ptr and never copied.
#include <optional>
#include <string>
#include <vector>

#include "music/musicxml/Measure.h"

namespace tovrik::MusicXml {

struct Work {
    std::optional<std::string> WorkTitle;
};

struct Creator {
    std::optional<std::string> Type;
    std::optional<std::string> Value;
};

struct EncodingDate {
    int Year = 1, Month = 1, Day = 1;  // the zero date
};

struct Encoding {
    std::optional<std::string> Encoder;
    std::string Software;
    std::string Description;
    MusicXml::EncodingDate EncodingDate;
    std::string EncodingDate_Surrogate() const;  // "yyyy-MM-dd"
};

struct Identification {
    std::optional<MusicXml::Creator> Creator;
    std::string Rights;
    std::optional<MusicXml::Encoding> Encoding;
};

struct ScorePart {
    std::optional<std::string> Id;
    std::optional<std::string> PartName;
};

struct PartList {
    std::vector<ScorePart> ScoreParts;
};

struct ScoreBase {
    virtual ~ScoreBase() = default;
    std::string MovementTitle;
    std::optional<MusicXml::Work> Work = MusicXml::Work{};
    std::optional<MusicXml::Identification> Identification;
    std::optional<MusicXml::PartList> PartList;

protected:
    ScoreBase() = default;
    ScoreBase(const ScoreBase&) = default;
};

struct ScorePartWise : ScoreBase {
    std::vector<PartWisePart> Parts;
};

struct ScoreTimeWise : ScoreBase {
    std::vector<MeasureTimeWise> Measures;
    // The name a refusal of this layout gives.
    static constexpr const char* FullName = "MusicXml.Domain.ScoreTimeWise";
};

// Manifest records of the compressed container; nothing fills or reads them.
struct Rootfile {
    std::string fullPath;
};
struct Rootfiles {
    std::vector<Rootfile> rootFileList;
};
struct MetaInf {
    Rootfiles rootfiles;
};

}  // namespace tovrik::MusicXml
