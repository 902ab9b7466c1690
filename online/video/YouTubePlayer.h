#pragma once
// Plays a directly playable video address (or a clip of the app) through the engine's video
// player, adding what playback over a network needs: stalls found from the timing of decoded
// frames and reported as buffering, seeks to exact frames repeated until the frame shows, and
// recovery from playback errors by preparing again and resuming what was under way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class VideoClip;
class VideoPlayer;
}  // namespace engine

namespace tovrik {

class YouTubePlayer : public engine::Component {
public:
    enum class ErrorType {
        NetworkError = 0,
        HttpError = 1,
        InvalidResponseCode = 2,
        NullResponse = 3,
        VideoUnavailable = 4,
        InternalError = 5,
        VideoPlaybackError = 6,
    };
    // What both video players report when they fail.
    class ErrorInfo {
    public:
        YouTubePlayer::ErrorType ErrorType = YouTubePlayer::ErrorType::InternalError;
        std::string Message;
        int64_t ResponseCode = 0;  // an HTTP status where one applies
    };

    // Apple's players land two frames early on a seek and show the frames before the target.
    // Tests of that behaviour turn this on elsewhere.
    static inline bool ActAsApplePlatform = false;

    engine::Ref<engine::VideoPlayer> videoPlayer;
    bool doDebugLogs = false;
    bool DoDetectNetworkBuffering = true;

    engine::Event<> OnVideoLoaded;
    engine::Event<> OnVideoFinished;
    engine::Event<const ErrorInfo&> OnError;
    engine::Event<bool> OnBufferingStateChanged;

    bool IsVideoLoaded() const { return isLoaded; }
    bool IsPlaying() const;
    bool IsPaused() const;
    float VideoTime() const;
    double GetVideoLength() const;
    bool IsBuffering() const { return isBuffering; }

    void LoadVideo(const std::string& youtubeUrl);
    void LoadVideo(std::shared_ptr<engine::VideoClip> clip);
    void Play();
    void Pause();
    void Seek(float time);
    void SetSpeed(float value);
    void SetVolume(float volume);
    void ClearVideoImage();
    void SetBufferingState(bool enabled);
    static bool IsApplePlatform();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSeekCompleted();
    void OnVideoPrepared();
    void OnVideoEnded();
    void OnFrameReady(int64_t frameIdx);
    void VideoErrorReceived(const std::string& message);
    void Log(const char* id, const std::string& extra) const;
    void LogSimple(const char* id, const std::string& extra) const;

    bool isLoaded = false;
    bool isBuffering = false;
    bool isForcePaused = false;
    int64_t previousVideoFrame = -1;
    double timeOfLastFrameUpdate = -1;
    std::function<void()> pendingActionsForPrepareCompleted;
    bool videoFrameShouldHaveAdvancedByNextFrame = false;
    bool isWaitingForFrameReadyAfterSeekCompleted = false;
    int64_t frameToSeekTo = 0;
    float timeToSeekTo = 0;
    bool isSeeking = false;
    float timeBeforeBuffering = -1;
    int32_t frameReadyDuringSeekCounter = 0;

    engine::Ref<engine::VideoPlayer> listened_;
    int seekId_ = 0, preparedId_ = 0, endId_ = 0, frameId_ = 0, errorId_ = 0, resyncId_ = 0;
};

}  // namespace tovrik
