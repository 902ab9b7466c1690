// Peer verification against a TLS server on 127.0.0.1 with a throw-away
// self-signed certificate (openssl and Python's ssl module; skipped without them).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/Skip.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace fs = std::filesystem;
using engine::WebRequest;
using Result = engine::WebRequest::Result;

namespace {

// Port 0 lets the system pick a free port, which the script prints for the fixture to read. The
// flush matters because Python buffers output to a pipe. A client that refuses the certificate
// breaks the handshake; the except branch swallows that, so the server lives on for the next
// connection. After 30 seconds without a connection it ends by itself.
constexpr const char* kServer = R"PY(
import socket, ssl, sys
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
s.settimeout(30)
while True:
    try:
        c, _ = s.accept()
    except socket.timeout:
        break
    try:
        t = ctx.wrap_socket(c, server_side=True)
        t.recv(65536)
        t.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure")
        t.close()
    except Exception:
        c.close()
)PY";

// Gives a test its own certificate, folder and Python server process; the process id in the folder
// name keeps parallel test programs apart.
class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tovrik-tls-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        cert = (folder / "cert.pem").string();
        const std::string key = (folder / "key.pem").string();
        // The address is listed as a subject alternative name so that the certificate matches the
        // URL used in Fetch. Being self-signed, it also serves as its own authority file.
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                                 "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) TOVRIK_SKIP_MISSING("no openssl");
        const std::string script = (folder / "server.py").string();
        if (FILE* f = std::fopen(script.c_str(), "w")) {
            std::fputs(kServer, f);
            std::fclose(f);
        }
        // The child's standard output becomes the write end of this pipe. The parent closes its
        // own copy of that end; otherwise the read below would never see the end of the stream if
        // the child died early.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        char line[32] = {};
        // Blocks until the server listens and has printed its port. If python3 is missing the
        // child exits with 127, the read finds the end of the stream, and the test is skipped.
        if (!std::fgets(line, sizeof line, in) || std::atoi(line) <= 0) {
            std::fclose(in);
            TOVRIK_SKIP_MISSING("no python3 with ssl");
        }
        std::fclose(in);
        port = std::atoi(line);
    }

    void TearDown() override {
        // Also runs after a skip in SetUp, when pid may still be -1; kill with -1 would signal
        // every process this user may signal. Waiting afterwards leaves no zombie.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    // An empty caFile leaves the test certificate without an authority that vouches for it. On
    // reaching the deadline the unfinished request is returned as it is, and the caller's result
    // check fails.
    std::shared_ptr<WebRequest> Fetch(const std::string& caFile) {
        auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
        request->SetCertificateAuthorityFile(caFile);
        request->SendWebRequest();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) engine::WebRequests::Poll(10);
        return request;
    }

    fs::path folder;
    std::string cert;
    pid_t pid = -1;
    int port = 0;
};

TEST_F(HttpsTest, UntrustedCertificateIsRefusedAndTrustedOneAccepted) {
    auto untrusted = Fetch("");
    EXPECT_EQ(untrusted->result(), Result::NetworkError);
    EXPECT_EQ(untrusted->error(), "Server certificate could not be verified");
    // Verification comes before the HTTP exchange, so no byte of the body may have arrived.
    EXPECT_TRUE(untrusted->downloadHandler()->data().empty());

    auto trusted = Fetch(cert);
    EXPECT_EQ(trusted->result(), Result::Success) << trusted->error();
    EXPECT_EQ(trusted->downloadHandler()->text(), "secure");
}

}  // namespace
