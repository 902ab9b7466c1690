/*
 * Plays randomly chosen numbered clips on the object's audio source, with random pauses between
 * them. Awake must find the source before the routine starts; the routine then waits, draws a
 * number, loads that clip and plays it, until the source is gone.
 */
#include "music/songaudio/RandomAudioPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "util/collections/RandomDraw.h"

namespace tovrik {

void RandomAudioPlayer::Awake() { audioSource_ = engine::Ref<engine::AudioSource>(gameObject()->GetComponent<engine::AudioSource>()); }

// Draws again until the number differs from the last one, so a clip does not repeat at once.
int RandomAudioPlayer::DrawNumber() {
    // With a single clip there is nothing else to draw: it plays again.
    if (Count == 2) return 1;
    int n;
    do {
        n = RandomDraw::Range(1, Count);
    } while (n == lastPlayed);
    return n;
}

engine::Routine RandomAudioPlayer::StartAsRoutine() {
    if (Count < 2) {
        engine::Log::Error("RandomAudioPlayer \"" + gameObject()->name() + "\": Count " + std::to_string(Count) +
                           " leaves no clip to play (clips are numbered 1 to Count - 1)");
        co_return;
    }
    if (!audioSource_) {
        engine::Log::Error("RandomAudioPlayer \"" + gameObject()->name() + "\" has no audio source");
        co_return;
    }
    // The two bounds may be given in either order.
    const float low = std::min(MinInterval, MaxInterval);
    const float high = std::max(MinInterval, MaxInterval);
    for (;;) {
        engine::AudioSource* source = audioSource_.get();
        if (!source) co_return;
        const auto current = source->clip();
        const float pause = low + (high - low) * RandomDraw::Value();
        // The wait covers the clip just started plus the pause: bounds 2 and 5 with a draw of 0.5
        // give 3.5, and a clip of 4 seconds makes it 7.5.
        co_await engine::WaitForSeconds{pause + (current ? current->length() : 0.0f)};

        // The source may have been destroyed during the wait, so it is fetched again.
        source = audioSource_.get();
        if (!source) co_return;
        lastPlayed = DrawNumber();
        const std::string path = BaseResourcesPath + std::to_string(lastPlayed);
        source->setClip(nullptr);  // the previous clip goes
        auto clip = engine::Resources::Load<engine::AudioClip>(path);
        if (!clip) {
            engine::Log::Error("RandomAudioPlayer: no audio clip at \"" + path + "\"");
            // The source has no clip now, so the next wait is the pause alone.
            continue;
        }
        source->setClip(std::move(clip));
        source->Play();
    }
}

}  // namespace tovrik
