#pragma once
// Alpha writes of user-interface graphics: anything with color() and setColor(Color).
#include <concepts>

#include "engine/core/Math.h"

namespace tovrik::GraphicExtensions {

template <class G>
concept ColoredGraphic = requires(G& g, engine::Color c) {
    { g.color() } -> std::convertible_to<engine::Color>;
    g.setColor(c);
};

// Writes the colour back with the new alpha only when the alpha differs (exactly), so an
// unchanged graphic is not marked for a rebuild.
template <ColoredGraphic G>
void SetAlpha(G* graphic, float alpha) {
    engine::Color c = graphic->color();
    if (c.a == alpha) return;
    c.a = alpha;
    graphic->setColor(c);
}

}  // namespace tovrik::GraphicExtensions
