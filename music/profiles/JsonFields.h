#pragma once
// Strict readers for the members of the profile and score files: a value of the wrong
// kind is damage, reported with the member's name.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tovrik::json_fields {

using Json = nlohmann::ordered_json;

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int ReadInt32(const Json& value, const std::string& name);
bool ReadBool(const Json& value, const std::string& name);
// A null stands for a number that JSON cannot hold (NaN and the infinities are written as null).
float ReadFloat(const Json& value, const std::string& name);

// The float as the shortest decimal that reads back to it ("0.1", not "0.10000000149011612");
// nlohmann keeps the ".0" of whole numbers.
Json FloatValue(float value);

}  // namespace tovrik::json_fields
