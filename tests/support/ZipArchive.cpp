/*
 * Lets libzip write an archive to a temporary file, reads its bytes back, and removes the file on
 * leaving, also when something throws.
 */
#include "tests/support/ZipArchive.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tovrik::test {

std::string WriteZip(const std::function<void(zip_t*)>& fill) {
    char path[] = "/tmp/tovrik-zip-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    struct Removed {
        const char* path;
        ~Removed() { std::remove(path); }
    } removed{path};
    int error = 0;
    // mkstemp has already made the file, so it is opened to be overwritten.
    zip_t* zip = zip_open(path, ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open failed");
    try {
        fill(zip);
    } catch (...) {
        zip_discard(zip);
        throw;
    }
    // libzip writes the entries out here, so the read has to come after.
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tovrik::test
