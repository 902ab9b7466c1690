/*
 * Converts single JSON values to int, bool and float, and floats back to JSON. The readers check a
 * value's kind before taking it and throw FieldError otherwise, so nothing is coerced silently.
 * ReadFloat and FloatValue are a pair: an infinity is dumped as null and so comes back as NaN.
 */
#include "music/profiles/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tovrik::json_fields {

int ReadInt32(const Json& value, const std::string& name) {
    if (value.is_number_integer()) {
        // Capped at 2^62 before the cast, so a huge unsigned value stays positive and fails the
        // range check below; uncapped, 18446744073709551615 would turn into -1 and pass.
        long long n = value.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                       value.get<unsigned long long>(), 1ull << 62))
                                                 : value.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw FieldError("\"" + name + "\" is out of range");
        return static_cast<int>(n);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A whole number written with a fraction part ("100.0") still names the integer.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    throw FieldError("\"" + name + "\" is not a 32-bit integer: " + value.dump());
}

bool ReadBool(const Json& value, const std::string& name) {
    if (!value.is_boolean()) throw FieldError("\"" + name + "\" is not true or false: " + value.dump());
    return value.get<bool>();
}

float ReadFloat(const Json& value, const std::string& name) {
    if (value.is_null()) return std::numeric_limits<float>::quiet_NaN();
    if (!value.is_number()) throw FieldError("\"" + name + "\" is not a number: " + value.dump());
    return static_cast<float>(value.get<double>());
}

Json FloatValue(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);  // dumped as null
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    if (ec != std::errc()) return static_cast<double>(value);
    // Parsing the float's shortest text as a double gives the double that prints with the same
    // digits: 0.1f becomes "0.1", then the double 0.1.
    double shortest = 0;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

}  // namespace tovrik::json_fields
