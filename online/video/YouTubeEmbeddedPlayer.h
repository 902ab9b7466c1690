#pragma once
// Plays a video of the outside video service inside its page "video.html", in a web view laid
// over a rectangle of the user interface. The player drives the page with script calls and
// learns its state from the text messages the page posts back. A plain class: its owner passes
// a host component whose routines it runs, and calls Destroy and CleanupFiles when it goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "online/video/YouTubePlayer.h"

namespace engine {
class Camera;
class Component;
class RectTransform;
class WebViewObject;
}  // namespace engine

namespace tovrik {

class YouTubeEmbeddedPlayer {
public:
    static constexpr const char* VideoPageFileName = "video.html";
    static constexpr float NetworkErrorCheckTimeout = 10.0f;
    static constexpr const char* VideoPagePath = "/tn-content/video.html";
    static constexpr int SizeCallFrames = 20;
    // The first layout puts the view this far to the right of its place, out of sight.
    static constexpr int OffscreenShift = 5000;

    // The page's address; empty means the copy on the maker's storage service.
    static inline std::string VideoPageAddress;
    static std::string PageAddress();
    // Milliseconds since 1970-01-01 UTC (tests set their own clock).
    static inline std::function<int64_t()> UtcNowMilliseconds;

    bool IsVideoLoaded = false;
    float VideoDuration = 0;
    bool IsVisible = false;

    engine::Event<> OnVideoLoaded;
    engine::Event<const YouTubePlayer::ErrorInfo&> OnError;
    engine::Event<bool> OnBufferingStateChanged;
    engine::Event<float> OnPlayPingValueChanged;
    engine::Event<const std::string&> OnPrintTestPing;
    engine::Event<> OnYoutubePaused;
    engine::Event<> OnVideoFinished;
    engine::Event<> OnConnectionFailure;

    YouTubeEmbeddedPlayer();
    ~YouTubeEmbeddedPlayer();
    YouTubeEmbeddedPlayer(const YouTubeEmbeddedPlayer&) = delete;
    YouTubeEmbeddedPlayer& operator=(const YouTubeEmbeddedPlayer&) = delete;

    void LoadVideo(engine::Component* context, const std::string& videoUrl, engine::RectTransform* videoDisplayRect,
                   engine::Camera* uiCamera, float songStartTime, bool useAutoQuality, bool shouldLogPing);
    void Play();
    void Pause();
    void Stop();
    void Seek(float time);
    void SetSpeed(float speed);
    void SetVolume(float volume);
    void SetMute(bool mute);
    void VideoDelayPing();
    void SetVisibility(bool visibility);
    void SetSize();
    void CleanupFiles();
    void Destroy();

    const std::string& videoId() const { return videoId_; }
    engine::WebViewObject* webView() const { return webView_.get(); }

    // "video=abc" -> "abc": the text between the first "=" and the next one (or the end).
    static std::string VideoIdOf(std::string_view videoUrl);
    // Decimal text with a point, whatever the device's language.
    static std::string Number(double value);

private:
    engine::Routine LoadRoutine(std::weak_ptr<bool> alive);
    engine::Routine ConnectionCheck(std::weak_ptr<bool> alive);
    engine::Routine SizeCalls(std::weak_ptr<bool> alive);
    void OnMessage(const std::string& message);
    void OnPing(const std::string& message);
    void OnPageError(const std::string& code);
    void OnWebViewError(const std::string& text);
    void OnPageLoaded(const std::string& address);
    void StartConnectionCheck();
    void StopConnectionCheck();
    void Evaluate(const std::string& script);

    engine::Ref<engine::Component> context;
    std::string videoId_;
    engine::Ref<engine::RectTransform> videoDisplayRect;
    engine::Ref<engine::Camera> uiCamera;
    float songStartTime = 0;
    bool useAutoQuality = false;
    bool isVideoPlaying = false;
    bool isFirstTimeSettingSize = true;
    bool hasError150Happened = false;
    bool shouldLogPing = false;
    engine::RoutineHandle connectionCheck_;
    engine::RoutineHandle sizeRoutine_;
    engine::Ref<engine::WebViewObject> webView_;
    // Callbacks and routines hold it weakly: the player may go before its web view does.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tovrik
