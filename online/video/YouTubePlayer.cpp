/*
 * Plays a video from an address or a clip through the engine's player, and deals with seeks that
 * land on the wrong frame, with stalls and with errors. Awake hooks the player's events. Flags
 * record whether a seek, a wait for the frame after it or a stall is under way, and OnFrameReady
 * uses them to decide whether a frame ends the wait or calls for another seek. After an error the
 * video is prepared again, and OnVideoPrepared runs the stored action that resumes it.
 */
#include "online/video/YouTubePlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace tovrik {
namespace {

std::string Fixed5(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

}  // namespace

bool YouTubePlayer::IsApplePlatform() {
#if defined(__APPLE__)
    return true;
#else
    return ActAsApplePlatform;
#endif
}

bool YouTubePlayer::IsPlaying() const { return videoPlayer && videoPlayer->isPlaying(); }
bool YouTubePlayer::IsPaused() const { return videoPlayer && videoPlayer->isPaused(); }
float YouTubePlayer::VideoTime() const { return videoPlayer ? static_cast<float>(videoPlayer->time()) : 0.0f; }
double YouTubePlayer::GetVideoLength() const { return videoPlayer ? videoPlayer->length() : 0.0; }

void YouTubePlayer::Awake() {
    engine::VideoPlayer* vp = videoPlayer.get();
    if (!vp) {
        engine::Log::Error("YouTubePlayer on '" + gameObject()->name() + "' has no video player");
        return;
    }
    vp->skipOnDrop = true;
    vp->source = engine::VideoSource::Url;
    vp->sendFrameReadyEvents = true;
    // OnDestroy unhooks from this player, even if videoPlayer has been pointed at another one
    // since.
    listened_ = vp;
    engine::Ref<YouTubePlayer> self(this);
    seekId_ = vp->seekCompleted.Add([self](engine::VideoPlayer*) {
        if (self) self->OnSeekCompleted();
    });
    preparedId_ = vp->prepareCompleted.Add([self](engine::VideoPlayer*) {
        if (self) self->OnVideoPrepared();
    });
    endId_ = vp->loopPointReached.Add([self](engine::VideoPlayer*) {
        if (self) self->OnVideoEnded();
    });
    frameId_ = vp->frameReady.Add([self](engine::VideoPlayer*, int64_t frame) {
        if (self) self->OnFrameReady(frame);
    });
    errorId_ = vp->errorReceived.Add([self](engine::VideoPlayer*, const std::string& message) {
        if (self) self->VideoErrorReceived(message);
    });
    if (doDebugLogs) {
        resyncId_ = vp->clockResyncOccurred.Add([self](engine::VideoPlayer*, double seconds) {
            if (self) self->LogSimple("ClockResync", "seconds: " + Fixed5(seconds));
        });
        LogSimple("Setup", "timeReference: " + std::to_string(int(vp->timeReference)) +
                               " skipOnDrop: " + (vp->skipOnDrop ? "True" : "False"));
    }
}

void YouTubePlayer::OnDestroy() {
    LogSimple("OnDestroy", "");
    engine::VideoPlayer* vp = listened_.get();
    if (!vp) return;
    vp->seekCompleted.Remove(seekId_);
    vp->prepareCompleted.Remove(preparedId_);
    vp->loopPointReached.Remove(endId_);
    vp->frameReady.Remove(frameId_);
    vp->errorReceived.Remove(errorId_);
    if (resyncId_) vp->clockResyncOccurred.Remove(resyncId_);
}

// Only asks for the video: until the first preparation is done and OnVideoPrepared has set
// isLoaded, Play, Pause and Seek do nothing.
void YouTubePlayer::LoadVideo(const std::string& youtubeUrl) {
    if (!videoPlayer) return;
    videoPlayer->Stop();
    videoPlayer->source = engine::VideoSource::Url;
    videoPlayer->url = youtubeUrl;
    videoPlayer->Prepare();
}

void YouTubePlayer::LoadVideo(std::shared_ptr<engine::VideoClip> clip) {
    if (!videoPlayer) return;
    videoPlayer->Stop();
    videoPlayer->source = engine::VideoSource::VideoClip;
    videoPlayer->clip = std::move(clip);
    videoPlayer->Prepare();
}

void YouTubePlayer::Play() {
    if (!isLoaded) return;
    isForcePaused = false;
    videoPlayer->Play();
}

void YouTubePlayer::Pause() {
    if (!isLoaded) return;
    // Remembered so that recovery from an error leaves the video paused instead of playing on.
    isForcePaused = true;
    videoPlayer->Pause();
}

void YouTubePlayer::Seek(float time) {
    if (!isLoaded || !videoPlayer) return;
    isSeeking = true;
    timeToSeekTo = time;
    const double frameDuration = 1.0 / double(videoPlayer->frameRate());
    // At 30 frames a second, time 2 is frame 60. Targets below 2 are raised to 2, so the Apple
    // branch, which asks for two frames earlier, never passes a negative frame; there OnFrameReady
    // lets the frames before the target go by.
    frameToSeekTo = std::max<int64_t>(2, static_cast<int64_t>(double(time) / frameDuration));
    // Off Apple, a seek to the frame delivered last is dropped, since that frame is already there.
    if (IsApplePlatform() || frameToSeekTo != previousVideoFrame) {
        Log("Seek", "frameToSeekTo : " + std::to_string(frameToSeekTo) + " time: " + Fixed5(time));
        SetBufferingState(true);
        videoPlayer->setFrame(IsApplePlatform() ? frameToSeekTo - 2 : frameToSeekTo);
    } else {
        Log("Seek Canceled", "frameToSeekTo == previousVideoFrame");
        isSeeking = false;
    }
}

void YouTubePlayer::SetSpeed(float value) {
    if (videoPlayer) videoPlayer->setPlaybackSpeed(value);
}

void YouTubePlayer::SetVolume(float volume) {
    engine::VideoPlayer* vp = videoPlayer.get();
    if (!vp) return;
    if (vp->audioOutputMode == engine::VideoAudioOutputMode::AudioSource) {
        if (engine::AudioSource* s = vp->GetTargetAudioSource(0)) s->setVolume(volume);
    } else if (vp->audioOutputMode == engine::VideoAudioOutputMode::Direct) {
        vp->SetDirectAudioVolume(0, volume);
    }
}

void YouTubePlayer::ClearVideoImage() {
    if (!videoPlayer) return;
    // Transparent again at the same size, so whatever shows the texture shows nothing.
    if (engine::Texture* t = videoPlayer->targetTexture.get()) t->Reinitialize(t->width(), t->height());
}

void YouTubePlayer::SetBufferingState(bool enabled) {
    isBuffering = enabled;
    OnBufferingStateChanged.Invoke(enabled);
}

// Finds stalls: a playing video whose last frame is more than three frame durations old, which is
// 0.1 seconds at 30 frames a second and speed 1, or 0.2 at half speed. The first late Update only
// raises a flag and the next one reports the stall. A frame in between clears the flag, so a
// single late Update is not enough.
void YouTubePlayer::Update() {
    engine::VideoPlayer* vp = videoPlayer.get();
    if (!vp || !isLoaded || !vp->isPlaying() || isSeeking || isBuffering || !DoDetectNetworkBuffering) return;
    // Three frame durations at the current speed.
    const float threshold = 3.0f * 1.0f / (vp->playbackSpeed() * vp->frameRate());
    if (vp->clockTime() <= timeOfLastFrameUpdate + threshold) return;
    if (videoFrameShouldHaveAdvancedByNextFrame) {
        timeBeforeBuffering = VideoTime();
        Log("Buffering", "timeBeforeBuffering: " + Fixed5(timeBeforeBuffering));
        SetBufferingState(true);
        videoFrameShouldHaveAdvancedByNextFrame = false;
    } else {
        videoFrameShouldHaveAdvancedByNextFrame = true;
    }
}

void YouTubePlayer::OnSeekCompleted() {
    Log("OnSeekCompleted", "");
    isSeeking = false;
    // Buffering stays on here; only the arrival of the target frame in OnFrameReady turns it off.
    isWaitingForFrameReadyAfterSeekCompleted = true;
}

void YouTubePlayer::OnFrameReady(int64_t frameIdx) {
    timeOfLastFrameUpdate = videoPlayer->clockTime();
    previousVideoFrame = frameIdx;
    videoFrameShouldHaveAdvancedByNextFrame = false;
    if (isSeeking) {
        // Frames that come while the seek is still running do not answer it. At the fifteenth the
        // counter starts over and the same seek is asked for again.
        if (++frameReadyDuringSeekCounter >= 15) {
            frameReadyDuringSeekCounter = 0;
            Log("Multiples OnFrameReady within a Seek", "re-seeking to: " + Fixed5(timeToSeekTo));
            Seek(timeToSeekTo);
        }
        return;
    }
    if (!isWaitingForFrameReadyAfterSeekCompleted && !isBuffering) return;
    if (IsApplePlatform() && frameIdx < frameToSeekTo) return;
    // Only an exact hit ends the wait. With target 60, frame 61 after a seek leads to another seek
    // for the same time.
    if (frameIdx == frameToSeekTo) {
        Log("OnFrameReady", "seek target shown");
        isWaitingForFrameReadyAfterSeekCompleted = false;
        SetBufferingState(false);
    } else if (isWaitingForFrameReadyAfterSeekCompleted) {
        Log("OnFrameReady", "another frame after the seek: " + std::to_string(frameIdx));
        Seek(timeToSeekTo);
    } else {
        Log("OnFrameReady", "a frame after the stall: " + std::to_string(frameIdx));
        // The first frame after a stall sends the video back to where it stalled; that seek ends
        // the buffering when its target frame comes.
        Seek(timeBeforeBuffering);
    }
}

void YouTubePlayer::OnVideoEnded() {
    engine::VideoPlayer* vp = videoPlayer.get();
    // An end reported during a stall or a seek is not passed on as the end of the video: the
    // player is started again and sent to the awaited time, and OnVideoFinished stays silent.
    if (isBuffering && !isSeeking) {
        Log("OnVideoEnded", "while buffering");
        vp->Pause();
        vp->Play();
        Seek(timeBeforeBuffering);
    } else if (isSeeking) {
        Log("OnVideoEnded", "while seeking");
        vp->Pause();
        vp->Play();
        Seek(timeToSeekTo);
    } else {
        Log("OnVideoEnded", "");
        OnVideoFinished.Invoke();
    }
}

void YouTubePlayer::VideoErrorReceived(const std::string& message) {
    OnError.Invoke(ErrorInfo{ErrorType::VideoPlaybackError, message, 0});
    engine::VideoPlayer* vp = videoPlayer.get();
    if (!vp) return;
    // A waiting action means that the error struck the recovery itself: that action is kept and
    // the video only prepared again.
    if (pendingActionsForPrepareCompleted) {
        LogSimple("VideoErrorReceived Ignored", "Pending Actions != null");
        vp->Stop();
        vp->Prepare();
        // Seek's targets are at least 2, so -1 matches none and the waiting action's seek is not
        // dropped as already shown.
        previousVideoFrame = -1;
        return;
    }
    // Paused by the player: back to the seek's place, paused. Otherwise play on from `resume`.
    engine::Ref<YouTubePlayer> self(this);
    // The function passed as resume is called when the action runs, so the time is read after the
    // preparation, not when the error arrives.
    auto resumeAt = [self](float (*resume)(const YouTubePlayer&)) {
        return [self, resume] {
            if (!self) return;
            if (self->isForcePaused) {
                self->videoPlayer->Pause();
                self->Seek(self->timeToSeekTo);
            } else {
                self->videoPlayer->Play();
                self->Seek(resume(*self.get()));
            }
        };
    };
    // Seeks are tested first because Seek also turns buffering on; in the other order a seek's
    // target would lose to timeBeforeBuffering.
    if (isSeeking || isWaitingForFrameReadyAfterSeekCompleted) {
        Log("VideoErrorReceived", "during a seek: " + message);
        pendingActionsForPrepareCompleted = resumeAt([](const YouTubePlayer& p) { return p.timeToSeekTo; });
    } else if (isBuffering) {
        Log("VideoErrorReceived", "while buffering: " + message);
        pendingActionsForPrepareCompleted = resumeAt([](const YouTubePlayer& p) { return p.timeBeforeBuffering; });
    } else {
        Log("VideoErrorReceived", message);
        SetBufferingState(true);
        pendingActionsForPrepareCompleted = resumeAt([](const YouTubePlayer& p) { return float(p.timeOfLastFrameUpdate); });
    }
    vp->Stop();
    vp->Prepare();
}

void YouTubePlayer::OnVideoPrepared() {
    Log("OnVideoPrepared", "");
    if (auto action = std::move(pendingActionsForPrepareCompleted)) {
        // Emptied by hand because a moved-from function may still hold something, and
        // VideoErrorReceived takes a filled one as a recovery under way.
        pendingActionsForPrepareCompleted = nullptr;
        action();
    }
    // The preparation after an error passes here too; the flag keeps it from announcing the video
    // a second time.
    if (!isLoaded) {
        isLoaded = true;
        OnVideoLoaded.Invoke();
    }
}

void YouTubePlayer::Log(const char* id, const std::string& extra) const {
    if (!doDebugLogs) return;
    const engine::VideoPlayer* vp = videoPlayer.get();
    const std::string frame = vp ? std::to_string(vp->frame()) : "-1";
    engine::Log::Info("[" + std::to_string(engine::Time::frameCount()) + "] frame: " + frame + " time: " +
                      Fixed5(vp ? vp->time() : 0) + " clock: " + Fixed5(vp ? vp->clockTime() : 0) + " [" + id + "] " +
                      extra);
}

void YouTubePlayer::LogSimple(const char* id, const std::string& extra) const {
    if (!doDebugLogs) return;
    engine::Log::Info("[" + std::to_string(engine::Time::frameCount()) + "] [" + id + "]. " + extra);
}

}  // namespace tovrik
