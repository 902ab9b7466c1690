/*
 * Advances the frame clock once per BeginFrame and measures real time against a movable start
 * point. The real delta can be replaced by a fixed step or a capture rate, is then clamped, and
 * feeds the unscaled clock and, times the time scale, the scaled one.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;
// Returned by reference so that Reset can move the origin.
Clock::time_point& StartPoint() {
    static Clock::time_point start = Clock::now();
    return start;
}
}  // namespace

double Time::realtimeSinceStartupAsDouble() {
    if (fixedRealtimeStep_ > 0) return fixedRealtime_;
    return std::chrono::duration<double>(Clock::now() - StartPoint()).count();
}

float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }

void Time::BeginFrame(double realDelta) {
    ++frameCount_;
    if (fixedRealtimeStep_ > 0) {
        realDelta = fixedRealtimeStep_;
        fixedRealtime_ += fixedRealtimeStep_;
    }
    // Wins over the fixed step: a capture rate of 25 gives 0.04 s per frame.
    if (captureFramerate_ > 0) realDelta = 1.0 / captureFramerate_;
    // After a 2 s stall, the default limit lets the unscaled clock advance by 1/3 s.
    double clamped = std::min(realDelta, static_cast<double>(maximumDeltaTime_));
    unscaledDeltaTime_ = static_cast<float>(clamped);
    unscaledTime_ += clamped;
    deltaTime_ = static_cast<float>(clamped * timeScale_);
    time_ += clamped * timeScale_;
    // The first frame seeds the average; 0.02 followed by 0.03 then gives 0.022.
    smoothDeltaTime_ = frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ * 0.8f + deltaTime_ * 0.2f;
}

void Time::SetFixedRealtime(double secondsPerFrame) {
    fixedRealtimeStep_ = secondsPerFrame;
    fixedRealtime_ = 0;
}

void Time::Reset() {
    time_ = unscaledTime_ = levelLoadTime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = smoothDeltaTime_ = 0;
    timeScale_ = 1;
    maximumDeltaTime_ = 1.0f / 3.0f;
    fixedDeltaTime_ = 0.02f;
    frameCount_ = renderedFrameCount_ = captureFramerate_ = 0;
    targetFrameRate_ = 60;
    fixedRealtimeStep_ = fixedRealtime_ = 0;
    StartPoint() = Clock::now();
}

}  // namespace engine
