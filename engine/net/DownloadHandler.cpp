/*
 * Collects a body in memory under a size limit. Begin must precede the first Receive, because it
 * clears the bytes and error of an earlier answer; Complete then closes the body.
 */
#include "engine/net/DownloadHandler.h"

#include <algorithm>

namespace engine {

namespace {
// Reserving the announced length saves copies, but a lying header must not
// make us allocate a huge block up front.
constexpr std::uint64_t kMaxReserve = 16ull * 1024 * 1024;
}  // namespace

std::string DownloadHandler::text() const {
    std::size_t start = 0;
    if (data_.size() >= 3 && data_[0] == 0xEF && data_[1] == 0xBB && data_[2] == 0xBF) start = 3;
    return std::string(reinterpret_cast<const char*>(data_.data()) + start, data_.size() - start);
}

void DownloadHandler::Begin(std::optional<std::uint64_t> expectedLength) {
    data_.clear();
    error_.clear();
    done_ = false;
    // An announced 100 MB reserves just 16 MB and grows from there; a length over the limit
    // reserves nothing.
    if (expectedLength && *expectedLength <= maxBytes_)
        data_.reserve(static_cast<std::size_t>(std::min(*expectedLength, kMaxReserve)));
}

bool DownloadHandler::Receive(std::span<const std::uint8_t> chunk) {
    // A chunk that would cross the limit is dropped whole, and the error left here makes Complete
    // fail without converting.
    if (data_.size() + chunk.size() > maxBytes_) {
        error_ = "Download exceeds the size limit of " + std::to_string(maxBytes_) + " bytes";
        return false;
    }
    data_.insert(data_.end(), chunk.begin(), chunk.end());
    return true;
}

bool DownloadHandler::Complete(bool convert) {
    const bool ok = error_.empty() && (!convert || Convert());
    done_ = true;
    return ok;
}

}  // namespace engine
