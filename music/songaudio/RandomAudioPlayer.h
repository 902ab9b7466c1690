#pragma once
// A scene decoration: plays numbered clips ("<BaseResourcesPath>1" ... ) at random
// intervals, never the same number twice in a row when there is a choice.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace tovrik {

class RandomAudioPlayer : public engine::Component {
public:
    // Set in the scene. Clips are numbered 1 to Count - 1.
    std::string BaseResourcesPath;
    int Count = 0;
    float MinInterval = 5.0f;
    float MaxInterval = 8.0f;

    int lastPlayed = -1;

    void Awake() override;
    engine::Routine StartAsRoutine() override;

    engine::AudioSource* audioSource() const { return audioSource_.get(); }

private:
    int DrawNumber();

    engine::Ref<engine::AudioSource> audioSource_;
};

}  // namespace tovrik
