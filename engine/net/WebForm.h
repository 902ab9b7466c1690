#pragma once
// Fields of a form POST, kept in the order they were added and encoded as
// application/x-www-form-urlencoded (UTF-8 bytes, percent-escaped).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
public:
    using Field = std::pair<std::string, std::string>;

    // A name may repeat: every field is sent, in order.
    void AddField(std::string name, std::string value);

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    // "name=value&name=value"; the empty text for an empty form.
    std::string Encode() const;

    // One name or value: letters, digits and "*-._" stay, a blank becomes '+',
    // every other byte becomes %XX (upper-case hex).
    static std::string EscapeComponent(std::string_view text);

private:
    std::vector<Field> fields_;
};

}  // namespace engine
