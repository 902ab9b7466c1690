#pragma once
// Binds a vertical and a horizontal slider to the scroll view on the same object, both ways,
// and hides each slider while the content fits its viewport on that axis.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class ScrollRect;
class Slider;
}  // namespace engine

namespace tovrik {

class ScrollRectSliderExtension : public engine::Component {
public:
    // Set by the scene before Awake; either may be empty.
    engine::Ref<engine::Slider> VerticalSlider;
    engine::Ref<engine::Slider> HorizontalSlider;

    engine::ScrollRect* scrollRect() const { return scrollRect_.get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // A slider is needed once the content is taller (wider) than the view by more than this.
    static constexpr float kFitMargin = 0.01f;

private:
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Event<float>::Id verticalSliderId_{}, horizontalSliderId_{};
    engine::Event<engine::Vector2>::Id verticalScrollId_{}, horizontalScrollId_{};
};

}  // namespace tovrik
