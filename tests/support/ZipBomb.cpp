/*
 * Builds a two-entry archive whose second entry is produced by a callback instead of a buffer.
 * libzip asks for that data in pieces as the archive is closed inside WriteZip, so the zeros are
 * never in memory together. A Zeros on the heap keeps count and belongs to the libzip source until
 * the free command deletes it.
 */
#include "tests/support/ZipBomb.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/support/ZipArchive.h"

namespace tovrik::test {
namespace {

struct Zeros {
    zip_uint64_t size = 0;
    zip_uint64_t given = 0;
};

// A libzip source that reads as `size` zero bytes.
zip_int64_t ReadZeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* zeros = static_cast<Zeros*>(state);
    switch (command) {
        // Starts the count again, so a source opened twice gives its full size both times.
        case ZIP_SOURCE_OPEN: zeros->given = 0; return 0;
        case ZIP_SOURCE_READ: {
            // Size 10 read 4 at a time gives 4, 4, 2 and then 0, which tells libzip the data has
            // ended.
            const zip_uint64_t n = std::min(length, zeros->size - zeros->given);
            std::memset(data, 0, n);
            zeros->given += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zeros->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: {
            auto* codes = static_cast<int*>(data);
            codes[0] = codes[1] = 0;
            return 2 * sizeof(int);
        }
        case ZIP_SOURCE_FREE: delete zeros; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
    }
}

}  // namespace

std::string ZipBomb(const std::string& manifest, const std::string& entry, std::uint64_t zeros) {
    return WriteZip([&](zip_t* zip) {
        // The final 0 leaves the buffer with the caller; `manifest` outlives the WriteZip call
        // that reads it.
        zip_source_t* list = zip_source_buffer(zip, manifest.data(), manifest.size(), 0);
        if (zip_file_add(zip, "manifest.json", list, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip_file_add failed");
        zip_source_t* big = zip_source_function(zip, ReadZeros, new Zeros{zeros, 0});
        const zip_int64_t index = zip_file_add(zip, entry.c_str(), big, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    });
}

}  // namespace tovrik::test
