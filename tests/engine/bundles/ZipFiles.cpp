/*
 * Builds ZIP archives in memory from name and data pairs, and moves whole files between disk and
 * byte vectors. SongEntries supplies a ready set of entries that a caller can alter before MakeZip
 * packs it, and WriteFileBytes can then put the result on disk. No state is kept between calls.
 */
#include "tests/engine/bundles/ZipFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/ZipArchive.h"

namespace testbundles {

std::vector<std::uint8_t> MakeZip(const std::vector<Entry>& entries, bool compress) {
    const std::string bytes = tovrik::test::WriteZip([&](zip_t* zip) {
        for (const auto& e : entries) {
            // The final 0 leaves the buffer with the entry: libzip neither copies nor frees it, so
            // the entries must stay unchanged until the archive is written.
            zip_source_t* source = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
            // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
            const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) throw std::runtime_error("zip_file_add failed");
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
    });
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<Entry> SongEntries() {
    // The MIDI header is given its length of 8 because it holds NUL bytes; built from the bare
    // literal it would end after "MThd".
    return {
        {"manifest.json", R"({"assets":[
            {"name":"score","type":"text","file":"score.xml"},
            {"name":"melody.mid.bytes","type":"bytes"},
            {"name":"melody","type":"audio","file":"audio/melody.ogg"},
            {"name":"illustration","type":"texture","file":"art.png"},
            {"name":"CoverFront","type":"sprite","file":"covers.png","rect":[0,0,128,64],"pivot":[0.5,0]},
            {"name":"CoverBack","type":"sprite","file":"covers.png","rect":[0,64,128,64]}
        ]})"},
        {"score.xml", "\xEF\xBB\xBF<score-partwise>\xC3\xA9</score-partwise>"},
        {"melody.mid.bytes", std::string("MThd\0\0\0\x06", 8)},
        {"audio/melody.ogg", "OggS-pretend-audio"},
        {"art.png", "\x89PNG-pretend-art"},
        {"covers.png", "\x89PNG-pretend-covers"},
        {"unlisted.txt", "not in the manifest"},
    };
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, just like an empty file.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testbundles
