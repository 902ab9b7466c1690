/*
 * Polls the screen from one registered component and raises static events when something differs
 * from the stored values. Awake registers the instance, adjusts the drag threshold and sends the
 * first size; Update then compares size and safe area each frame. The static queries read the
 * registered instance, while the two Compute-style helpers work from their arguments alone.
 */
#include "framework/widgets/ScreenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace tovrik {

// The event is built on first use, so listeners can subscribe before a manager exists and whatever
// the order of static initialisation.
engine::Event<const ScreenSizeChangeEventArgs&>& ScreenManager::ScreenSizeChanged() {
    static engine::Event<const ScreenSizeChangeEventArgs&> e;
    return e;
}
engine::Event<const SafeAreaChangeEventArgs&>& ScreenManager::SafeAreaChanged() {
    static engine::Event<const SafeAreaChangeEventArgs&> e;
    return e;
}
engine::Event<const ScreenOrientationChangeEventArgs&>& ScreenManager::ScreenOrientationChanged() {
    static engine::Event<const ScreenOrientationChangeEventArgs&> e;
    return e;
}

float ScreenManager::GetUIScaleMultiplier() {
    if (ScreenManager* m = instance()) return m->uiScaleMultiplier_;
    engine::Log::Error("ScreenManager.GetUIScaleMultiplier: no screen manager is running");
    return 1.0f;
}

bool ScreenManager::IsOrientationLandscape() {
    if (ScreenManager* m = instance())
        return m->orientation_ == engine::ScreenOrientation::LandscapeLeft ||
               m->orientation_ == engine::ScreenOrientation::LandscapeRight;
    engine::Log::Error("ScreenManager.IsOrientationLandscape: no screen manager is running");
    return false;
}

// Converts two opposite corners and rebuilds the rectangle from them. Without a camera the result
// stays in pixels.
engine::Rect ScreenManager::GetSafeAreaInWorldUnits(const engine::Camera* camera) {
    engine::Rect r = GetSafeArea();
    if (!camera) return r;
    engine::Vector3 a = camera->ScreenToWorldPoint({r.x, r.y, 0});
    engine::Vector3 b = camera->ScreenToWorldPoint({r.x + r.width, r.y + r.height, 0});
    return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

float ScreenManager::ComputeUIScaleMultiplier(int width, int height, float dpi) {
    // A density of 0 (unknown) reads as a huge screen, as the division would.
    if (!(dpi > 0)) return 0.7f;
    int64_t squares = int64_t(width) * width + int64_t(height) * height;
    // The sum is kept in 32 bits, as the platform's integers are.
    int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(squares));
    // For 3000 by 4000 pixels at 500 dpi the diagonal is 5000 / 500 = 10 inches, so x is 6 / 11
    // and the multiplier about 0.84.
    float diagonal = std::sqrt(static_cast<float>(sum)) / dpi;
    float x = std::clamp((diagonal - 4.0f) / 11.0f, 0.0f, 1.0f);
    return 1.0f - 0.3f * x;
}

int ScreenManager::ScaledDragThreshold(int threshold, float dpi) {
    if (!(dpi > 0)) return threshold;
    // The threshold is taken as meant for 160 dpi and is only ever raised: 10 becomes 20 at 320
    // dpi but stays 10 at 96 dpi.
    return std::max(threshold, static_cast<int>(dpi * static_cast<float>(threshold) / 160.0f));
}

void ScreenManager::Awake() {
    // A second manager stays unregistered, so its Update does nothing and its OnDestroy leaves the
    // first one in place.
    if (instance_) {
        engine::Log::Error("Multiple instances of ScreenManager");
        return;
    }
    // Registration comes before the Process calls because their listeners may ask the static
    // queries, which need an instance.
    instance_ = this;
    registered_ = true;
    if (engine::EventSystem* es = engine::EventSystem::current())
        es->pixelDragThreshold = ScaledDragThreshold(es->pixelDragThreshold, engine::Screen::dpi());
    ProcessMultiplier();
    ProcessSize();
    ProcessOrientation();
}

void ScreenManager::Update() {
    if (!registered_ || !doUpdate) return;
    int w = engine::Screen::width(), h = engine::Screen::height();
    // Awake does not store the size, so the first Update sees a change from 0 by 0 and raises the
    // size event again, which also reaches listeners added after Awake.
    if (w != screenWidth_ || h != screenHeight_) {
        screenWidth_ = w;
        screenHeight_ = h;
        // The multiplier goes first so that size listeners already read the new scale. They still
        // see the old orientation, which is updated last.
        ProcessMultiplier();
        ProcessSize();
        ProcessOrientation();
    }
    engine::Rect area = engine::Screen::safeArea();
    if (area.x != safeArea_.x || area.y != safeArea_.y || area.width != safeArea_.width ||
        area.height != safeArea_.height) {
        // The new area is stored before the raise, so one change is reported once.
        safeArea_ = area;
        safeAreaArgs_.SafeArea = area;
        SafeAreaChanged().Invoke(safeAreaArgs_);
    }
}

void ScreenManager::OnDestroy() {
    if (registered_ && instance_.get() == this) instance_ = nullptr;
    registered_ = false;
}

void ScreenManager::ProcessMultiplier() {
    uiScaleMultiplier_ = ComputeUIScaleMultiplier(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
}

void ScreenManager::ProcessSize() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    sizeArgs_.ScreenWidth = w;
    sizeArgs_.ScreenHeight = h;
    sizeArgs_.AspectRatio = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    ScreenSizeChanged().Invoke(sizeArgs_);
}

void ScreenManager::ProcessOrientation() {
    engine::ScreenOrientation now = engine::Screen::orientation();
    // The stored value starts as AutoRotation, so the first call reports whatever other
    // orientation the screen has.
    if (now == orientation_) return;
    orientation_ = now;
    orientationArgs_.Orientation = now;
    ScreenOrientationChanged().Invoke(orientationArgs_);
}

}  // namespace tovrik
