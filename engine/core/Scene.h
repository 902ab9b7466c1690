#pragma once
// Scenes are C++ builders registered by name; the scene manager loads them, at once or
// asynchronously with activation held back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    void setLoaded(bool loaded) { loaded_ = loaded; }  // scene manager only

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class World;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Scenes get build indices in the order they are registered.
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static int BuildIndexOf(const std::string& name);  // -1 when unknown
    static std::string NameOf(int buildIndex);         // empty when unknown
    static int sceneCountInBuildSettings();

    // Takes effect at the end of this frame.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Progress reaches 0.9 after a frame and holds there while allowSceneActivation is false;
    // the scene activates at the end of a later frame. Null for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // Objects kept across loads live here.
    static Scene* DontDestroyOnLoadScene();

    static Event<Scene&, LoadSceneMode> sceneLoaded;
    static Event<Scene&> sceneUnloaded;
    static Event<Scene*, Scene*> activeSceneChanged;

    // Frame loop: activate loads whose time has come.
    static void ProcessLoads();
    static void Reset();                     // unload everything, keep registrations
    static void ClearRegistrations();
};

}  // namespace engine
