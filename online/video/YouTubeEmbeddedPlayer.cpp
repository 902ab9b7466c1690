/*
 * Drives a web page that shows a video and turns the page's text messages into events. LoadVideo
 * stores the settings and starts LoadRoutine, which makes the web view and loads the page;
 * OnPageLoaded then sets the page's player up by script, and OnMessage sorts what comes back.
 * While a video buffers or the page is being reloaded after an error, a ten-second check runs, and
 * it reports a connection failure unless news from the page stops it first.
 */
#include "online/video/YouTubeEmbeddedPlayer.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/webview/WebView.h"
#include "framework/userdata/ProtectedData.h"

namespace tovrik {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Splits at each bar and keeps empty pieces, so the result has at least one element:
// "ping|12.5|1700" gives three, "ready" one, and "ready|" two, the second empty.
std::vector<std::string> Fields(const std::string& message) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t bar = message.find('|', from);
        out.push_back(message.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

// A decimal number with a point, whatever the device's language; none when it is not one.
std::optional<double> ParseNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number need only stand at the front: "12.5 s" reads as 12.5, while an empty text or
    // "s12" gives none.
    if (ec != std::errc() || ptr == text.data()) return std::nullopt;
    return value;
}

int64_t SystemUtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

YouTubeEmbeddedPlayer::YouTubeEmbeddedPlayer() = default;
YouTubeEmbeddedPlayer::~YouTubeEmbeddedPlayer() {
    // The load routine has no handle to stop; it ends by itself after its wait when it finds
    // alive_ gone. The web view's object is left to Destroy.
    StopConnectionCheck();
    sizeRoutine_.Stop();
}

std::string YouTubeEmbeddedPlayer::PageAddress() {
    return VideoPageAddress.empty() ? ProtectedData::GetStorageServiceAddress() + VideoPagePath : VideoPageAddress;
}

std::string YouTubeEmbeddedPlayer::VideoIdOf(std::string_view videoUrl) {
    const size_t first = videoUrl.find('=');
    if (first == std::string_view::npos) return {};
    const size_t second = videoUrl.find('=', first + 1);
    return std::string(videoUrl.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                 : second - first - 1));
}

// Narrowing to float first matters: the float 0.1 widened to double would otherwise print as
// 0.10000000149011612.
std::string YouTubeEmbeddedPlayer::Number(double value) {
    char text[32];
    // The shortest text that reads back as the same single-precision number: 12.5, 50, 0.
    auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return ec == std::errc() ? std::string(text, end) : "0";
}

void YouTubeEmbeddedPlayer::LoadVideo(engine::Component* host, const std::string& videoUrl,
                                      engine::RectTransform* displayRect, engine::Camera* camera, float startTime,
                                      bool autoQuality, bool logPing) {
    // Cleared at once, so the old video does not count as loaded while the new page is on its way;
    // the "ready" message sets it again.
    IsVideoLoaded = false;
    context = host;
    videoDisplayRect = displayRect;
    uiCamera = camera;
    songStartTime = startTime;
    useAutoQuality = autoQuality;
    shouldLogPing = logPing;
    videoId_ = VideoIdOf(videoUrl);
    if (!host) {
        engine::Log::Error("YouTubeEmbeddedPlayer.LoadVideo needs a host component");
        return;
    }
    host->StartCoroutine(LoadRoutine(alive_));
}

engine::Routine YouTubeEmbeddedPlayer::LoadRoutine(std::weak_ptr<bool> alive) {
    engine::GameObject* go = engine::GameObject::Create("WebViewObject");
    auto* view = go->AddComponent<engine::WebViewObject>();
    webView_ = view;
    engine::WebViewCallbacks callbacks;
    callbacks.message = [this, alive](const std::string& m) {
        if (!alive.expired()) OnMessage(m);
    };
    callbacks.error = [this, alive](const std::string& e) {
        if (!alive.expired()) OnWebViewError(e);
    };
    callbacks.loaded = [this, alive](const std::string& a) {
        if (!alive.expired()) OnPageLoaded(a);
    };
    engine::WebViewSettings settings;
    settings.transparent = false;
    settings.zoom = true;
    view->Init(std::move(callbacks), settings);
    // Sized before it is shown: a player's first SetSize puts the view out of sight, so making it
    // visible here does not yet show it to the user.
    SetSize();
    view->SetVisibility(true);

    // The page goes into the storage folder; read from inside an app package it is downloaded.
    const std::string source = (engine::Resources::Root() / VideoPageFileName).string();
    const std::filesystem::path target = engine::Storage::Root() / VideoPageFileName;
    std::optional<std::vector<uint8_t>> bytes;
    if (source.find("://") != std::string::npos) {
        auto request = engine::WebRequest::Get(source);
        co_await request->SendWebRequest();
        // The player may have gone during the download, and then its members must not be touched.
        if (alive.expired()) co_return;
        if (request->result() == engine::WebRequest::Result::Success && request->downloadHandler())
            bytes = request->downloadHandler()->data();
    } else {
        bytes = engine::FileAccess::ReadAllBytes(source);
    }
    // A failed copy is only logged, and the page at PageAddress() is loaded all the same.
    if (bytes) engine::FileAccess::WriteAllBytes(target, *bytes);
    else engine::Log::Warning(std::string("The video page could not be copied from ") + source);

    if (engine::WebViewObject* v = webView_.get()) v->LoadURL(PageAddress());
}

// Calls made before LoadRoutine has built the view or after Destroy are dropped, not queued.
void YouTubeEmbeddedPlayer::Evaluate(const std::string& script) {
    if (engine::WebViewObject* v = webView_.get()) v->EvaluateJS(script);
}

void YouTubeEmbeddedPlayer::Play() { Evaluate("playVideo()"); }
void YouTubeEmbeddedPlayer::Pause() { Evaluate("pauseVideo()"); }
void YouTubeEmbeddedPlayer::Stop() { Evaluate("stop()"); }
void YouTubeEmbeddedPlayer::Seek(float time) { Evaluate("seekTo(" + Number(time) + ")"); }
void YouTubeEmbeddedPlayer::SetSpeed(float speed) { Evaluate("setPlaybackRate(" + Number(speed) + ")"); }
void YouTubeEmbeddedPlayer::SetVolume(float volume) { Evaluate("setVolume(" + Number(volume * 100.0f) + ")"); }
void YouTubeEmbeddedPlayer::SetMute(bool mute) { Evaluate(mute ? "setMute()" : "setUnMute()"); }
void YouTubeEmbeddedPlayer::VideoDelayPing() { Evaluate("videoDelayPing()"); }

void YouTubeEmbeddedPlayer::SetVisibility(bool visibility) {
    if (engine::WebViewObject* v = webView_.get()) v->SetVisibility(visibility);
    IsVisible = visibility;
}

// Turns the rectangle's corners into margins, the distances from the four screen edges to the
// view. The corners used are bottom left, top left and top right. Screen y grows upwards, so the
// top margin is counted down from the height: on a 1920 by 1080 screen a rectangle from x 480 to
// 1440 and y 200 to 810 gives left 480, top 270, right 480 and bottom 200.
void YouTubeEmbeddedPlayer::SetSize() {
    engine::WebViewObject* view = webView_.get();
    engine::RectTransform* rect = videoDisplayRect.get();
    if (!view || !rect) return;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const engine::Camera* camera = uiCamera.get();
    const engine::Vector2 bottomLeft = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    const engine::Vector2 topLeft = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[1]);
    const engine::Vector2 topRight = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    int left = static_cast<int>(bottomLeft.x);
    const int top = static_cast<int>(float(engine::Screen::height()) - topLeft.y);
    int right = static_cast<int>(float(engine::Screen::width()) - topRight.x);
    const int bottom = static_cast<int>(bottomLeft.y);
    if (isFirstTimeSettingSize) {
        // One margin grows by the amount the other shrinks, so the width is unchanged: on a screen
        // 1920 wide, 480 and 480 become 5480 and -4520, still 960 wide.
        left += OffscreenShift;
        right -= OffscreenShift;
        view->SetMargins(left, top, right, bottom);
        isFirstTimeSettingSize = false;
        return;
    }
    view->SetMargins(left, top, right, bottom);
    // Stopping the earlier run first keeps repeated calls from piling up setSize scripts.
    sizeRoutine_.Stop();
    if (engine::Component* host = context.get()) sizeRoutine_ = host->StartCoroutine(SizeCalls(alive_));
}

engine::Routine YouTubeEmbeddedPlayer::SizeCalls(std::weak_ptr<bool> alive) {
    // The page measures itself again for a while, as the view settles into its place.
    Evaluate("setSize()");
    for (int i = 0; i < SizeCallFrames; ++i) {
        co_await engine::NextFrame{};
        if (alive.expired()) co_return;
        Evaluate("setSize()");
    }
}

void YouTubeEmbeddedPlayer::CleanupFiles() {
    const std::filesystem::path copy = engine::Storage::Root() / VideoPageFileName;
    if (engine::FileAccess::Exists(copy)) engine::FileAccess::Delete(copy);
}

void YouTubeEmbeddedPlayer::Destroy() {
    StopConnectionCheck();
    sizeRoutine_.Stop();
    if (engine::WebViewObject* v = webView_.get()) engine::Object::Destroy(v->gameObject());
    // From here on script calls find no view and do nothing, until LoadVideo makes a new one.
    webView_ = nullptr;
}

void YouTubeEmbeddedPlayer::StartConnectionCheck() {
    // At most one check is pending, and a new start begins the ten seconds afresh.
    StopConnectionCheck();
    if (engine::Component* host = context.get()) connectionCheck_ = host->StartCoroutine(ConnectionCheck(alive_));
}

void YouTubeEmbeddedPlayer::StopConnectionCheck() {
    connectionCheck_.Stop();
    connectionCheck_ = {};
}

engine::Routine YouTubeEmbeddedPlayer::ConnectionCheck(std::weak_ptr<bool> alive) {
    co_await engine::WaitForSeconds{NetworkErrorCheckTimeout};
    if (alive.expired()) co_return;
    // The flag is read only after the wait, so a video that plays by then raises no failure.
    if (!isVideoPlaying) OnConnectionFailure.Invoke();
}

// Runs each time the view reports a loaded page, so after the reload for error "150" the player is
// set up again with the same id and start time. For id abc and start 12.5 with automatic quality
// the script reads setupYoutubePlayer('abc', '12.5', 'True');
void YouTubeEmbeddedPlayer::OnPageLoaded(const std::string&) {
    Evaluate("setupYoutubePlayer('" + videoId_ + "', '" + Number(songStartTime) + "', '" +
             (useAutoQuality ? "True" : "False") + "');");
}

void YouTubeEmbeddedPlayer::OnWebViewError(const std::string& text) {
    StopConnectionCheck();
    OnError.Invoke(YouTubePlayer::ErrorInfo{YouTubePlayer::ErrorType::InternalError, text, 0});
}

void YouTubeEmbeddedPlayer::OnMessage(const std::string& message) {
    if (StartsWith(message, "visible")) {
        StopConnectionCheck();
        // The view is hidden while SetSize moves it from off screen to its place. IsVisible is
        // left alone, and showing the view again takes a call of SetVisibility.
        if (engine::WebViewObject* v = webView_.get()) v->SetVisibility(false);
        SetSize();
    }
    if (StartsWith(message, "ping|")) OnPing(message);
    const std::vector<std::string> fields = Fields(message);
    // Handled before the field count is tested, because a "ready" without a duration still counts
    // as loaded, with a length of 0.
    if (StartsWith(message, "ready")) {
        const std::optional<double> duration = fields.size() > 1 ? ParseNumber(fields[1]) : std::nullopt;
        if (!duration) engine::Log::Warning("The video page is ready without a duration: " + message);
        VideoDuration = duration ? static_cast<float>(*duration) : 0.0f;
        IsVideoLoaded = true;
        OnVideoLoaded.Invoke();
    }
    if (fields.size() < 2) return;
    if (StartsWith(message, "state")) {
        // Each state message ends the running check and state 3 alone starts a new one, so ten
        // seconds of buffering without further news raise OnConnectionFailure.
        StopConnectionCheck();
        const std::string& state = fields[1];
        if (state == "0") {
            isVideoPlaying = false;
            OnVideoFinished.Invoke();
        } else if (state == "1") {
            isVideoPlaying = true;
            OnBufferingStateChanged.Invoke(false);
        } else if (state == "2") {
            isVideoPlaying = false;
            OnYoutubePaused.Invoke();
        } else if (state == "3") {
            isVideoPlaying = false;
            StartConnectionCheck();
            OnBufferingStateChanged.Invoke(true);
        }
    } else if (StartsWith(message, "error")) {
        OnPageError(fields[1]);
    }
}

void YouTubeEmbeddedPlayer::OnPing(const std::string& message) {
    const std::vector<std::string> fields = Fields(message);
    if (fields.size() < 3) return;
    const std::optional<double> videoTime = ParseNumber(fields[1]);
    const std::optional<double> stamp = ParseNumber(fields[2]);
    if (!videoTime || !stamp) return;
    const int64_t pageMilliseconds = static_cast<int64_t>(*stamp);
    const int64_t now = UtcNowMilliseconds ? UtcNowMilliseconds() : SystemUtcMilliseconds();
    // Both times are in milliseconds. A page stamp of 1000000 read at 1000200 gives a delay of 0.2
    // seconds, so a video time of 42.5 is reported as 42.3.
    const double delay = double(now - pageMilliseconds) / 1000.0;
    OnPlayPingValueChanged.Invoke(static_cast<float>(*videoTime - delay));
    if (shouldLogPing) {
        const std::string parsed = Number(*videoTime);
        OnPrintTestPing.Invoke("PRINT\nJS pageSideMillisecondsSinceEpoch long:   " + std::to_string(pageMilliseconds) +
                               "\nJS videoTime beforeParse:                 " + fields[1] +
                               "\nJS videoTime afterParse:                  " + parsed +
                               "\nJS videoTime cultural afterParse:         " + parsed);
    }
}

void YouTubeEmbeddedPlayer::OnPageError(const std::string& code) {
    StopConnectionCheck();
    isVideoPlaying = false;
    // hasError150Happened is not cleared by LoadVideo or Destroy, so one player object reloads
    // once in its life and reports the next "150".
    if (code == "150" && !hasError150Happened) {
        // The first "150" is often passing: load the page once more before giving up.
        hasError150Happened = true;
        // The reload may bring no answer at all, and then this check is what reports it.
        StartConnectionCheck();
        if (engine::WebViewObject* v = webView_.get()) v->LoadURL(PageAddress());
        return;
    }
    OnError.Invoke(YouTubePlayer::ErrorInfo{YouTubePlayer::ErrorType::VideoUnavailable, code, 0});
}

}  // namespace tovrik
