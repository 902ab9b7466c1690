#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the web request tests. Each test
// scripts its answers byte by byte, so it can stall, drop or misbehave.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testnet {

struct SeenRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Empty when the header was not sent; hasHeader tells the difference.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    std::string Path() const { return target.substr(0, target.find('?')); }
};

class LoopbackServer;

class Connection {
public:
    bool Send(std::string_view bytes);
    // Waits until the server stops or Release is called: a peer that went quiet.
    void Stall();
    void SleepFor(std::chrono::milliseconds time);

private:
    friend class LoopbackServer;
    Connection(LoopbackServer& server, int fd) : server_(server), fd_(fd) {}
    LoopbackServer& server_;
    int fd_;
};

class LoopbackServer {
public:
    using Handler = std::function<void(const SeenRequest&, Connection&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Path without query; unknown paths answer 404.
    void On(std::string path, Handler handler);
    std::string Url(std::string_view path) const;
    int port() const { return port_; }
    std::vector<SeenRequest> Requests() const;
    void Release();
    void Stop();

    // A whole answer with Content-Length and "Connection: close".
    static std::string Response(int code, std::string_view reason, std::string_view body,
                                std::string_view extraHeaders = {});
    // Answers with a fixed response.
    static Handler Reply(int code, std::string_view reason, std::string body, std::string extraHeaders = {});

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort();

private:
    friend class Connection;
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
    std::map<std::string, Handler> handlers_;
    std::vector<SeenRequest> seen_;
    std::vector<std::thread> workers_;
    std::vector<int> openFds_;
};

}  // namespace testnet
