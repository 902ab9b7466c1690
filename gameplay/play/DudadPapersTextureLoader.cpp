/*
 * Turns a flute index into a picture path and loads that sprite.
 */
#include "gameplay/play/DudadPapersTextureLoader.h"

#include "engine/core/Resources.h"
#include "music/notes/Notes.h"

namespace tovrik {

std::string DudadPapersTextureLoader::PathFor(const std::string& prefix, int fluteIndex) {
    // Adding 12 keeps negative indices in range: -1 gives 11, and 14 gives 2.
    const int semitone = ((fluteIndex % 12) + 12) % 12;
    return prefix + Notes::SemitoneToName(semitone) + (fluteIndex >= 12 ? "6" : "");
}

std::shared_ptr<engine::Sprite> DudadPapersTextureLoader::load(const int& fluteIndex) {
    return engine::Resources::Load<engine::Sprite>(PathFor(resourcesPath, fluteIndex));
}

}  // namespace tovrik
