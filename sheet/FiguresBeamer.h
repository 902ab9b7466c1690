/*
 * Declares the pass that adds beams and tuplet numbers to a measure's placed figures, the
 * distances it works with, and the component that reaches the renderers of a beam's body and ends.
 */
#pragma once
// Beams, hooks and tuplet numbers of one measure's figures, from the score's beam marks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "sheet/Figures.h"

namespace tovrik {

class BeamObject : public engine::Component {
public:
    void Awake() override { Transform = transform(); }
    SheetRenderer* BodyRenderer() const;
    SheetRenderer* LeftRenderer() const;
    SheetRenderer* RightRenderer() const;

    engine::Ref<engine::Transform> Transform, BodyTransform, LeftTransform, RightTransform;
};

class FiguresBeamer {
public:
    static constexpr const char* TupletTemplate = "Sheet/Note Prefabs/Tuplet";
    // x is the side step from a figure to its stem, y the distance of beam 1 from the reference
    // note; both are multiplied by the figure's scale.
    static inline const engine::Vector3 positionAdd{0.65f, 3, 0};
    static inline const engine::Vector3 numberPositionAdd{0.65f, 5, 0};
    static constexpr float positionYSpacing = 1;
    static constexpr float tailTopInPercentage = 0.665f;

    static void CreateBeams(const std::vector<engine::Ref<LastingEventObject>>& evObjects,
                            const FiguresGeneralConfig& config);
};

}  // namespace tovrik
