/*
 * Passes on left clicks only; a right or middle click never reaches OnClick.
 */
#include "menus/songselection/SongRowPointerEvents.h"

#include "engine/ui/EventData.h"

namespace tovrik {

void SongRowPointerEvents::OnPointerClick(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left) return;
    Run(OnClick, e);
}

}  // namespace tovrik
