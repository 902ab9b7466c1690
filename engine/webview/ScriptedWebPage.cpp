/*
 * Queues what a test plays as reports that the game receives through TakeReports, while the
 * constructor and destructor keep Alive() equal to the pages that exist now.
 */
#include "engine/webview/ScriptedWebPage.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace engine {
namespace {
std::vector<ScriptedWebPage*>& Alive() {
    static std::vector<ScriptedWebPage*> pages;
    return pages;
}
}  // namespace

void ScriptedWebPage::Install() {
    // Views whose Init already ran keep the backend they have.
    WebViewObject::SetBackendFactory([] { return std::make_unique<ScriptedWebPage>(); });
}

const std::vector<ScriptedWebPage*>& ScriptedWebPage::Pages() { return Alive(); }

ScriptedWebPage* ScriptedWebPage::Latest() { return Alive().empty() ? nullptr : Alive().back(); }

ScriptedWebPage::ScriptedWebPage() { Alive().push_back(this); }

// The view owns its page, so a pointer from Latest() ends with that view's backend.
ScriptedWebPage::~ScriptedWebPage() { std::erase(Alive(), this); }

void ScriptedWebPage::LoadURL(const std::string& url) {
    loads.push_back(url);
    reports_.push_back({Report::Kind::Started, url});
}

// Before the first load the report carries an empty address; loads is not popped, so a second call
// reports the same address again.
void ScriptedWebPage::FinishLoading() { reports_.push_back({Report::Kind::Loaded, loads.empty() ? "" : loads.back()}); }

void ScriptedWebPage::Post(std::string message) { reports_.push_back({Report::Kind::Message, std::move(message)}); }

void ScriptedWebPage::Fail(std::string error) { reports_.push_back({Report::Kind::Error, std::move(error)}); }

std::vector<WebViewBackend::Report> ScriptedWebPage::TakeReports() { return std::exchange(reports_, {}); }

}  // namespace engine
