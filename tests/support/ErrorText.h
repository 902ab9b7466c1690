#pragma once
// The message of what a call throws, for tests that check a refusal's wording.
#include <exception>
#include <string>

namespace tovrik::test {

template <typename F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace tovrik::test
