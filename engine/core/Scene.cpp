/*
 * Keeps the registered scene builders, the loaded scenes and a queue of load and unload requests.
 * Load calls only append to the queue; ProcessLoads works through it in order and Activate builds
 * each scene, after a Single load has removed the loaded ones. The builder runs between World's
 * begin and end of construction, and events follow once the scene is marked loaded. Objects kept
 * across loads live in a separate scene outside the loaded list, so a Single load leaves them
 * alone. Scenes are handed out as raw pointers, valid only until the scene is unloaded.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Event<Scene&, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene&> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

namespace {
struct Registered {
    std::string name;
    SceneManager::Builder builder;
};
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for LoadScene
    int requestFrame;
    bool unload = false;
};
struct SceneState {
    std::vector<Registered> registered;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> keep;  // objects kept across loads
    std::unique_ptr<Scene> initial;
    Scene* active = nullptr;
    std::vector<PendingLoad> pending;
};
SceneState& St() {
    static SceneState s;
    return s;
}

// The scene before any load: objects made at start-up live there until the first load.
void EnsureInitial() {
    SceneState& s = St();
    if (!s.active && s.loaded.empty()) {
        s.loaded.push_back(std::make_unique<Scene>("", -1));
        s.active = s.loaded.back().get();
    }
}

void UnloadNow(Scene* scene) {
    SceneState& s = St();
    // Destroy roots one by one; OnDestroy may add objects, so loop until empty.
    for (int guard = 0; !scene->GetRootGameObjects().empty() && guard < 100000; ++guard) {
        auto roots = scene->GetRootGameObjects();
        Object::DestroyImmediate(roots.back());
    }
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& p) { return p.get() == scene; });
    if (it == s.loaded.end()) return;
    // Taking ownership before erasing keeps the scene alive for sceneUnloaded listeners, who no
    // longer find it in the loaded list.
    std::unique_ptr<Scene> owned = std::move(*it);
    s.loaded.erase(it);
    if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
    // The unnamed start-up scene goes without an event.
    if (!owned->name().empty()) SceneManager::sceneUnloaded.Invoke(*owned);
}

void Activate(const PendingLoad& load) {
    SceneState& s = St();
    auto reg = std::find_if(s.registered.begin(), s.registered.end(), [&](auto& r) { return r.name == load.name; });
    if (reg == s.registered.end()) return;
    int index = static_cast<int>(reg - s.registered.begin());
    // A copy, because the running builder may register scenes and so move or replace the stored
    // entry.
    SceneManager::Builder builder = reg->builder;
    if (load.mode == LoadSceneMode::Single) {
        // Pointers are collected first because UnloadNow erases from the list being walked.
        std::vector<Scene*> old;
        for (auto& sc : s.loaded) old.push_back(sc.get());
        for (Scene* sc : old) UnloadNow(sc);
    }
    s.loaded.push_back(std::make_unique<Scene>(load.name, index));
    Scene* scene = s.loaded.back().get();
    // Normally null after a Single load, since the old scenes are already gone; listeners then get
    // null rather than a dangling pointer.
    Scene* previous = s.active;
    if (load.mode == LoadSceneMode::Single || !s.active) s.active = scene;

    World& w = World::Get();
    w.SetSceneUnderConstruction(scene);
    w.BeginConstruction();
    try {
        builder(*scene);
    } catch (const std::exception& e) {
        // A failed builder doesn't undo the load: the scene stays with whatever was built, and the
        // events and completion below still happen.
        Log::Exception("Building scene '" + load.name + "' failed: " + e.what());
    }
    w.SetSceneUnderConstruction(nullptr);
    w.EndConstruction();
    scene->setLoaded(true);
    Time::MarkLevelLoaded();
    if (previous != s.active) SceneManager::activeSceneChanged.Invoke(previous, s.active);
    SceneManager::sceneLoaded.Invoke(*scene, load.mode);
    // Last, so whoever waits on the operation finds the scene loaded and its events delivered.
    if (load.op) load.op->Complete();
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Left-over objects go without callbacks only at shutdown.
    while (!roots_.empty()) roots_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    auto& reg = St().registered;
    for (auto& r : reg)
        if (r.name == name) {
            // Replacing in place keeps the build index, which is the position in this list.
            r.builder = std::move(builder);
            return;
        }
    reg.push_back({name, std::move(builder)});
}

bool SceneManager::Has(const std::string& name) { return BuildIndexOf(name) >= 0; }

int SceneManager::BuildIndexOf(const std::string& name) {
    auto& reg = St().registered;
    for (size_t i = 0; i < reg.size(); ++i)
        if (reg[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) {
    auto& reg = St().registered;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(reg.size())) return {};
    return reg[buildIndex].name;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(St().registered.size()); }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // Without an operation there is no frame wait: the request is taken up as soon as ProcessLoads
    // reaches it.
    St().pending.push_back({name, mode, nullptr, Time::frameCount()});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    St().pending.push_back({name, mode, op, Time::frameCount()});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    if (!GetSceneByName(name)) {
        Log::Error("Scene '" + name + "' can't be unloaded: it is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    St().pending.push_back({name, LoadSceneMode::Additive, op, Time::frameCount(), true});
    return op;
}

void SceneManager::ProcessLoads() {
    SceneState& s = St();
    const int frame = Time::frameCount();
    // In request order; a load held back blocks the ones behind it.
    while (!s.pending.empty()) {
        PendingLoad& p = s.pending.front();
        if (p.unload) {
            // Copied before erasing, because p refers into the vector and callbacks may append to
            // it.
            PendingLoad load = p;
            s.pending.erase(s.pending.begin());
            // Looked up again, since an earlier request in the queue may already have removed the
            // scene; the operation completes either way.
            if (Scene* sc = GetSceneByName(load.name)) UnloadNow(sc);
            load.op->Complete();
            continue;
        }
        if (p.op) {
            if (p.op->progress() < 0.9f) p.op->SetProgress(0.9f);
            // An asynchronous load requested in frame 10 activates in frame 11 at the earliest.
            // Until allowSceneActivation is set it waits at 0.9, and even plain loads behind it
            // wait too.
            if (frame <= p.requestFrame || !p.op->allowSceneActivation) break;
        }
        PendingLoad load = p;
        s.pending.erase(s.pending.begin());
        Activate(load);
    }
}

Scene* SceneManager::GetActiveScene() {
    // Creates the unnamed start-up scene when nothing is loaded, so objects made before the first
    // load have a home.
    EnsureInitial();
    return St().active;
}

// Accepts only a scene in the loaded list; null or the kept-objects scene returns false. Choosing
// the already active scene succeeds without an event.
bool SceneManager::SetActiveScene(Scene* scene) {
    for (auto& sc : St().loaded)
        if (sc.get() == scene) {
            Scene* prev = St().active;
            St().active = scene;
            if (prev != scene) activeSceneChanged.Invoke(prev, scene);
            return true;
        }
    return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : St().loaded)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    EnsureInitial();
    return static_cast<int>(St().loaded.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    EnsureInitial();
    auto& l = St().loaded;
    return index >= 0 && index < static_cast<int>(l.size()) ? l[index].get() : nullptr;
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    auto& k = St().keep;
    if (!k) {
        // Made on first demand and never added to the loaded list, so scene counts and name
        // lookups don't include it.
        k = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        k->setLoaded(true);
    }
    return k.get();
}

void SceneManager::Reset() {
    SceneState& s = St();
    // Dropped requests never complete their operations. Registered builders survive a reset;
    // ClearRegistrations removes those.
    s.pending.clear();
    std::vector<Scene*> all;
    for (auto& sc : s.loaded) all.push_back(sc.get());
    for (Scene* sc : all) UnloadNow(sc);
    // The kept scene is emptied but not deleted, so pointers to it stay valid.
    if (s.keep)
        for (int guard = 0; !s.keep->GetRootGameObjects().empty() && guard < 100000; ++guard)
            Object::DestroyImmediate(s.keep->GetRootGameObjects().back());
    // Also removes a start-up scene that a callback may have recreated through GetActiveScene
    // during the unloading.
    s.loaded.clear();
    s.active = nullptr;
}

void SceneManager::ClearRegistrations() { St().registered.clear(); }

}  // namespace engine
