/*
 * Copies the text's bytes unchanged into an upload body, with no terminator added.
 */
#include "engine/net/UploadHandlerRaw.h"

namespace engine {

UploadHandlerRaw UploadHandlerRaw::FromText(std::string_view text, std::string contentType) {
    return UploadHandlerRaw(std::vector<std::uint8_t>(text.begin(), text.end()), std::move(contentType));
}

}  // namespace engine
