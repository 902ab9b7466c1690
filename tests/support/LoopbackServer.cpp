/*
 * Accepts loopback connections on one thread and serves each on a worker thread of its own. A
 * worker reads a single request, records it, runs the handler registered for its path and closes
 * the connection, so nothing is kept alive. `mutex_` guards the handlers, the recorded requests,
 * the workers, the open descriptors and the release flag. Waiting threads notice a stop through
 * `stopping_`, which the polling loops check about every 50 ms, and through `released_`, which
 * wakes stalled handlers.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testnet {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Reads until the predicate holds or the peer or the server goes away.
bool ReadMore(int fd, std::string& buffer, const std::atomic<bool>& stopping) {
    char chunk[4096];
    while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        // The short poll bounds how long a silent peer can keep the worker from seeing `stopping`.
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0) return false;
        if (ready == 0) continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero means the peer closed its side, a negative value an error; both end the reading.
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

}  // namespace

std::string SeenRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (EqualsNoCase(n, name)) return v;
    return {};
}

bool SeenRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

bool Connection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into a failed send instead of a SIGPIPE that
        // would end the test program. A send may also take only part of the data: if 4 of 10 bytes
        // go out, the loop continues with the other 6.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Connection::Stall() {
    std::unique_lock lock(server_.mutex_);
    // The release flag is never lowered again, so after one Release every later Stall returns at
    // once.
    server_.released_.wait(lock, [&] { return server_.stopping_.load() || server_.releasedFlag_; });
}

void Connection::SleepFor(std::chrono::milliseconds time) {
    std::unique_lock lock(server_.mutex_);
    // Release or Stop cuts the sleep short, so a long delay in a handler does not hold up the end
    // of a test.
    server_.released_.wait_for(lock, time, [&] { return server_.stopping_.load() || server_.releasedFlag_; });
}

LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind or listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, when the socket is listening and `port_` is set.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Stop() {
    // The exchange lets just the first call do the shutdown, so an explicit Stop followed by the
    // destructor is fine.
    if (stopping_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        // Shutdown wakes workers blocked on their sockets but leaves the descriptors open, since
        // each worker closes its own.
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    released_.notify_all();
    // The accept thread must be gone before the workers are collected, or it could still add one
    // that nobody joins.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // The threads are moved out and joined without the lock, because a worker needs `mutex_`
        // to remove its descriptor before it can finish.
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void LoopbackServer::On(std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second handler for the same path replaces the first, starting with the next request that
    // looks it up.
    handlers_[std::move(path)] = std::move(handler);
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<SeenRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void LoopbackServer::Release() {
    {
        std::lock_guard lock(mutex_);
        releasedFlag_ = true;
    }
    released_.notify_all();
}

std::string LoopbackServer::Response(int code, std::string_view reason, std::string_view body,
                                     std::string_view extraHeaders) {
    std::string out = "HTTP/1.1 " + std::to_string(code) + " " + std::string(reason) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    // The extra headers go in unchanged, so each one has to bring its own "\r\n"; the blank line
    // that ends the head follows right after.
    out += extraHeaders;
    out += "\r\n";
    out += body;
    return out;
}

LoopbackServer::Handler LoopbackServer::Reply(int code, std::string_view reason, std::string body,
                                              std::string extraHeaders) {
    std::string response = Response(code, reason, body, extraHeaders);
    return [response](const SeenRequest&, Connection& c) { c.Send(response); };
}

int LoopbackServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // bound but never listened: connecting is refused
    return ntohs(addr.sin_port);
}

void LoopbackServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        // One lock covers both insertions, so Stop sees the descriptor and its worker together.
        std::lock_guard lock(mutex_);
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd) {
    std::string buffer;
    std::size_t headEnd;
    bool ok = true;
    // The head may arrive in several pieces, so the whole buffer is searched again after each
    // read. If the peer leaves or the server stops first, nothing is recorded and the connection
    // is just closed.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
        if (!(ok = ReadMore(fd, buffer, stopping_))) break;
    if (ok) {
        SeenRequest request;
        const std::string head = buffer.substr(0, headEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const auto s1 = first.find(' ');
        const auto s2 = first.find(' ', s1 + 1);
        request.method = first.substr(0, s1);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from index 4: "/a?x=1".
        request.target = first.substr(s1 + 1, s2 - s1 - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t end = head.find("\r\n", pos);
            // `head` was cut before the final blank line, so its last header has no line end of
            // its own.
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            pos = end + 2;
        }
        std::size_t length = 0;
        if (request.HasHeader("Content-Length")) length = std::stoul(request.Header("Content-Length"));
        std::string body = buffer.substr(headEnd + 4);
        // Bytes that came along with the head already count as body, and more is read only while
        // it is too short. With a length of 5 and "hel" received, one more read can bring "lo"; if
        // the peer hangs up instead, the request is recorded with the short body.
        while (body.size() < length && ReadMore(fd, body, stopping_)) {
        }
        request.body = body.substr(0, length);

        // The handler is copied under the lock and run outside it: Stall and SleepFor take the
        // same mutex, and a slow handler would otherwise block the other connections.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(request);
            auto it = handlers_.find(request.Path());
            if (it != handlers_.end()) handler = it->second;
        }
        Connection connection(*this, fd);
        if (handler)
            handler(request, connection);
        else
            connection.Send(Response(404, "Not Found", "no such path"));
    }
    {
        std::lock_guard lock(mutex_);
        // The descriptor leaves the list before it is closed. The system may reuse its number
        // straight away, and Stop would then shut down an unrelated descriptor.
        std::erase(openFds_, fd);
    }
    ::close(fd);
}

}  // namespace testnet
