#pragma once
// Templates: object builders registered under a resource path ("Dialogs/Information Dialog").
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    // The builder makes the object under `parent` (null: the active scene's root) and returns it.
    using Builder = std::function<GameObject*(Transform* parent)>;

    static void Register(const std::string& path, Builder builder);
    static bool Has(const std::string& path);
    // Awake and OnEnable of the new objects run once the whole tree is built.
    // An unknown path logs an error and gives null.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    static std::vector<std::string> Paths();
    static void Clear();
};

}  // namespace engine
