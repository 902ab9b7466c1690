#pragma once
// Built-in content by resource path, the extension left off ("Songs/Main/list" is
// resources/Songs/Main/list.txt). Each asset type has a loader; loads are cached.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Text or bytes of a file.
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string data) : Object(std::move(name)), data_(std::move(data)) {}
    // The text, with a leading byte-order mark left off.
    std::string text() const;
    const std::string& bytes() const { return data_; }

private:
    std::string data_;
};

class Resources {
public:
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // A loader for T reads files with one of these extensions (".png"); "" matches a file
    // without one. Registering again replaces it.
    template <typename T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        RegisterErased(typeid(T), std::move(extensions),
                       [loader = std::move(loader)](const std::filesystem::path& f) -> std::shared_ptr<void> {
                           return loader(f);
                       });
    }

    // Null when missing or unreadable (no error: callers decide).
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    // Every asset of type T directly in the folder, by file name order.
    template <typename T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : ListAssets(typeid(T), folder))
            if (auto a = Load<T>(p)) out.push_back(std::move(a));
        return out;
    }
    // The file a path resolves to for T, if any.
    template <typename T>
    static std::optional<std::filesystem::path> Resolve(std::string_view path) {
        return ResolveErased(typeid(T), path);
    }

    static void UnloadUnusedAssets();  // drops the cache
    static void ResetLoaders();       // back to the built-in loaders (tests)

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static std::optional<std::filesystem::path> ResolveErased(std::type_index type, std::string_view path);
    static std::vector<std::string> ListAssets(std::type_index type, std::string_view folder);
};

}  // namespace engine
