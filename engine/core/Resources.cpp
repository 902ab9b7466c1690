/*
 * Turns an asset type and an extensionless path into a loaded asset. A load makes sure the
 * built-in text loader exists, looks in the cache, then tries the type's extensions under the root
 * and runs the loader on the first file found. All calls share one process-wide state without
 * locking, so they must not overlap across threads. Changing the root or a loader drops the cached
 * assets it could affect.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const fs::path&)> load;
};
struct ResourceState {
    fs::path root = TOVRIK_RESOURCES_DIR;
    std::map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one path can hold assets of several types, and the cast back
    // from void matches the type that was loaded.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    bool builtinsRegistered = false;
};
ResourceState& R() {
    // Built on first use, so loaders can be registered while other static objects are still being
    // initialised.
    static ResourceState s;
    return s;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void RegisterBuiltins() {
    ResourceState& s = R();
    if (s.builtinsRegistered) return;
    // Stays set until ResetLoaders, so later calls don't overwrite a text loader that replaced the
    // built-in one.
    s.builtinsRegistered = true;
    s.loaders[typeid(TextAsset)] = {
        {".txt", ".xml", ".csv", ".json", ".bytes", ".html", ".md", ""},
        [](const fs::path& f) -> std::shared_ptr<void> {
            auto data = ReadFile(f);
            if (!data) return nullptr;
            return std::make_shared<TextAsset>(f.stem().string(), std::move(*data));
        }};
}

// Resource paths are relative and never climb out of the root.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Runs once more when start equals the size, to see the segment after a final slash. Only
    // whole segments count: "a/../b" is refused, "a..b" passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

std::string TextAsset::text() const {
    if (data_.size() >= 3 && static_cast<unsigned char>(data_[0]) == 0xEF &&
        static_cast<unsigned char>(data_[1]) == 0xBB && static_cast<unsigned char>(data_[2]) == 0xBF)
        return data_.substr(3);
    return data_;
}

void Resources::SetRoot(const fs::path& root) {
    R().root = root;
    // Cache keys don't include the root, so old entries would otherwise answer for the new one.
    R().cache.clear();
}

const fs::path& Resources::Root() { return R().root; }

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader) {
    // Must come first, or a later built-in registration would replace a custom TextAsset loader.
    RegisterBuiltins();
    R().loaders[type] = {std::move(extensions), std::move(loader)};
    for (auto it = R().cache.begin(); it != R().cache.end();)
        it = it->first.first == type ? R().cache.erase(it) : std::next(it);
}

std::optional<fs::path> Resources::ResolveErased(std::type_index type, std::string_view path) {
    RegisterBuiltins();
    auto it = R().loaders.find(type);
    if (it == R().loaders.end() || !SafePath(path)) return std::nullopt;
    fs::path base = R().root / fs::path(std::string(path));
    // List order is precedence: with both a.txt and a.json present, the built-in text loader
    // resolves "a" to a.txt.
    for (const std::string& ext : it->second.extensions) {
        fs::path candidate = base;
        // Appends rather than replaces, so a dotted name survives: "v1.2" becomes "v1.2.txt".
        if (!ext.empty()) candidate += ext;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    RegisterBuiltins();
    auto key = std::make_pair(type, std::string(path));
    if (auto c = R().cache.find(key); c != R().cache.end()) return c->second;
    auto file = ResolveErased(type, path);
    if (!file) return nullptr;
    std::shared_ptr<void> asset;
    try {
        asset = R().loaders[type].load(*file);
    } catch (const std::exception& e) {
        Log::Error("Resource '" + std::string(path) + "' could not be loaded: " + e.what());
        return nullptr;
    }
    // Failures are not cached, so a file that appears later can still be loaded.
    if (asset) R().cache[key] = asset;
    return asset;
}

std::vector<std::string> Resources::ListAssets(std::type_index type, std::string_view folder) {
    RegisterBuiltins();
    std::vector<std::string> out;
    auto it = R().loaders.find(type);
    if (it == R().loaders.end() || (!folder.empty() && !SafePath(folder))) return out;
    fs::path dir = R().root / fs::path(std::string(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string ext = f.extension().string();
        auto& exts = it->second.extensions;
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        std::string rel = std::string(folder);
        if (!rel.empty() && rel.back() != '/') rel += '/';
        rel += f.stem().string();
        // Files that differ only in extension give one entry; loading it then picks the file by
        // extension precedence.
        if (std::find(out.begin(), out.end(), rel) == out.end()) out.push_back(rel);
    }
    return out;
}

// Releases only the cache's references. Assets still held elsewhere live on, and the next load
// makes a separate instance.
void Resources::UnloadUnusedAssets() { R().cache.clear(); }

void Resources::ResetLoaders() {
    R().loaders.clear();
    R().cache.clear();
    R().builtinsRegistered = false;
    RegisterBuiltins();
}

}  // namespace engine
