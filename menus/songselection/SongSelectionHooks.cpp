#include "menus/songselection/SongSelectionHooks.h"

#include "engine/core/Log.h"

namespace tovrik {

engine::GameObject* SongSelectionHooks::Information(const std::string& text) {
    if (ShowInformation) return ShowInformation(text);
    engine::Log::Warning("No information dialog to show: " + text);
    return nullptr;
}

void SongSelectionHooks::Confirmation(const std::string& text, Callback onConfirm) {
    if (ShowConfirmation) ShowConfirmation(text, std::move(onConfirm));
    else engine::Log::Warning("No confirmation dialog to ask: " + text);
}

void SongSelectionHooks::Open(const std::string& url) {
    if (OpenUrl) OpenUrl(url);
    else engine::Log::Warning("No browser to open " + url);
}

}  // namespace tovrik
