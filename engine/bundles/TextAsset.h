#pragma once
// A text or bytes asset: the file as it is, readable as UTF-8 text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TextAsset {
public:
    TextAsset(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : name_(std::move(name)), bytes_(std::move(bytes)) {}

    const std::string& name() const { return name_; }
    // UTF-8, a leading byte-order mark left off.
    std::string text() const;
    const std::vector<std::uint8_t>& bytes() const { return *bytes_; }

private:
    std::string name_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

}  // namespace engine
