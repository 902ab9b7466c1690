/*
 * Forwards the game's calls to a backend made by the installed factory and brings the backend's
 * reports back as callbacks. Init must come before LoadURL and EvaluateJS, while margins and
 * visibility may be set earlier because the view keeps them. Reports wait in the backend until
 * Update takes them, so callbacks run from Update and not from inside a forwarded call.
 */
#include "engine/webview/WebView.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kMissing = "There is no web view on this platform";

// Where the platform has no web engine: every page fails, with a reason the game can show.
class MissingWebView final : public WebViewBackend {
public:
    // Queued rather than reported at once, so the error reaches the game's callback at the view's
    // first Update after Init.
    void Init(const WebViewSettings&) override { reports_.push_back({Report::Kind::Error, kMissing}); }
    void LoadURL(const std::string& url) override {
        reports_.push_back({Report::Kind::Error, std::string(kMissing) + ": " + url + " is not shown"});
    }
    void EvaluateJS(const std::string&) override {}
    void SetMargins(int, int, int, int) override {}
    void SetVisibility(bool) override {}
    std::vector<Report> TakeReports() override { return std::exchange(reports_, {}); }

private:
    std::vector<Report> reports_;
};

// A static inside a function is built at first use, so a factory can be installed even while other
// globals are still being constructed.
WebViewObject::BackendFactory& Factory() {
    static WebViewObject::BackendFactory factory;
    return factory;
}

}  // namespace

void WebViewObject::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

void WebViewObject::Init(WebViewCallbacks callbacks, WebViewSettings settings) {
    callbacks_ = std::move(callbacks);
    backend_ = Factory() ? Factory()() : nullptr;
    // Covers both no factory and a factory that returned null, so backend_ is set from here on.
    if (!backend_) backend_ = std::make_unique<MissingWebView>();
    backend_->Init(settings);
    // Margins and visibility set before Init reached no backend; they are replayed here.
    backend_->SetMargins(margins_.left, margins_.top, margins_.right, margins_.bottom);
    backend_->SetVisibility(visible_);
}

// A call made too early is logged and dropped, not kept for after Init.
bool WebViewObject::Ready(const char* what) {
    if (backend_) return true;
    Log::Error(std::string("WebViewObject.") + what + " before Init");
    return false;
}

void WebViewObject::LoadURL(const std::string& url) {
    if (Ready("LoadURL")) backend_->LoadURL(url);
}

void WebViewObject::EvaluateJS(const std::string& script) {
    if (Ready("EvaluateJS")) backend_->EvaluateJS(script);
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    margins_ = {left, top, right, bottom};
    if (backend_) backend_->SetMargins(left, top, right, bottom);
}

void WebViewObject::SetVisibility(bool visible) {
    visible_ = visible;
    if (backend_) backend_->SetVisibility(visible);
}

void WebViewObject::Update() {
    if (!backend_) return;
    // The batch is the loop's own, so a page load requested inside a callback cannot disturb the
    // iteration.
    for (const WebViewBackend::Report& r : backend_->TakeReports()) {
        if (!backend_) return;  // a callback destroyed the view
        const std::function<void(const std::string&)>* cb = nullptr;
        switch (r.kind) {
            case WebViewBackend::Report::Kind::Message: cb = &callbacks_.message; break;
            case WebViewBackend::Report::Kind::Error: cb = &callbacks_.error; break;
            case WebViewBackend::Report::Kind::HttpError: cb = &callbacks_.httpError; break;
            case WebViewBackend::Report::Kind::Started: cb = &callbacks_.started; break;
            case WebViewBackend::Report::Kind::Loaded: cb = &callbacks_.loaded; break;
        }
        // A report whose callback was left empty is dropped.
        if (cb && *cb) {
            auto call = *cb;  // the callback may replace the view's callbacks
            call(r.text);
        }
    }
}

// Later calls find no backend: Update does nothing and LoadURL logs an error.
void WebViewObject::OnDestroy() { backend_.reset(); }

}  // namespace engine
