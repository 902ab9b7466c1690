/*
 * Fetches a small JSON answer over HTTP and reduces it to one yes or no, kept in two static flags
 * that Apply sets together. CheckVersion sends the request and returns; the completion handler
 * parses the body later, and a failed check counts as no. The shared pending pointer doubles as
 * the marker that a check is in flight.
 */
#include "online/showcase/CheckAdBanner.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "framework/userdata/ProtectedData.h"
#include "music/profiles/Overlord.h"

namespace tovrik {

namespace {
std::shared_ptr<engine::WebRequest> pending;

void Apply(bool show) {
    CheckAdBanner::ShouldShowBanner = show;
    Overlord::ShowZNRScene = show;
}
}  // namespace

std::string CheckAdBanner::DefaultUrl() {
    return ProtectedData::GetStorageServiceAddress() + FlagPath + FlagQuery;
}

std::optional<bool> CheckAdBanner::ParseFlag(std::string_view body) {
    try {
        nlohmann::json doc = nlohmann::json::parse(body);
        if (!doc.is_object()) throw std::runtime_error("the banner flag is not a JSON object");
        auto it = doc.find("ShouldShowBanner");
        // A missing member is a plain no and logs nothing, while a value such as 1 or "true" in
        // quotes throws, is logged and gives none.
        if (it == doc.end()) return false;
        if (!it->is_boolean()) throw std::runtime_error("\"ShouldShowBanner\" is not true or false");
        return it->get<bool>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Banner check: unreadable answer: ") + e.what());
        return std::nullopt;
    }
}

void CheckAdBanner::CheckVersion() {
    if (pending) return;  // one check at a time
    const std::string address = url.empty() ? DefaultUrl() : url;
    auto request = engine::WebRequest::Get(address);
    request->SetTimeout(TimeoutSeconds);
    pending = request;
    auto op = request->SendWebRequest();
    // The handler captures its own pointer, so the request stays alive after pending is reset. The
    // reset comes first so that each way out allows a new check.
    op->completed.Add([request](engine::AsyncOperation&) {
        pending.reset();
        if (request->result() == engine::WebRequest::Result::NetworkError) {
            engine::Log::Warning("Banner check failed: " + request->error());
            Apply(false);
            return;
        }
        if (request->result() != engine::WebRequest::Result::Success)
            engine::Log::Warning("Banner check: HTTP status " + std::to_string(request->responseCode()));
        // An error page that still holds the flag gives its value.
        const std::string body = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
        // An empty body fails to parse, which logs an error and counts as false.
        Apply(ParseFlag(body).value_or(false));
    });
}

bool CheckAdBanner::IsChecking() { return static_cast<bool>(pending); }

void CheckAdBanner::ResetForTests() {
    if (pending) pending->Dispose();
    pending.reset();
    url.clear();
    ShouldShowBanner = false;
}

}  // namespace tovrik
