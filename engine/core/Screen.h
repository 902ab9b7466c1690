/*
 * Holds the display settings as static state that backends and tests write and game code reads;
 * nothing here talks to a device. Until the setters run, readers see a 1280 x 720 screen at 96
 * dpi.
 */
#pragma once
// The screen the game draws on: size in pixels, density, safe area, orientation.
#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    // With no safe area set (width 0 or less) the whole screen is returned, so the result follows
    // later SetSize calls.
    static Rect safeArea() { return safeArea_.width > 0 ? safeArea_ : Rect(0, 0, float(width_), float(height_)); }
    // Derived from the size alone, so a square screen counts as landscape.
    static ScreenOrientation orientation() { return width_ >= height_ ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait; }
    static bool fullScreen() { return fullScreen_; }
    static void setFullScreen(bool v) { fullScreen_ = v; }
    static int sleepTimeout() { return sleepTimeout_; }
    static void setSleepTimeout(int v) { sleepTimeout_ = v; }

    // Backends and tests.
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    static void SetDpi(float d) { dpi_ = d; }
    static void SetSafeArea(Rect r) { safeArea_ = r; }

private:
    static inline int width_ = 1280, height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline Rect safeArea_{};
    static inline bool fullScreen_ = false;
    static inline int sleepTimeout_ = -2;
};

}  // namespace engine
