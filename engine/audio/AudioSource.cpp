/*
 * Ties the voice to enabling; disabling stops and rewinds it.
 */
#include "engine/audio/AudioSource.h"

namespace engine {

void AudioSource::OnEnable() {
    if (playOnAwake && voice_.clip()) voice_.Play();
}

void AudioSource::OnDisable() { voice_.Stop(); }

}  // namespace engine
