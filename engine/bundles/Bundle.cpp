/*
 * Loads asset bundles, which are ZIP archives with a JSON manifest, and hands out their assets by
 * name and type. The loading functions all end in Read, which checks the size limits, then the
 * manifest, then reads each entry the assets name, and yields either a complete bundle or an error
 * text. Assets stay as raw bytes until asked for; text and decoded objects are then made once and
 * cached in the bundle. Decoders are registered per C++ type in a table shared by all bundles, and
 * the default limits are shared behind a mutex.
 */
#include "engine/bundles/Bundle.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <filesystem>
#include <system_error>

#include "engine/bundles/BundleCreateRequest.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Ties a C++ type, the key in the table, to the kind of asset it is made from and the function
// that makes it. LoadDecoded uses type to pick the asset before calling decode.
struct DecoderEntry {
    AssetType type;
    std::function<std::shared_ptr<void>(const BundleAsset&)> decode;
};

// Main thread only, like the loads that use them; limits are also read by workers.
std::map<std::type_index, DecoderEntry>& Decoders() {
    static std::map<std::type_index, DecoderEntry> decoders;
    return decoders;
}

std::mutex& LimitsMutex() {
    static std::mutex mutex;
    return mutex;
}
// Callers hold LimitsMutex() while they use the reference.
BundleLimits& CurrentLimits() {
    static BundleLimits limits;
    return limits;
}

std::string ZipErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown archive error";
}

// Closes the archive (and so its source) on every path out.
struct Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        // Discarding closes without writing anything back, and releases the source the archive
        // took over.
        if (zip) zip_discard(zip);
    }
};

// Reads one entry whole, refusing more or fewer bytes than the directory
// promised; libzip checks the CRC when the last byte is read.
bool ReadEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t size, std::vector<std::uint8_t>& out,
               std::string& error) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) {
        error = ZipErrorText(zip_get_error(zip));
        return false;
    }
    // The buffer is sized from the directory record, so the caller must have checked size against
    // the limits first.
    out.assign(static_cast<std::size_t>(size), 0);
    zip_uint64_t got = 0;
    bool ok = true;
    // One zip_fread may return less than asked, so reading goes on until the entry is full, fails,
    // or ends early with 0.
    while (got < size) {
        const zip_int64_t n = zip_fread(file, out.data() + got, size - got);
        if (n < 0) {
            error = ZipErrorText(zip_file_get_error(file));
            ok = false;
            break;
        }
        if (n == 0) break;
        got += static_cast<zip_uint64_t>(n);
    }
    if (ok && got != size) {
        error = "entry is shorter than its directory record";
        ok = false;
    }
    if (ok) {
        // One more byte is asked for even when size is 0. A result of 0 shows that the entry
        // really ends here, and reaching the end is also where a checksum error can surface.
        std::uint8_t extra;
        const zip_int64_t n = zip_fread(file, &extra, 1);
        if (n < 0) {
            error = ZipErrorText(zip_file_get_error(file));
            ok = false;
        } else if (n > 0) {
            error = "entry is longer than its directory record";
            ok = false;
        }
    }
    zip_fclose(file);
    return ok;
}

// Accepts an array of exactly count finite numbers. On failure out may be partly written, so
// callers use it only after true.
bool ReadNumbers(const nlohmann::json& value, std::size_t count, float* out) {
    if (!value.is_array() || value.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
        // Checked after the conversion, because a number that is finite in the manifest, such as
        // 1e300, may not fit a float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

Bundle::Bundle(std::string name, std::vector<BundleAsset> assets) : name_(std::move(name)), assets_(std::move(assets)) {}

BundleLimits Bundle::Limits() {
    // The limits are returned as a copy, so a load keeps one consistent set even if SetLimits runs
    // meanwhile.
    std::lock_guard lock(LimitsMutex());
    return CurrentLimits();
}

void Bundle::SetLimits(const BundleLimits& limits) {
    std::lock_guard lock(LimitsMutex());
    CurrentLimits() = limits;
}

// Validates from cheap to costly: archive size, directory, declared sizes, manifest, then the
// entries themselves. One bad asset refuses the whole bundle, except for an unknown type, which is
// skipped. The limits come in as a parameter, so the function does not touch the shared ones.
Bundle::LoadResult Bundle::Read(std::span<const std::uint8_t> bytes, std::string name, const BundleLimits& limits) {
    LoadResult result;
    // Uses name by reference, so name must stay intact until the last possible failure; it is
    // moved only when the bundle is made.
    auto fail = [&](std::string why) {
        result.bundle.reset();
        result.error = "Bundle \"" + name + "\" refused: " + why;
        return result;
    };
    if (bytes.size() > limits.maxArchiveBytes)
        return fail("archive of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxArchiveBytes));
    if (bytes.empty()) return fail("not a ZIP archive (empty)");

    zip_error_t error;
    zip_error_init(&error);
    // The 0 means that libzip does not free the buffer: it reads the caller's bytes in place, and
    // they must outlive the archive, which closes before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        return fail(text);
    }
    Archive archive;
    archive.zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.zip) {
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        zip_source_free(source);
        std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        return fail("not a valid ZIP archive (" + text + ")");
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    if (count < 0) return fail("the archive directory cannot be read");
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        return fail(std::to_string(count) + " entries exceed the limit of " + std::to_string(limits.maxEntries));

    // Declared sizes are summed for every entry, listed in the manifest or not, before anything is
    // inflated. ReadEntry later holds each entry to the size kept here, so the limits also bound
    // what is really unpacked.
    std::vector<zip_uint64_t> sizes(static_cast<std::size_t>(count), 0);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail("entry " + std::to_string(i) + " cannot be read");
        sizes[static_cast<std::size_t>(i)] = st.size;
        total += st.size;
        // With a limit of 100 bytes per entry and 150 in total, entries of 80 and 90 each pass
        // this test, but their sum of 170 fails the next one.
        if (st.size > limits.maxEntryBytes)
            return fail(std::string("the entry \"") + (st.valid & ZIP_STAT_NAME ? st.name : "?") +
                        "\" inflates to " + std::to_string(st.size) + " bytes, over the limit of " +
                        std::to_string(limits.maxEntryBytes));
        if (total > limits.maxUncompressedBytes)
            return fail("uncompressed size exceeds the limit of " + std::to_string(limits.maxUncompressedBytes) +
                        " bytes");
    }

    const zip_int64_t manifestIndex = zip_name_locate(archive.zip, std::string(kManifestName).c_str(), 0);
    if (manifestIndex < 0) return fail("no " + std::string(kManifestName));
    const zip_uint64_t manifestSize = sizes[static_cast<std::size_t>(manifestIndex)];
    if (manifestSize > limits.maxManifestBytes) return fail("manifest exceeds the size limit");
    std::vector<std::uint8_t> manifestBytes;
    std::string entryError;
    if (!ReadEntry(archive.zip, static_cast<zip_uint64_t>(manifestIndex), manifestSize, manifestBytes, entryError))
        return fail("manifest cannot be read (" + entryError + ")");

    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    nlohmann::json manifest = nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, false);
    if (manifest.is_discarded()) return fail("manifest is not valid JSON");
    if (!manifest.is_object() || !manifest.contains("assets") || !manifest["assets"].is_array())
        return fail("manifest has no \"assets\" list");

    std::vector<BundleAsset> assets;
    // Keyed by archive index, so assets that name the same entry share one buffer, for example
    // several sprites cut from one image.
    std::map<zip_uint64_t, std::shared_ptr<const std::vector<std::uint8_t>>> entries;  // one read per entry
    std::set<std::pair<std::string, AssetType>> seen;
    for (const auto& item : manifest["assets"]) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("type") ||
            !item["type"].is_string())
            return fail("manifest asset without a \"name\" or \"type\" text");
        BundleAsset asset;
        asset.name = item["name"].get<std::string>();
        if (asset.name.empty()) return fail("manifest asset with an empty name");
        const std::string typeName = item["type"].get<std::string>();
        const auto type = ParseAssetType(typeName);
        if (!type) {
            // A newer kind of asset: the rest of the bundle stays usable.
            Log::Warning("Bundle \"" + name + "\": asset \"" + asset.name + "\" has unknown type \"" + typeName +
                         "\" and is skipped");
            continue;
        }
        asset.type = *type;
        // The pair must be unique, not the name alone: a text and a sprite may share a name.
        // Lookups by name and type therefore have one answer.
        if (!seen.emplace(asset.name, asset.type).second)
            return fail("asset \"" + asset.name + "\" of type " + typeName + " is listed twice");
        if (item.contains("file") && !item["file"].is_string())
            return fail("asset \"" + asset.name + "\" has a \"file\" that is not a text");
        // Without a "file" the asset's name doubles as its entry name.
        asset.entry = item.contains("file") ? item["file"].get<std::string>() : asset.name;

        // Each sprite field is optional and keeps its default when absent, but a field that is
        // present must be well formed.
        if (asset.type == AssetType::Sprite) {
            if (item.contains("rect")) {
                float r[4];
                if (!ReadNumbers(item["rect"], 4, r) || r[2] <= 0 || r[3] <= 0)
                    return fail("sprite \"" + asset.name + "\" needs \"rect\" as [x, y, width, height] with a positive size");
                asset.sprite.rect = Rect(r[0], r[1], r[2], r[3]);
            }
            if (item.contains("pivot")) {
                float p[2];
                if (!ReadNumbers(item["pivot"], 2, p))
                    return fail("sprite \"" + asset.name + "\" needs \"pivot\" as [x, y]");
                asset.sprite.pivot = Vector2(p[0], p[1]);
            }
            if (item.contains("pixelsPerUnit")) {
                float ppu[1];
                // The single number is wrapped in an array so that ReadNumbers applies the same
                // finite check as for the other fields.
                if (!item["pixelsPerUnit"].is_number() ||
                    !ReadNumbers(nlohmann::json::array({item["pixelsPerUnit"]}), 1, ppu) || ppu[0] <= 0)
                    return fail("sprite \"" + asset.name + "\" needs a positive \"pixelsPerUnit\"");
                asset.sprite.pixelsPerUnit = ppu[0];
            }
        }

        const zip_int64_t index = zip_name_locate(archive.zip, asset.entry.c_str(), 0);
        // The manifest itself and directory entries, whose names end in a slash, do not count as
        // assets.
        if (index < 0 || static_cast<zip_uint64_t>(index) == static_cast<zip_uint64_t>(manifestIndex) ||
            asset.entry.ends_with('/'))
            return fail("asset \"" + asset.name + "\" names entry \"" + asset.entry + "\", which the archive lacks");
        auto& bytesOfEntry = entries[static_cast<zip_uint64_t>(index)];
        // The slot is null the first time an entry is named; later assets find it filled and skip
        // the read.
        if (!bytesOfEntry) {
            auto data = std::make_shared<std::vector<std::uint8_t>>();
            if (!ReadEntry(archive.zip, static_cast<zip_uint64_t>(index), sizes[static_cast<std::size_t>(index)], *data,
                           entryError))
                return fail("entry \"" + asset.entry + "\" is damaged (" + entryError + ")");
            bytesOfEntry = std::move(data);
        }
        asset.bytes = bytesOfEntry;
        assets.push_back(std::move(asset));
    }
    // Reached only when every asset passed, so a caller never sees a half-filled bundle.
    result.bundle = std::make_shared<Bundle>(std::move(name), std::move(assets));
    return result;
}

Bundle::LoadResult Bundle::ReadFile(const std::string& path, const BundleLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {nullptr, "Bundle \"" + path + "\" refused: the file cannot be read (" + ec.message() + ")"};
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.maxArchiveBytes)
        return {nullptr, "Bundle \"" + path + "\" refused: archive of " + std::to_string(size) +
                             " bytes exceeds the limit of " + std::to_string(limits.maxArchiveBytes)};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Exactly size bytes are required, so a file that shrank since it was measured is refused. An
    // empty file passes here and is refused by Read.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return {nullptr, "Bundle \"" + path + "\" refused: the file cannot be read"};
    return Read(bytes, path, limits);
}

std::shared_ptr<Bundle> Bundle::LoadFromFile(const std::string& path) {
    // Failures are logged here, while ReadFile and Read only return the text, which lets the
    // asynchronous loads hand it on.
    LoadResult r = ReadFile(path, Limits());
    if (!r.bundle) Log::Error(r.error);
    return r.bundle;
}

std::shared_ptr<Bundle> Bundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name) {
    LoadResult r = Read(bytes, std::move(name), Limits());
    if (!r.bundle) Log::Error(r.error);
    return r.bundle;
}

std::vector<std::string> Bundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& a : assets_)
        if (std::find(names.begin(), names.end(), a.name) == names.end()) names.push_back(a.name);
    return names;
}

bool Bundle::Contains(std::string_view name) const {
    return std::any_of(assets_.begin(), assets_.end(), [&](const BundleAsset& a) { return a.name == name; });
}

// The pointer refers into the bundle's own list, so it is valid only until Unload or the bundle's
// end.
const BundleAsset* Bundle::GetAsset(std::string_view name, AssetType type) const {
    for (const auto& a : assets_)
        if (a.type == type && a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<const TextAsset> Bundle::LoadTextAsset(std::string_view name) {
    // One cache by name serves both text and raw bytes. On a miss a Text asset is preferred, and a
    // Bytes asset of that name is used only when there is none.
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    const BundleAsset* asset = GetAsset(name, AssetType::Text);
    if (!asset) asset = GetAsset(name, AssetType::Bytes);
    if (!asset) return nullptr;
    // The bytes are copied into the string, so the text does not depend on the bundle staying
    // loaded.
    auto text = std::make_shared<const TextAsset>(
        asset->name, std::string(reinterpret_cast<const char*>(asset->bytes->data()), asset->bytes->size()));
    texts_.emplace(asset->name, text);
    return text;
}

// The cache key holds both name and C++ type, so one asset can be decoded into different types
// side by side. Null means no decoder, no matching asset, or a failed decode, and only the last is
// logged.
std::shared_ptr<void> Bundle::LoadDecoded(std::type_index key, std::string_view name) {
    auto cacheKey = std::make_pair(std::string(name), key);
    // Looked up before the decoder, so an object already made is still found after its decoder was
    // unregistered.
    if (auto it = decoded_.find(cacheKey); it != decoded_.end()) return it->second;
    const auto& decoders = Decoders();
    auto d = decoders.find(key);
    if (d == decoders.end()) return nullptr;
    const BundleAsset* asset = GetAsset(name, d->second.type);
    if (!asset) return nullptr;
    std::shared_ptr<void> object = d->second.decode(*asset);
    // A failure is not cached, so the next request decodes and logs again.
    if (!object) {
        Log::Error("Bundle \"" + name_ + "\": " + AssetTypeName(asset->type) + " asset \"" + asset->name +
                   "\" could not be decoded");
        return nullptr;
    }
    decoded_.emplace(std::move(cacheKey), object);
    return object;
}

// Drops the bundle's own references; objects that callers still hold live on through their shared
// pointers. Later lookups find nothing, as the asset list and both caches are empty.
void Bundle::Unload() {
    assets_.clear();
    decoded_.clear();
    texts_.clear();
    unloaded_ = true;
}

void Bundle::RegisterErased(std::type_index key, AssetType type, ErasedDecoder decoder) {
    // Registering a type again replaces its decoder, but objects that bundles have already cached
    // stay as they are.
    Decoders()[key] = DecoderEntry{type, std::move(decoder)};
}

void Bundle::UnregisterErased(std::type_index key) { Decoders().erase(key); }

std::shared_ptr<BundleCreateRequest> Bundle::LoadFromFileAsync(std::string path) {
    // Copied before the worker starts, so a later SetLimits does not affect this load.
    auto limits = Limits();
    return BundleCreateRequest::Start(std::async(std::launch::async, [path = std::move(path), limits] {
        return ReadFile(path, limits);
    }));
}

std::shared_ptr<BundleCreateRequest> Bundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes, std::string name) {
    auto limits = Limits();
    return BundleCreateRequest::Start(
        std::async(std::launch::async, [bytes = std::move(bytes), name = std::move(name), limits]() mutable {
            return Read(bytes, std::move(name), limits);
        }));
}

}  // namespace engine
