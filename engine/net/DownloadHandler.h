#pragma once
// Receives the body of a web request. The base keeps the bytes; a derived
// handler (bundle, and later texture or audio) converts them once the body is
// complete by overriding Convert.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class DownloadHandler {
public:
    // Bodies beyond this are refused rather than exhausting memory.
    static constexpr std::uint64_t kDefaultMaxBytes = 512ull * 1024 * 1024;

    virtual ~DownloadHandler() = default;

    const std::vector<std::uint8_t>& data() const { return data_; }
    // The body as UTF-8 text, a leading byte-order mark left off.
    std::string text() const;
    std::uint64_t receivedBytes() const { return data_.size(); }
    // Set once the body is complete and converted (or the conversion failed).
    bool isDone() const { return done_; }
    // Why the body could not be kept or converted; empty when it could.
    const std::string& error() const { return error_; }

    std::uint64_t maxBytes() const { return maxBytes_; }
    void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }

    // Called by the request. Begin starts a new body (a redirect or a retried
    // answer drops what came before); Receive returns false to stop the transfer.
    void Begin(std::optional<std::uint64_t> expectedLength);
    bool Receive(std::span<const std::uint8_t> chunk);
    // Ends the body and, when convert is set, runs the conversion; false when
    // the body could not be kept or converted (see error()). An HTTP error
    // answer is ended without conversion: its body is kept as it came.
    bool Complete(bool convert = true);

protected:
    // Turns data() into the handler's object. Return false and call SetError
    // when the bytes cannot be converted.
    virtual bool Convert() { return true; }
    void SetError(std::string text) { error_ = std::move(text); }
    // A derived handler may release the raw bytes once converted.
    void ReleaseData() { std::vector<std::uint8_t>().swap(data_); }

private:
    std::vector<std::uint8_t> data_;
    std::string error_;
    std::uint64_t maxBytes_ = kDefaultMaxBytes;
    bool done_ = false;
};

// Keeps the body as bytes and text.
class DownloadHandlerBuffer final : public DownloadHandler {};

}  // namespace engine
