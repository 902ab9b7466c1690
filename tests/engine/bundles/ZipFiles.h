#pragma once
// Builds ZIP archives for the bundle tests with libzip (the same library the
// engine reads them with; the Python tool proves a foreign writer too).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testbundles {

struct Entry {
    std::string name;
    std::string data;
};

// The archive's bytes; compress = deflate, else stored.
std::vector<std::uint8_t> MakeZip(const std::vector<Entry>& entries, bool compress = true);

// A typical song bundle: text, bytes, audio, texture and two sprites sharing one image.
std::vector<Entry> SongEntries();

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testbundles
