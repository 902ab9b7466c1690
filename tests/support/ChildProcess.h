#pragma once
// A helper program run beside a test (a local server): started with its arguments, its
// standard output read line by line, stopped with SIGTERM (then SIGKILL) when the object goes.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tovrik::test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // The next line of its output, or nothing when it ended or the time ran out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace tovrik::test
