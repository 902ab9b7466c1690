#pragma once
// A rectangle that takes the pointer and draws nothing: a control's hit area sized apart
// from its pictures (a small picture with a larger target, or one that must not reach over
// its neighbours).
#include "engine/ui/Graphic.h"

namespace engine {

class HitArea : public Graphic {
public:
    void PopulateQuads(std::vector<UIQuad>&) const override {}
};

}  // namespace engine
