/*
 * Carries one HTTP request from setup to its outcome on a curl handle. SendWebRequest builds the
 * handle and passes the operation to WebRequests, which drives it; curl then calls back with
 * headers, body and progress, and EndTransfer turns curl's code and the HTTP status into a result.
 * FireCompleted finally tells the listeners. The transfer exists only in flight, while result,
 * error, headers and counters stay readable on the request. A request is sent once: sent_ is never
 * cleared, and most setters refuse changes after it.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"

namespace engine {

namespace {

// Header names ignore case. The sizes are compared first because std::equal reads as many
// characters of b as a has.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A line break would end the header line early and start another one. A zero byte counts too,
// since curl takes each line as a C string and would cut it there.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

long ToMilliseconds(double seconds) {
    // Zero, negative and NaN all give 0, which curl takes as no limit for the whole transfer and
    // as its built-in default for connecting.
    if (!(seconds > 0)) return 0;
    const double ms = seconds * 1000.0;
    // At least 1, because 0.0004 s would otherwise round down to 0 and lift the limit. The cap
    // fits a 32-bit long.
    return ms > 2e9 ? 2000000000L : std::max(1L, static_cast<long>(ms));
}

std::string NetworkErrorText(CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
        case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
        case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve proxy";
        case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
        case CURLE_TOO_MANY_REDIRECTS: return "Redirect limit exceeded";
        case CURLE_URL_MALFORMAT: return "Malformed URL";
        case CURLE_UNSUPPORTED_PROTOCOL: return "Unsupported protocol";
        case CURLE_GOT_NOTHING: return "Empty reply from server";
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return "Connection closed before the answer was complete";
        case CURLE_PEER_FAILED_VERIFICATION: return "Server certificate could not be verified";
        case CURLE_SSL_CONNECT_ERROR: return "Secure connection failed";
        default: break;
    }
    // For the remaining codes curl's own detail is preferred, as it can name the cause; the buffer
    // is empty when curl had nothing to add.
    if (detail && *detail) return detail;
    return curl_easy_strerror(code);
}

}  // namespace

// The curl side of one transfer; lives from send to end.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    // curl keeps plain pointers to this list, to errorBuffer and to the upload's bytes, so they
    // must live as long as the handle.
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::shared_ptr<DownloadHandler> download;  // held here in case the request's is replaced mid-flight
    std::shared_ptr<UploadHandlerRaw> upload;
    // Whether the current answer has already delivered body bytes; cleared at each status line so
    // that the next answer begins a fresh body.
    bool bodyBegun = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// --- operation

void WebRequestAsyncOperation::Fire() {
    if (isDone()) return;
    // Handlers often capture the request, and a handler may dispose it: the
    // event's snapshot keeps the call safe.
    Complete();
    completed.Clear();
}

void WebRequestAsyncOperation::Drop() {
    // The listeners go first, so completing the operation calls nobody.
    completed.Clear();
    Complete();
}

// --- request

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    // The request has to be owned by a shared_ptr, because SendWebRequest calls shared_from_this.
    return std::make_shared<WebRequest>(std::move(url), std::move(method));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto request = Create(std::move(url), "GET");
    request->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    auto request = Create(std::move(url), "POST");
    request->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    // An empty form sets no upload handler; the POST then goes out with a length of 0 and no
    // content type.
    if (!form.empty()) {
        request->SetUploadHandler(std::make_shared<UploadHandlerRaw>(
            UploadHandlerRaw::FromText(form.Encode(), "application/x-www-form-urlencoded")));
    }
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body, std::string contentType) {
    auto request = Create(std::move(url), "POST");
    request->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
    request->SetUploadHandler(
        std::make_shared<UploadHandlerRaw>(UploadHandlerRaw::FromText(body, std::move(contentType))));
    return request;
}

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() = default;

void WebRequest::SetUrl(std::string url) {
    if (sent_) {
        Log::Error("WebRequest: the address cannot change after the request was sent");
        return;
    }
    url_ = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
    if (sent_) {
        Log::Error("WebRequest: the method cannot change after the request was sent");
        return;
    }
    // The method is placed on the request line as it stands, where a blank or line break would
    // split it.
    if (method.empty() || method.find_first_of(" \r\n\t") != std::string::npos) {
        Log::Error("WebRequest: invalid method \"" + method + "\"");
        return;
    }
    method_ = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (sent_) {
        Log::Error("WebRequest: headers cannot change after the request was sent");
        return;
    }
    if (name.empty() || HasLineBreak(name) || name.find(':') != std::string_view::npos || HasLineBreak(value)) {
        Log::Error("WebRequest: refused header \"" + std::string(name.substr(0, 64)) +
                   "\": names and values may not hold line breaks and a name no colon");
        return;
    }
    // Setting a header again replaces its value in place, so a name is sent once. The spelling and
    // position of the first call remain.
    for (auto& [n, v] : requestHeaders_) {
        if (EqualsNoCase(n, name)) {
            v = std::string(value);
            return;
        }
    }
    requestHeaders_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [n, v] : requestHeaders_)
        if (EqualsNoCase(n, name)) return v;
    return std::nullopt;
}

void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
    if (sent_ && !done_) {
        Log::Error("WebRequest: the download handler cannot change while the request runs");
        return;
    }
    downloadHandler_ = std::move(handler);
}

void WebRequest::SetUploadHandler(std::shared_ptr<UploadHandlerRaw> handler) {
    if (sent_) {
        Log::Error("WebRequest: the upload handler cannot change after the request was sent");
        return;
    }
    uploadHandler_ = std::move(handler);
}

void WebRequest::SetOwner(std::weak_ptr<const void> owner) {
    owner_ = std::move(owner);
    // Needed beside owner_, because an empty weak_ptr looks just like one whose owner has died.
    hasOwner_ = true;
}

// Starts the transfer, or records why it cannot run, and returns an operation in either case.
// Failures show up in the request's result, not as a null return.
std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    // While the first operation is alive, a second call returns that one and sends nothing again.
    if (auto existing = operation_.lock()) return existing;
    auto op = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
    if (sent_ || disposed_) {
        // The first operation is gone; this one only reports the outcome.
        if (disposed_ && !sent_) Log::Error("WebRequest: a disposed request cannot be sent (" + AddressForLog(url_) + ")");
        sent_ = true;
        op->Drop();
        operation_ = op;
        return op;
    }
    sent_ = true;
    operation_ = op;
    // With its owner already gone the request causes no traffic, and its listeners are not called.
    if (ownerExpired()) {
        FinishAborted("Request aborted");
        op->Drop();
        return op;
    }
    if (done_) {  // aborted before it was sent
        // Queued instead of fired here, since the caller can subscribe to the operation only after
        // this function has returned it.
        WebRequests::Queue(op);
        return op;
    }
    if (!BeginTransfer()) {
        WebRequests::Queue(op);
        return op;
    }
    if (!WebRequests::Start(op)) {
        // Frees the handle that BeginTransfer built, as no curl loop will finish it.
        transfer_.reset();
        result_ = Result::NetworkError;
        error_ = "The request could not be started";
        done_ = true;
        WebRequests::Queue(op);
    }
    return op;
}

void* WebRequest::EasyHandle() const { return transfer_ ? transfer_->easy : nullptr; }

// Sets up everything on a local Transfer and stores it at the end, so EasyHandle stays null until
// the handle is complete. On failure the outcome is already recorded and the caller only has to
// queue the operation.
bool WebRequest::BeginTransfer() {
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        result_ = Result::NetworkError;
        error_ = "The request could not be created";
        done_ = true;
        return false;
    }
    t->download = downloadHandler_;
    t->upload = uploadHandler_;
    CURL* e = t->easy;
    // Leads from the curl handle back to the request. The callbacks get the same bare pointer, so
    // the request must outlive the handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    // Keeps curl from using signals for its timeouts, which do not mix with a program of several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only the web: no file://, no other scheme reachable through a redirect either.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
    // The loopback host is never sent through a proxy from the environment.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(connectTimeout_));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMilliseconds(timeout_));
    // With a limit of 0 a redirect is the final answer; a 302 is below 400 and so ends as Success.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, redirectLimit_ > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(redirectLimit_));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // curl leaves progress callbacks off by default, and uploadedBytes_ would then stay at 0
    // during the transfer.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);

    const bool hasBody = t->upload != nullptr;
    if (method_ == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method_ == "HEAD") {
        // Tells curl that no body follows the headers; with only the method name changed it would
        // wait for one.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method_ == "POST" || hasBody) {
            // Other methods with a body, such as PUT, also use curl's POST path; the custom
            // request below replaces just the word. Without a body they skip this block.
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            static const char kEmpty[] = "";
            const auto size = hasBody ? t->upload->data().size() : 0;
            // An explicit size lets the body contain zero bytes; otherwise curl would measure it
            // as a C string.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
            // An empty body needs a real pointer: given null, curl would ask its read callback for
            // the data.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             size ? reinterpret_cast<const char*>(t->upload->data().data()) : kEmpty);
            uploadTotal_ = size;
        }
        if (method_ != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }

    bool hasContentType = false;
    for (const auto& [name, value] : requestHeaders_) {
        if (EqualsNoCase(name, "Content-Type")) hasContentType = true;
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (!hasContentType && (method_ == "POST" || hasBody)) {
        // curl would otherwise claim a form for any body, and for none.
        std::string type = hasBody ? t->upload->contentType() : std::string();
        if (hasBody && type.empty()) type = "application/octet-stream";
        // A name with nothing after the colon makes curl leave the header out. This happens for a
        // POST without an upload handler.
        t->headers = curl_slist_append(t->headers, type.empty() ? "Content-Type:" : ("Content-Type: " + type).c_str());
    }
    // No 100-continue round trip before a body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    transfer_ = std::move(t);
    return true;
}

// curl calls this with one header line at a time, not zero-terminated. Returning anything but the
// byte count would abort the transfer.
std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    std::string_view line = Trim(std::string_view(data, bytes));
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or an interim 1xx): start over.
        request->statusLine_ = std::string(line);
        request->responseHeaders_.clear();
        request->contentLength_.reset();
        request->downloadedBytes_ = 0;
        if (request->transfer_) request->transfer_->bodyBegun = false;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            // In "HTTP/1.1 404 Not Found" the number starts after the first blank and parsing
            // stops at the next, giving 404. Without digits the code stays 0.
            long code = 0;
            const auto rest = line.substr(space + 1);
            std::from_chars(rest.data(), rest.data() + rest.size(), code);
            request->responseCode_ = code;
        }
        return bytes;
    }
    const auto colon = line.find(':');
    // The blank line that closes the headers ends up here.
    if (colon == std::string_view::npos) return bytes;
    const auto name = Trim(line.substr(0, colon));
    const auto value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
        std::uint64_t length = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), length);
        // The whole value must be a number: "12a" is ignored, and the length then counts as
        // unknown.
        if (r.ec == std::errc() && r.ptr == value.data() + value.size()) request->contentLength_ = length;
    }
    // Repeated names are kept as separate entries in order of arrival.
    request->responseHeaders_.emplace_back(std::string(name), std::string(value));
    return bytes;
}

// Passes body bytes on to the handler. Returning 0 for a chunk makes curl stop with
// CURLE_WRITE_ERROR, which EndTransfer explains with the handler's own error.
std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    Transfer* t = request->transfer_.get();
    if (!t) return 0;
    if (t->download) {
        // Begin waits for the first body bytes, when this answer's Content-Length is known. After
        // a redirect it runs again and drops the earlier answer's body.
        if (!t->bodyBegun) t->download->Begin(request->contentLength_);
        if (!t->download->Receive({reinterpret_cast<const std::uint8_t*>(data), bytes})) return 0;
    }
    t->bodyBegun = true;
    request->downloadedBytes_ += bytes;
    return bytes;
}

int WebRequest::OnProgress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t ulNow) {
    auto* request = static_cast<WebRequest*>(self);
    if (ulNow >= 0) request->uploadedBytes_ = static_cast<std::uint64_t>(ulNow);
    // Any other value would make curl abort the transfer.
    return 0;
}

// Settles the outcome when curl is done. The handle is read first, then the handler is completed,
// and the transfer is freed near the end, because the status, the final address and the error text
// all come from it.
void WebRequest::EndTransfer(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    Transfer* t = transfer_.get();
    if (t) {
        long status = 0;
        // A status of 0 means no answer arrived, so the value parsed from the headers is kept.
        if (curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0)
            responseCode_ = status;
        char* effective = nullptr;
        // The text belongs to the curl handle, so it is copied before the handle is freed.
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            finalUrl_ = effective;
    }
    const std::shared_ptr<DownloadHandler> handler = t ? t->download : nullptr;
    if (code == CURLE_OK) {
        // An answer without a body never reached OnBody. Beginning here clears what an earlier
        // redirect left and lets the handler complete on empty data.
        if (handler && !t->bodyBegun) handler->Begin(contentLength_);
        if (responseCode_ >= 400) {
            // The exchange itself worked, but the status reports a failure. The body stays
            // unconverted, so an error page is not decoded as a picture or clip, and the status
            // line serves as the error text.
            result_ = Result::HttpError;
            error_ = statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
            if (handler) handler->Complete(false);
        } else if (handler && !handler->Complete(true)) {
            result_ = Result::DataProcessingError;
            error_ = handler->error().empty() ? "The download handler could not convert the answer" : handler->error();
        } else {
            result_ = Result::Success;
            error_.clear();
        }
    } else if (code == CURLE_WRITE_ERROR && handler && !handler->error().empty()) {
        // curl only knows that the write callback refused the data; the handler knows why, for
        // example the size limit.
        result_ = Result::DataProcessingError;
        error_ = handler->error();
        handler->Complete(false);
    } else {
        result_ = Result::NetworkError;
        error_ = NetworkErrorText(code, t ? t->errorBuffer : nullptr);
    }
    if (result_ == Result::Success || result_ == Result::HttpError || result_ == Result::DataProcessingError)
        uploadedBytes_ = uploadTotal_;
    transfer_.reset();
    done_ = true;
}

// Frees the transfer in any case but keeps an outcome that is already settled, so a late abort
// cannot overwrite it.
void WebRequest::FinishAborted(std::string text) {
    transfer_.reset();
    if (done_) return;
    result_ = Result::NetworkError;
    error_ = std::move(text);
    done_ = true;
}

void WebRequest::Abort() {
    if (done_ || disposed_) return;
    if (!sent_) {
        // Nothing is running yet; a later SendWebRequest finds done_ set and just reports this
        // outcome.
        FinishAborted("Request aborted");
        return;
    }
    // Stop comes first, while the request still holds the curl handle that FinishAborted frees.
    // The result is set before queueing, so listeners see it.
    auto op = WebRequests::Stop(*this);
    FinishAborted("Request aborted");
    if (op) WebRequests::Queue(op);
}

// Ends the request without telling its listeners, unlike Abort, and gives up both handlers. The
// result and error remain readable, and a finished request keeps its outcome.
void WebRequest::Dispose() {
    if (disposed_) return;
    auto op = WebRequests::Stop(*this);
    WebRequests::Unqueue(*this);
    if (!done_) FinishAborted("Request disposed");
    if (auto current = operation_.lock()) {
        current->Drop();
    }
    disposed_ = true;
    downloadHandler_.reset();
    uploadHandler_.reset();
}

// Stays below 1 until the request is done, even when all announced bytes have arrived, because
// conversion is still to come. With 250 of 1000 bytes it gives 0.25.
float WebRequest::downloadProgress() const {
    if (done_) return 1.0f;
    if (!sent_ || downloadedBytes_ == 0) return 0.0f;
    constexpr float kBelowOne = 0.999f;
    double ratio;
    if (contentLength_ && *contentLength_ > 0) {
        ratio = static_cast<double>(downloadedBytes_) / static_cast<double>(*contentLength_);
    } else {
        // Unknown length: a curve that rises with every byte and never reaches 1.
        constexpr double kHalfAt = 1024.0 * 1024.0;
        // One MiB gives 0.5 and three MiB give 0.75.
        ratio = static_cast<double>(downloadedBytes_) / (static_cast<double>(downloadedBytes_) + kHalfAt);
    }
    return std::min(kBelowOne, static_cast<float>(ratio));
}

float WebRequest::uploadProgress() const {
    // A network error does not jump to 1; it goes on showing the share that was really sent.
    if (done_ && result_ != Result::NetworkError) return 1.0f;
    // Without a body there is no ratio to form, so it is 0 until a sent request is done and 1
    // afterwards.
    if (uploadTotal_ == 0) return sent_ && done_ ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(uploadedBytes_) / static_cast<double>(uploadTotal_)));
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    // When a header came several times, the first one is returned.
    for (const auto& [n, v] : responseHeaders_)
        if (EqualsNoCase(n, name)) return v;
    return std::nullopt;
}

void WebRequest::FireCompleted() {
    auto op = operation_.lock();
    // operation_ is a weak reference; once nobody holds the operation there is no listener left to
    // call.
    if (!op) return;
    // A disposed request or a vanished owner still gets its operation completed, but without calls
    // into code that may be gone.
    if (disposed_ || ownerExpired())
        op->Drop();
    else
        op->Fire();
}

// Cuts at the first '?' or '#', so query values stay out of the log: "/list?page=2" becomes
// "/list". With neither present the whole address is kept.
std::string WebRequest::AddressForLog(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

const char* WebRequest::ResultName(Result result) {
    switch (result) {
        case Result::InProgress: return "InProgress";
        case Result::Success: return "Success";
        case Result::NetworkError: return "NetworkError";
        case Result::HttpError: return "HttpError";
        case Result::DataProcessingError: return "DataProcessingError";
    }
    return "?";
}

}  // namespace engine
