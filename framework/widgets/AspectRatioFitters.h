#pragma once
// Components that adapt a layout made for a 1920 by 1080 reference to the screen's aspect
// ratio: by sizing a rectangle, by masking with blocker strips, by a camera's view size, or
// by scaling an object. Each processes once when made and then on every screen size event.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace tovrik {

struct AspectRatioConfiguration {
    static inline bool ForceLimitAspectRatios = false;
    static inline float ForcedMaxAspectRatio = 2.5f;
    static inline float ForcedMinAspectRatio = 1.0f;
};

class AspectRatioFitterBase : public engine::Component {
public:
    virtual void Setup() = 0;
    virtual void ProcessAspectRatio(float aspectRatio) = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The area kept for a reference resolution at an aspect ratio clamped to [min, max]: it
    // holds the reference and grows along the longer side. Degenerate inputs give the reference.
    static engine::Vector2 KeptArea(engine::Vector2 reference, float aspectRatio, float minAspect, float maxAspect);

protected:
    bool IsStepped() const override { return false; }

private:
    int listener_ = 0;
};

class AnchoringArea : public AspectRatioFitterBase {
public:
    engine::Vector2 referenceResolution{1920, 1080};
    float maxAspectRatio = 2.5f;
    float minAspectRatio = 1.0f;
    engine::Ref<engine::RectTransform> rectTransform;

    void Setup() override;
    void ProcessAspectRatio(float aspectRatio) override;
    // Authoring aid: reference size, centred, no offset, rotation or scale.
    void Reset();
};

class AspectRatioFitterByBlockers : public AspectRatioFitterBase {
public:
    static constexpr float kBlockerReach = 100000.0f;

    engine::Vector2 referenceResolution{1920, 1080};
    float maxAspectRatio = AspectRatioConfiguration::ForcedMaxAspectRatio;
    float minAspectRatio = AspectRatioConfiguration::ForcedMinAspectRatio;
    engine::Ref<engine::Transform> blockersParent;
    engine::Ref<engine::Transform> topBlocker, rightBlocker, bottomBlocker, leftBlocker;

    AspectRatioFitterByBlockers();
    void Setup() override;
    void ProcessAspectRatio(float aspectRatio) override;
};

class AspectRatioFitterByOrthographicSize : public AspectRatioFitterBase {
public:
    bool useOverride = false;
    float originalOrthographicSizeOverride = 5.0f;
    float minAspectRatioUpperBound = 1.7777778f;
    float minAspectRatioLowerBound = 0.0f;  // 0: none
    engine::Ref<engine::Camera> thisCamera;
    float originalOrthographicSize = 5.0f;

    void Setup() override;
    void ProcessAspectRatio(float aspectRatio) override;
};

class AspectRatioFitterByScale : public AspectRatioFitterBase {
public:
    float scaleMultiplier = 1.0f;
    bool invertScaling = false;
    bool scaleIfAboveMax = true;
    float maxAspectRatioLowerBound = 1.7777778f;
    float maxAspectRatioUpperBound = 0.0f;  // 0: none
    bool scaleIfBelowMin = false;
    float minAspectRatioUpperBound = 1.7777778f;
    float minAspectRatioLowerBound = 0.0f;  // 0: none

    void Setup() override {}
    void ProcessAspectRatio(float aspectRatio) override;
};

struct BackgroundColorSetterConfiguration {
    static inline engine::Color DefaultColor{0, 0, 0, 200.0f / 255.0f};
};

// Paints its object's graphic with the configured background colour.
class BackgroundColorSetter : public engine::Component {
public:
    void Awake() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
