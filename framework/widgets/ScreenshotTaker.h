#pragma once
// Settings of the authoring screenshot tool; it does nothing in the app.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"

namespace tovrik {

class ScreenshotTaker : public engine::Component {
public:
    bool useAllResolutions = false;
    bool useAllLanguages = false;
    bool autoFreezeOnScreenshot = true;
    engine::KeyCode toggleFreezeKey = engine::KeyCode::Pause;
    engine::KeyCode screenshotKey = engine::KeyCode::F10;
    int supersamplingSize = 1;
    int numFramesBeforeScreenshot = 4;
    std::string screenshotName;
    engine::Event<> OnStartScreenshots, OnEndScreenshots, OnBeforeScreenshot;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
