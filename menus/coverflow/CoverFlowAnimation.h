#pragma once
// Timelines that place the pack covers for one time value: cover i is in front at i * duration.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace tovrik {

class CoverObject;

class CoverFlowAnimation : public engine::Component {
public:
    struct Config {
        float OffsetPosX = 400;
        float OffsetTransitionPosX = 20;
        float OffsetPosZ = 400;
        float CoverRotateY = 20;
    };
    virtual void Initiate(Config config, float duration, const std::vector<CoverObject*>& coverList) = 0;
    virtual void Goto(float value) = 0;
    virtual float Elapsed() = 0;
    virtual float ElapsedPercentage() = 0;

protected:
    bool IsStepped() const override { return false; }
};

// Computes every cover's placement from the time.
class CoverFlowAnimationCustom : public CoverFlowAnimation {
public:
    void Initiate(Config config, float duration, const std::vector<CoverObject*>& coverList) override;
    void Goto(float value) override;
    float Elapsed() override { return currentDuration; }
    float ElapsedPercentage() override { return totalDuration > 0 ? currentDuration / totalDuration : 0.0f; }

private:
    Config config;
    float duration = 1.5f;
    std::vector<engine::Ref<CoverObject>> coverList;
    int lastIndex = 0;
    float step = 0;
    float totalDuration = 0;
    float currentDuration = 0;
};

// Records the whole row as one paused tween sequence and seeks in it.
class CoverFlowAnimationTweened : public CoverFlowAnimation {
public:
    void Initiate(Config config, float duration, const std::vector<CoverObject*>& coverList) override;
    void Goto(float value) override;
    float Elapsed() override;
    float ElapsedPercentage() override;
    void OnDestroy() override;

private:
    engine::Sequence seq;
};

}  // namespace tovrik
