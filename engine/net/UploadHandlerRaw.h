#pragma once
// The body of a request: bytes and the content type they are sent with.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UploadHandlerRaw {
public:
    UploadHandlerRaw() = default;
    explicit UploadHandlerRaw(std::vector<std::uint8_t> data, std::string contentType = {})
        : data_(std::move(data)), contentType_(std::move(contentType)) {}
    // The UTF-8 bytes of a text.
    static UploadHandlerRaw FromText(std::string_view text, std::string contentType);

    const std::vector<std::uint8_t>& data() const { return data_; }
    // Sent as "Content-Type" unless the request sets that header itself; empty
    // means "application/octet-stream".
    const std::string& contentType() const { return contentType_; }
    void SetContentType(std::string contentType) { contentType_ = std::move(contentType); }

private:
    std::vector<std::uint8_t> data_;
    std::string contentType_;
};

}  // namespace engine
