/*
 * Makes the sheet panel under the root canvas above the given parent, hooks up the exit callback
 * and loads the current song, then hands the panel and its input context back to the caller.
 */
#include "gameplay/endscreen/PauseSheetMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "music/profiles/Overlord.h"
#include "sheet/MusicSheetController.h"

namespace tovrik {

void PauseSheetMenu::Register() {
    if (!engine::Templates::Has(MusicSheetController::TemplatePath)) MusicSheetController::RegisterTemplate();
    PauseMenuController::OpenSheetMenu = &PauseSheetMenu::Open;
}

PauseMenuController::SideMenu PauseSheetMenu::Open(engine::Transform* parent, std::function<void()> onExit) {
    // Over the whole canvas, after the pause menu and its click blocker.
    engine::Transform* host = parent;
    // Without a parent or a canvas above it, the panel goes under whatever parent was passed.
    if (parent)
        if (auto* canvas = parent->gameObject()->GetComponentInParent<engine::Canvas>())
            host = canvas->rootCanvas()->transform();
    engine::GameObject* go = engine::Templates::Instantiate(MusicSheetController::TemplatePath, host);
    auto* sheet = go ? go->GetComponent<MusicSheetController>() : nullptr;
    // An empty SideMenu tells the caller that nothing opened; onExit is then not called from here.
    if (!sheet) return {};
    sheet->OnExit.Add(std::move(onExit));
    sheet->LoadSong(Overlord::SongInfo);
    return {engine::Ref<engine::GameObject>(go), sheet->InputContext};
}

}  // namespace tovrik
