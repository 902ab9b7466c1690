#pragma once
// A web view backend with a page that a test plays: it keeps what the game asked of the view
// (addresses loaded, scripts evaluated, margins, visibility) and lets the test make the page
// load, post messages or fail. What the test makes happen reaches the game at the view's next
// update, as a real page's would.
#include <string>
#include <vector>

#include "engine/webview/WebView.h"

namespace engine {

class ScriptedWebPage final : public WebViewBackend {
public:
    // Every web view created from now on gets a scripted page.
    static void Install();
    // The pages alive, oldest first.
    static const std::vector<ScriptedWebPage*>& Pages();
    static ScriptedWebPage* Latest();

    ScriptedWebPage();
    ~ScriptedWebPage() override;

    std::vector<std::string> loads;
    std::vector<std::string> scripts;
    WebViewObject::Margins margins;
    bool visible = false;
    WebViewSettings settings;

    // The page: the last address loaded finishes loading; it posts a message; the view fails.
    void FinishLoading();
    void Post(std::string message);
    void Fail(std::string error);

    void Init(const WebViewSettings& s) override { settings = s; }
    void LoadURL(const std::string& url) override;
    void EvaluateJS(const std::string& script) override { scripts.push_back(script); }
    void SetMargins(int left, int top, int right, int bottom) override { margins = {left, top, right, bottom}; }
    void SetVisibility(bool v) override { visible = v; }
    std::vector<Report> TakeReports() override;

private:
    std::vector<Report> reports_;
};

}  // namespace engine
