// A content bundle: an archive given whole (it starts with "PK"), or any text as the
// manifest of an archive that holds a few entries to name.
#include <zlib.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/bundles/Bundle.h"
#include "fuzz/FuzzSupport.h"

using namespace tovrik;

namespace {

// ZIP numbers are stored low byte first, so 0x0304 is written as 04 03. Bits above the lowest 16
// are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Entry {
    std::string name;
    std::string data;
};

// A ZIP archive of stored (uncompressed) entries.
std::vector<uint8_t> Zip(const std::vector<Entry>& entries) {
    // The central directory grows beside the entries, since each of its records needs the offset
    // of an entry already placed in out. It is appended once the last entry is written.
    std::vector<uint8_t> out, central;
    for (const Entry& e : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // Must be read before the local header is pushed. The header takes 30 bytes, so after
        // "manifest.json" (13 bytes) with 10 bytes of data the second entry starts at 53.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const auto size = static_cast<uint32_t>(e.data.size());
        const auto nameLength = static_cast<uint32_t>(e.name.size());
        Put32(out, 0x04034b50);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0u}) Put16(out, v);  // version, flags, method, time, date
        Put32(out, crc);
        // Written twice, as compressed and uncompressed size, which are equal for a stored entry.
        Put32(out, size);
        Put32(out, size);
        Put16(out, nameLength);
        Put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        Put32(central, 0x02014b50);
        for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u}) Put16(central, v);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, size);
        Put16(central, nameLength);
        for (uint32_t v : {0u, 0u, 0u, 0u}) Put16(central, v);  // extra, comment, disk, internal attributes
        Put32(central, 0);                                      // external attributes
        Put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    // Taken before the directory is appended, while the size of out is still the position where
    // the directory begins.
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The count goes in twice: entries on this disk and entries in total, the same for an archive
    // in one piece.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    // The size test comes first, so that inputs of zero or one byte are not read past their end;
    // they become manifests.
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        archive.assign(data, data + size);
    } else {
        // The length 3 is given for the melody because its data starts with a zero byte, at which
        // a plain C string would end.
        archive = Zip({{"manifest.json", std::string(fuzz::Text(data, size))},
                       {"score.xml", "<score-partwise/>"},
                       {"melody.mid.bytes", std::string("\0\1\2", 3)},
                       {"art/a.png", "not a picture"}});
    }
    engine::Bundle::LoadResult result = engine::Bundle::Read(archive, "fuzz", engine::Bundle::Limits());
    // No bundle is an accepted answer to bad input. An exception is not, as nothing here catches
    // it and it would stop the run.
    if (!result.bundle) return 0;
    for (const std::string& name : result.bundle->GetAllAssetNames()) {
        // Each listed name must also be found by Contains; the text load after it is run for its
        // own sake and its result is dropped.
        if (!result.bundle->Contains(name)) fuzz::Fail("a listed asset is not in its bundle");
        result.bundle->LoadTextAsset(name);
    }
    return 0;
}
