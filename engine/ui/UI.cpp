#include "engine/ui/UI.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Selectable.h"

namespace engine {

void UI::ProcessEvents() { EventSystem::ProcessFrame(); }

void UI::UpdateLayout() {
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateRootPlacement();
    LayoutRebuilder::RebuildDirty();
    Selectable::UpdateAll();
    Graphic::UpdateCrossFades(Time::unscaledDeltaTime(), Time::deltaTime());
}

}  // namespace engine
