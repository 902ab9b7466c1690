#pragma once
// A scroll view whose wheel delta is adjusted for a single-axis view before the standard
// wheel handling: the cross axis of the wheel is turned round.
#include "engine/ui/ScrollRect.h"

namespace tovrik {

class CustomScrollRect : public engine::ScrollRect {
public:
    void OnScroll(engine::PointerEventData& e) override;
};

}  // namespace tovrik
