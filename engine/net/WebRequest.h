#pragma once
// One HTTP request, performed by libcurl's multi interface and advanced by
// WebRequests::Poll once a frame on the main thread.
//
//   auto request = engine::WebRequest::Get(url);
//   request->SetRequestHeader("Authorization", "Bearer " + token);
//   request->SetOwner(weakSelf);   // aborted without callbacks once the owner is gone
//   auto op = request->SendWebRequest();
//   op->completed.Add([request](engine::AsyncOperation&) { ... request->downloadHandler()->text() ... });
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/DownloadHandler.h"
#include "engine/net/UploadHandlerRaw.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequestAsyncOperation.h"

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result {
        InProgress,
        Success,
        NetworkError,         // no complete HTTP answer: refused, unresolved, timed out, dropped, aborted
        HttpError,            // an answer with status 400 or above
        DataProcessingError,  // the answer came but the download handler could not keep or convert it
    };

    using Header = std::pair<std::string, std::string>;

    // Long enough for a slow mobile link, short enough that a dead peer does not
    // hold a request for ever. 0 turns a time-out off.
    static constexpr double kDefaultConnectTimeout = 15.0;
    static constexpr double kDefaultTimeout = 300.0;

    static std::shared_ptr<WebRequest> Create(std::string url, std::string method);
    // GET with a buffer download handler.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // POST of a URL-encoded form (fields in order); an empty form posts no body.
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // POST of raw bytes (a text's UTF-8 bytes) with a content type.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body, std::string contentType);

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // --- set up before SendWebRequest
    const std::string& url() const { return url_; }
    void SetUrl(std::string url);
    const std::string& method() const { return method_; }
    void SetMethod(std::string method);

    // Replaces a header of the same name (names compare without case). Names or
    // values with line breaks are refused with a log line.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;

    // Seconds; 0 = none.
    double timeout() const { return timeout_; }
    void SetTimeout(double seconds) { timeout_ = seconds; }
    double connectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    // How many redirects are followed; 0 (the default) hands a 3xx answer back as it is.
    int redirectLimit() const { return redirectLimit_; }
    void SetRedirectLimit(int limit) { redirectLimit_ = limit < 0 ? 0 : limit; }

    // Peers are always verified; this replaces the system's trusted authorities
    // with the ones in a PEM file (a private service, tests). Empty = system.
    const std::string& certificateAuthorityFile() const { return caFile_; }
    void SetCertificateAuthorityFile(std::string path) { caFile_ = std::move(path); }

    const std::shared_ptr<DownloadHandler>& downloadHandler() const { return downloadHandler_; }
    void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
    const std::shared_ptr<UploadHandlerRaw>& uploadHandler() const { return uploadHandler_; }
    void SetUploadHandler(std::shared_ptr<UploadHandlerRaw> handler);

    // Once the owner has expired the request is aborted and calls nobody back.
    // Any shared_ptr converts to the weak pointer.
    void SetOwner(std::weak_ptr<const void> owner);
    bool ownerExpired() const { return hasOwner_ && owner_.expired(); }

    // --- run
    // Starts the request; a second call returns the same operation.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    // Stops the transfer: NetworkError "Request aborted"; the completion runs at
    // the next poll. No effect once done.
    void Abort();
    // Aborts without callbacks and releases the handlers and the body.
    void Dispose();

    // --- outcome
    bool isSent() const { return sent_; }
    bool isDone() const { return done_; }
    bool isDisposed() const { return disposed_; }
    Result result() const { return result_; }
    // Status of the last answer; 0 when none came. Also kept after a network error.
    long responseCode() const { return responseCode_; }
    // Empty on success.
    const std::string& error() const { return error_; }
    // The address of the last answer, after any redirects followed.
    const std::string& finalUrl() const { return finalUrl_.empty() ? url_ : finalUrl_; }

    // 0..1; 1 only once done. Without a Content-Length it still rises with every
    // byte received (staying below 1), so a stall shows as a progress that stops.
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const { return downloadedBytes_; }
    float uploadProgress() const;
    std::uint64_t uploadedBytes() const { return uploadedBytes_; }

    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const std::vector<Header>& GetResponseHeaders() const { return responseHeaders_; }

    static const char* ResultName(Result result);
    // The address as it may be logged: without its query and fragment, which can carry keys.
    static std::string AddressForLog(std::string_view url);

private:
    friend class WebRequests;
    friend struct WebRequestsRegistry;
    struct Transfer;

    void* EasyHandle() const;       // the curl handle while the transfer runs
    bool BeginTransfer();           // builds the curl handle; false = finished at once
    void EndTransfer(int curlCode);  // reads the outcome, releases the handle
    void FinishAborted(std::string text);
    void FireCompleted();
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                          std::int64_t ulNow);

    std::string url_;
    std::string method_;
    std::vector<Header> requestHeaders_;
    double timeout_ = kDefaultTimeout;
    double connectTimeout_ = kDefaultConnectTimeout;
    int redirectLimit_ = 0;
    std::string caFile_;
    std::shared_ptr<DownloadHandler> downloadHandler_;
    std::shared_ptr<UploadHandlerRaw> uploadHandler_;
    std::weak_ptr<const void> owner_;
    bool hasOwner_ = false;

    std::weak_ptr<WebRequestAsyncOperation> operation_;
    std::unique_ptr<Transfer> transfer_;
    bool sent_ = false;
    bool done_ = false;
    bool disposed_ = false;
    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string finalUrl_;
    std::string statusLine_;
    std::vector<Header> responseHeaders_;
    std::optional<std::uint64_t> contentLength_;
    std::uint64_t downloadedBytes_ = 0;
    std::uint64_t uploadedBytes_ = 0;
    std::uint64_t uploadTotal_ = 0;
};

}  // namespace engine
