#pragma once
// A test that needs a tool or font this machine lacks skips on a developer's machine but fails
// in CI (CI set in the environment), where tools/install-deps.sh must have installed it.
#include <cstdlib>

#include <gtest/gtest.h>

namespace tovrik::test {
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string_view(ci) != "0" && std::string_view(ci) != "false";
}
}  // namespace tovrik::test

#define TOVRIK_SKIP_MISSING(what)                                                  \
    do {                                                                          \
        if (::tovrik::test::InCi()) GTEST_FAIL() << "missing in CI: " << (what);  \
        GTEST_SKIP() << (what);                                                   \
    } while (0)
