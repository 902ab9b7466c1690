/*
 * Ties game objects together by ownership: each one owns its components and children through
 * unique_ptr, while transform, parent and scene are plain pointers that own nothing. Outside code
 * makes objects through the two factories, as the constructor is private. The lookup templates
 * test components with dynamic_cast, so T may be a base class as well as the exact type.
 * Component's own lookups are defined at the end because they need the complete GameObject.
 */
#pragma once
// Game objects: a name, an active flag, a place in a tree of objects, and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;
class RectTransform;

class GameObject final : public Object {
public:
    // The object is owned by its parent, or by the active scene when it has none.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Same, with a RectTransform (user-interface objects).
    static GameObject* CreateUI(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    // Set in the constructor to the first component, so it can be used as soon as Create returns.
    Transform* transform() const { return transform_; }
    // Null when the object has a plain Transform, as those made by Create do.
    RectTransform* rectTransform() const;

    bool activeSelf() const { return activeSelf_; }
    // True when this object and every ancestor have their own flag set; the walk costs one step
    // per level.
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Scene* scene() const;
    int layer = 0;
    std::string tag = "Untagged";

    // The arguments go to T's constructor, which runs before Attach sets the owner, so code in
    // that constructor cannot rely on its game object. The returned pointer is not owning; the
    // object keeps the component.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }

    // Returns the first match in list order, or null. Asking for Transform finds the one made in
    // the constructor.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, starting with this object's own components. An inactive child yields null for
    // its branch and the search goes on with its siblings.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Starts at this object and goes up, so the nearest match wins. Inactive levels are skipped
    // rather than ending the walk: from an inactive button under an active canvas, a component on
    // the canvas is still found.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy())
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    // Results are ordered from this object upwards, and within one object in list order.
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy())
                for (T* t : g->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // A reference to the live list: adding a component while looping over it may invalidate the
    // iterators.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Tree access (Transform offers the same).
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    // An active object by name, or by a path of names from a root ("Canvas/Panel/Button").
    static GameObject* Find(std::string_view nameOrPath);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class SceneManager;
    GameObject(std::string name, bool ui);
    static GameObject* Adopt(std::unique_ptr<GameObject> owned, Transform* parent);
    void Attach(std::unique_ptr<Component> component);
    // Appends to the caller's vector, so the whole recursion fills one list, parents before their
    // children.
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }

    bool activeSelf_ = true;
    // Points into components_, which owns the transform.
    Transform* transform_ = nullptr;
    // Null for a root, which is where the upward walks stop.
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // the owning scene (roots and children alike)
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Null while the component has no owner, as during its constructor; the two lookups below do the
// same.
template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace engine
