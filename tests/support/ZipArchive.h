#pragma once
// ZIP archives for tests, written with libzip (the library the engine reads them with) through
// a temporary file.
#include <functional>
#include <string>

#include <zip.h>

namespace tovrik::test {

// An archive whose entries `fill` adds to it; its bytes. Throws when libzip fails.
std::string WriteZip(const std::function<void(zip_t*)>& fill);

}  // namespace tovrik::test
