#pragma once
// A content bundle: a ZIP archive whose "manifest.json" names each asset, its
// type and the archive entry that holds it:
//
//   { "assets": [
//       { "name": "score", "type": "text", "file": "score.xml" },
//       { "name": "melody", "type": "audio", "file": "melody.ogg" },
//       { "name": "CoverFront", "type": "sprite", "file": "cover.png",
//         "rect": [0, 0, 256, 256], "pivot": [0.5, 0.5], "pixelsPerUnit": 100 } ] }
//
// "file" defaults to the asset's name. Every listed entry is read and checked
// when the bundle loads, so a damaged archive is refused whole, never half used.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleLimits.h"
#include "engine/core/Resources.h"  // TextAsset

namespace engine {

class BundleCreateRequest;

class Bundle {
public:
    static constexpr std::string_view kManifestName = "manifest.json";

    // None, with an error line in the log, when the bundle is refused. name
    // appears in log lines; a file's path is its name.
    static std::shared_ptr<Bundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<Bundle> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name = "memory");
    // Read on a worker thread; the result and its log line arrive at BundleCreateRequest::Poll.
    static std::shared_ptr<BundleCreateRequest> LoadFromFileAsync(std::string path);
    static std::shared_ptr<BundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                                     std::string name = "memory");

    // Applies to bundles loaded from now on.
    static BundleLimits Limits();
    static void SetLimits(const BundleLimits& limits);

    // Loading without logging: the bundle, or none and why.
    struct LoadResult {
        std::shared_ptr<Bundle> bundle;
        std::string error;
    };
    static LoadResult Read(std::span<const std::uint8_t> bytes, std::string name, const BundleLimits& limits);
    static LoadResult ReadFile(const std::string& path, const BundleLimits& limits);

    const std::string& name() const { return name_; }
    bool isUnloaded() const { return unloaded_; }
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const;

    // The asset of that name and type; none when missing, of another type, or unloaded.
    const BundleAsset* GetAsset(std::string_view name, AssetType type) const;
    // A "text" or "bytes" asset.
    std::shared_ptr<const TextAsset> LoadTextAsset(std::string_view name);

    // An asset converted by the decoder registered for T (the audio module
    // registers its clip, the render module its texture and sprite). None when
    // the name is missing, its type is not the decoder's, no decoder is
    // registered, or decoding fails. One object per asset: later calls return it.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadDecoded(std::type_index(typeid(T)), name));
    }

    // Drops the assets and every object decoded from them; the bundle then
    // gives none for every name. Objects still held elsewhere stay valid.
    void Unload();

    template <class T>
    using Decoder = std::function<std::shared_ptr<T>(const BundleAsset&)>;
    template <class T>
    static void RegisterDecoder(AssetType type, Decoder<T> decoder) {
        RegisterErased(std::type_index(typeid(T)), type,
                       [decoder = std::move(decoder)](const BundleAsset& asset) -> std::shared_ptr<void> {
                           return decoder(asset);
                       });
    }
    template <class T>
    static void UnregisterDecoder() {
        UnregisterErased(std::type_index(typeid(T)));
    }

    Bundle(std::string name, std::vector<BundleAsset> assets);

private:
    using ErasedDecoder = std::function<std::shared_ptr<void>(const BundleAsset&)>;
    static void RegisterErased(std::type_index key, AssetType type, ErasedDecoder decoder);
    static void UnregisterErased(std::type_index key);
    std::shared_ptr<void> LoadDecoded(std::type_index key, std::string_view name);

    std::string name_;
    std::vector<BundleAsset> assets_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> decoded_;
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> texts_;
    bool unloaded_ = false;
};

}  // namespace engine
