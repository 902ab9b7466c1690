/*
 * Formats a score's encoding date as zero-padded text; an untouched EncodingDate gives
 * "0001-01-01".
 */
#include "music/musicxml/Score.h"

#include <cstdio>

namespace tovrik::MusicXml {

std::string Encoding::EncodingDate_Surrogate() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", EncodingDate.Year, EncodingDate.Month, EncodingDate.Day);
    return buffer;
}

}  // namespace tovrik::MusicXml
