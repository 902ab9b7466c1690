/*
 * Maps resource paths to builders and runs them inside a World construction bracket, so that a new
 * tree is woken after it is complete.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// A function-local static is created on first use, so other static initializers can register
// early.
std::map<std::string, Templates::Builder>& Registry() {
    static std::map<std::string, Templates::Builder> registry;
    return registry;
}
}  // namespace

// A second registration under the same path replaces the first.
void Templates::Register(const std::string& path, Builder builder) { Registry()[path] = std::move(builder); }

bool Templates::Has(const std::string& path) { return Registry().count(path) > 0; }

GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Log::Error("Template not found: " + path);
        return nullptr;
    }
    Builder builder = it->second;  // a builder may register templates
    World& w = World::Get();
    w.BeginConstruction();
    GameObject* go = nullptr;
    try {
        go = builder(parent);
    } catch (const std::exception& e) {
        Log::Exception("Template '" + path + "' failed to build: " + e.what());
    }
    // Reached after a caught exception too, which keeps the construction depth balanced.
    w.EndConstruction();
    return go;
}

std::vector<std::string> Templates::Paths() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

void Templates::Clear() { Registry().clear(); }

}  // namespace engine
