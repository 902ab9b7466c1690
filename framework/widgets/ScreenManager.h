#pragma once
// Watches the screen once a frame and tells the fitters and layouts when its size, safe area
// or orientation changes; works out a user-interface scale from the physical screen size and
// scales the pointer drag threshold with the density.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {
class Camera;
}

namespace tovrik {

struct ScreenSizeChangeEventArgs {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    float AspectRatio = 0;  // width / height; 0 for a screen without height
};
struct SafeAreaChangeEventArgs {
    engine::Rect SafeArea;
};
struct ScreenOrientationChangeEventArgs {
    engine::ScreenOrientation Orientation = engine::ScreenOrientation::AutoRotation;
};

class ScreenManager : public engine::Component {
public:
    // The records are reused for every raise: listeners copy what they keep.
    static engine::Event<const ScreenSizeChangeEventArgs&>& ScreenSizeChanged();
    static engine::Event<const SafeAreaChangeEventArgs&>& SafeAreaChanged();
    static engine::Event<const ScreenOrientationChangeEventArgs&>& ScreenOrientationChanged();

    static ScreenManager* instance() { return instance_.get(); }
    // Both log an error and give the neutral value when no manager runs.
    static float GetUIScaleMultiplier();
    static bool IsOrientationLandscape();
    static engine::Rect GetSafeArea() { return engine::Screen::safeArea(); }
    static engine::Rect GetSafeAreaInWorldUnits(const engine::Camera* camera);

    // The multiplier for a screen: 1 up to a 4-inch diagonal, 0.7 from 15 inches.
    static float ComputeUIScaleMultiplier(int width, int height, float dpi);
    static int ScaledDragThreshold(int threshold, float dpi);

    bool doUpdate = true;
    bool useSafeAreaOverride = false;
    engine::Rect safeAreaOverride;

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    float uiScaleMultiplier() const { return uiScaleMultiplier_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ProcessMultiplier();
    void ProcessSize();
    void ProcessOrientation();

    static inline engine::Ref<ScreenManager> instance_;
    int screenWidth_ = 0, screenHeight_ = 0;
    float uiScaleMultiplier_ = 1;
    engine::ScreenOrientation orientation_ = engine::ScreenOrientation::AutoRotation;
    engine::Rect safeArea_{0, 0, 0, 0};
    ScreenSizeChangeEventArgs sizeArgs_;
    SafeAreaChangeEventArgs safeAreaArgs_;
    ScreenOrientationChangeEventArgs orientationArgs_;
    bool registered_ = false;
};

}  // namespace tovrik
