/*
 * Keeps the game's clocks as static state shared by the whole process. The frame loop calls
 * BeginFrame to advance them, and the frame-time getters return that snapshot, so reads within one
 * frame agree; the realtime getters differ, since they read a running clock unless a fixed step is
 * set. Totals are doubles and are narrowed to float on reading, which keeps small deltas from
 * being lost in a long session.
 */
#pragma once
// The frame clock: scaled and unscaled time, frame counts, the time scale.

namespace engine {

class Time {
public:
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Measured in scaled time, so it stands still while the time scale is 0.
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    static float smoothDeltaTime() { return smoothDeltaTime_; }
    static float timeScale() { return timeScale_; }
    // Negative scales become 0, so a scale cannot turn the clock back.
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static int frameCount() { return frameCount_; }
    static int renderedFrameCount() { return renderedFrameCount_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void setMaximumDeltaTime(float v) { maximumDeltaTime_ = v; }
    static float maximumParticleDeltaTime() { return 0.03f; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float v) { fixedDeltaTime_ = v; }
    // There is no separate fixed-step clock: the fixed times return the frame clock's values.
    static float fixedTime() { return static_cast<float>(time_); }
    static float fixedUnscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedUnscaledDeltaTime() { return fixedDeltaTime_; }
    static bool inFixedTimeStep() { return false; }
    static int captureFramerate() { return captureFramerate_; }
    static void setCaptureFramerate(int v) { captureFramerate_ = v; }
    // Frames per second the loop aims at; 0 or less: as fast as the backend presents.
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int v) { targetFrameRate_ = v; }

    // Frame loop only.
    static void BeginFrame(double realDelta);
    // Stores the current scaled time as the zero point of timeSinceLevelLoad.
    static void MarkLevelLoaded() { levelLoadTime_ = time_; }
    static void MarkRendered() { ++renderedFrameCount_; }
    // A fixed real clock (seconds per frame) makes realtime follow the frames exactly.
    static void SetFixedRealtime(double secondsPerFrame);
    static void Reset();

private:
    static inline double time_ = 0, unscaledTime_ = 0, levelLoadTime_ = 0;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, smoothDeltaTime_ = 0;
    static inline float timeScale_ = 1, maximumDeltaTime_ = 1.0f / 3.0f, fixedDeltaTime_ = 0.02f;
    static inline int frameCount_ = 0, renderedFrameCount_ = 0, captureFramerate_ = 0, targetFrameRate_ = 60;
    // A step of 0 means realtime comes from the steady clock.
    static inline double fixedRealtimeStep_ = 0, fixedRealtime_ = 0;
};

}  // namespace engine
