#pragma once
// A web view laid over the game's window by pixel margins from the screen's edges: it loads a
// page, evaluates script in it and tells the game, on the main thread during its update, of
// the page's messages, errors and page loads. The platform's web engine is a backend installed
// with SetBackendFactory; without one every view reports that there is none.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct WebViewSettings {
    bool transparent = false;
    bool zoom = true;
    std::string userAgent;  // empty: the engine's own
};

struct WebViewCallbacks {
    std::function<void(const std::string&)> message;    // text the page posted
    std::function<void(const std::string&)> error;      // the view or the page failed
    std::function<void(const std::string&)> httpError;  // an error status, as text
    std::function<void(const std::string&)> started;    // a page began loading (its address)
    std::function<void(const std::string&)> loaded;     // a page finished loading (its address)
};

class WebViewBackend {
public:
    struct Report {
        enum class Kind { Message, Error, HttpError, Started, Loaded };
        Kind kind;
        std::string text;
    };

    virtual ~WebViewBackend() = default;
    virtual void Init(const WebViewSettings& settings) = 0;
    virtual void LoadURL(const std::string& url) = 0;
    virtual void EvaluateJS(const std::string& script) = 0;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    // What happened since the last call, in order; main thread, once a frame.
    virtual std::vector<Report> TakeReports() = 0;
};

class WebViewObject : public Component {
public:
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Margins&) const = default;
    };

    using BackendFactory = std::function<std::unique_ptr<WebViewBackend>()>;
    // Null goes back to the view that only reports it is missing.
    static void SetBackendFactory(BackendFactory factory);

    void Init(WebViewCallbacks callbacks, WebViewSettings settings = {});
    void LoadURL(const std::string& url);
    void EvaluateJS(const std::string& script);
    void SetMargins(int left, int top, int right, int bottom);
    const Margins& margins() const { return margins_; }
    void SetVisibility(bool visible);
    bool GetVisibility() const { return visible_; }

    void Update() override;
    void OnDestroy() override;

private:
    bool Ready(const char* what);

    std::unique_ptr<WebViewBackend> backend_;
    WebViewCallbacks callbacks_;
    Margins margins_;
    bool visible_ = false;
};

}  // namespace engine
