#pragma once
// Opens a dialog by fading its dimming background in and popping its panel out of scale 0;
// closes it the same way back, in a fraction of the time the opening had played.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace tovrik {

class DialogAnimation : public engine::Component {
public:
    static constexpr float kOpenFadeDuration = 0.15f;
    static constexpr float kOpenScaleDuration = 0.35f;
    static constexpr float kOpenScaleOvershoot = 3.0f;

    engine::Ref<engine::RectTransform> DialogTransform;
    engine::Ref<engine::Image> BackgroundImage;

    virtual void SetupAnimations(std::function<void()> onEndOpenAnimation, std::function<void()> onEndCloseAnimation);
    virtual void PlayOpen(bool isInstant);
    virtual void PlayClose(bool isInstant);

    // The close sequence's durations as last played (for tests and tuning).
    float LastCloseFadeDuration() const { return closeFadeDuration_; }
    float LastCloseScaleDuration() const { return closeScaleDuration_; }
    const engine::Sequence& OpenSequence() const { return openSequence_; }

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    std::function<void()> onEndOpenAnimation_, onEndCloseAnimation_;
    engine::Sequence openSequence_;
    engine::Sequence closeSequence_;
    float closeFadeDuration_ = 0, closeScaleDuration_ = 0;
};

}  // namespace tovrik
