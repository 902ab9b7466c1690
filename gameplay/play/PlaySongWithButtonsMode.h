#pragma once
// The seven on-screen note buttons that stand in for the recorder in the button input mode.
// Child i of the buttons' parent is the diatonic step 6 - i (B5 on top, C5 at the bottom); a
// press begins a simulated tone and sounds the recorder note until release.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "music/songaudio/RecorderSoundsPlayer.h"

namespace tovrik {

class PlaySongWithButtonsMode : public engine::Component {
public:
    static constexpr int NButtons = 7;
    static constexpr float PressFadeDuration = 0.1f;
    static constexpr float PressFadeOffset = 0.1f;
    static constexpr float ReleaseDuration = 0.15f;

    // Set in the scene.
    engine::Ref<engine::Transform> noRecorderModeButtonsParent;
    std::vector<engine::Ref<engine::Camera>> cameras;
    engine::Vector3 cameraPositionIncrement;
    float cameraOrthographicSize = 5.0f;
    float referenceOrthographicSize = 5.0f;

    engine::Ref<RecorderSoundsPlayer> recorderSoundsPlayer;

    bool IsInitialized() const { return isInitialized; }

    // The diatonic step of child i.
    static int ButtonIndexToFluteIndex(int buttonIndex) { return NButtons - 1 - buttonIndex; }
    // The recorder note index of child i.
    static int ButtonRecorderNote(int buttonIndex);

    // The step callbacks take 0 to 6; canPlayRecorderSounds answers per press. Once only.
    void Initialize(std::function<void(int)> beginSimulatedTone, std::function<void(int)> endSimulatedTone,
                    std::function<bool()> canPlayRecorderSounds);
    // Child i is shown exactly when i < maxButtonIndex.
    void ChangeEnabledButtons(int maxButtonIndex);
    void Finish();
    void FinishSoftly();

protected:
    bool IsStepped() const override { return false; }

private:
    bool isInitialized = false;
};

}  // namespace tovrik
