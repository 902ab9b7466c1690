/*
 * Builds game objects, hangs them in the tree and tells World about changes. Create and CreateUI
 * run the private constructor, which adds the transform as first component, and then Adopt, which
 * hands ownership to the parent or to a scene's root list. Attach does the same for components
 * added later. Find goes through the scenes' roots by name or path and returns only objects that
 * are active in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name, bool ui) : Object(std::move(name)) {
    std::unique_ptr<Transform> t;
    if (ui) t = std::make_unique<RectTransform>();
    else t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    // Reads the stored name, since the parameter was moved into the base class and no longer holds
    // it.
    t->setName(this->name());
    // The transform does not go through Attach, so World gets no OnComponentAttached for it and
    // the flag is set by hand.
    t->awoken_ = true;
    components_.push_back(std::move(t));
}

// The transform was added first and so goes last, which lets it outlive the other components while
// they are destroyed. The loop fixes that order; a vector's own destructor promises none.
GameObject::~GameObject() {
    // Children first, then components in reverse order of adding.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), false)), parent);
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    return Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), true)), parent);
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Must be read before the flag flips, because World is given the old effective state. Under an
    // inactive parent it is false both before and after the change.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    World::Get().BumpHierarchy();
    World::Get().OnActivationChanged(this, was);
}

Scene* GameObject::scene() const { return scene_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner and name are set before World hears of the component, so it is complete by then.
    // The raw pointer stays valid after the move, which passes on ownership without moving the
    // component.
    c->gameObject_ = this;
    c->setName(name());
    components_.push_back(std::move(component));
    World::Get().OnComponentAttached(c);
}

GameObject* GameObject::Adopt(std::unique_ptr<GameObject> owned, Transform* parent) {
    GameObject* go = owned.get();
    // A parent transform that has no game object counts as no parent, and the new object becomes a
    // root.
    if (parent && parent->gameObject()) {
        GameObject* p = parent->gameObject();
        go->parent_ = p;
        go->scene_ = p->scene_;
        p->children_.push_back(std::move(owned));
    } else {
        Scene* scene = World::Get().SceneForNewRoots();
        go->scene_ = scene;
        scene->roots_.push_back(std::move(owned));
    }
    World::Get().BumpHierarchy();
    return go;
}

namespace {
// Depth first, with an object tested before its children. An inactive object cuts off its whole
// subtree, so a match needs no further check of its ancestors below the root.
GameObject* FindByName(const GameObject* go, std::string_view name) {
    if (!go->activeSelf()) return nullptr;
    if (go->name() == name) return const_cast<GameObject*>(go);
    for (const auto& c : go->children())
        if (GameObject* f = FindByName(c.get(), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    std::vector<Scene*> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    // Searched last, so an object in a loaded scene wins over one of the same name here.
    scenes.push_back(SceneManager::DontDestroyOnLoadScene());
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (Scene* s : scenes)
            for (GameObject* root : s->GetRootGameObjects())
                if (GameObject* f = FindByName(root, nameOrPath)) return f;
        return nullptr;
    }
    std::string_view path = nameOrPath;
    // The path holds at least one slash here, so front() has a character to read. "/Canvas/Panel"
    // becomes root "Canvas" and rest "Panel"; "/Canvas" leaves the rest empty and means the root
    // itself.
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects()) {
            // Roots may share a name, so a root that leads to nothing active does not end the
            // search.
            if (root->name() != rootName) continue;
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    return nullptr;
}

}  // namespace engine
