/*
 * Turns a recorder type into display text through Notes::GetText, with one localization key for
 * each fingering system.
 */
#include "music/notes/RecorderType.h"

#include "music/notes/Notes.h"

namespace tovrik {

std::string RecorderTypeExtensions::ToLocalizedName(RecorderType type) {
    switch (type) {
        case RecorderType::German: return Notes::GetText("recorder-german");
        case RecorderType::Baroque: return Notes::GetText("recorder-baroque");
    }
    return {};
}

}  // namespace tovrik
