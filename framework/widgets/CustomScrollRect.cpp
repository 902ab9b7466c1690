#include "framework/widgets/CustomScrollRect.h"

namespace tovrik {

void CustomScrollRect::OnScroll(engine::PointerEventData& e) {
    if (isActiveAndEnabled()) {
        // The change stays in the record: later handlers see the adjusted delta too.
        if (vertical && !horizontal) e.scrollDelta.x = -e.scrollDelta.x;
        else if (horizontal && !vertical) e.scrollDelta.y = -e.scrollDelta.y;
    }
    ScrollRect::OnScroll(e);
}

}  // namespace tovrik
