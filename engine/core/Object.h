#pragma once
// Base of every engine object, and weak handles that read as null once the object is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;
class GameObject;

namespace detail {
struct ObjectControl {
    Object* object = nullptr;  // null once destroyed
};
}  // namespace detail

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }

    // True from the Destroy call on; the object itself goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // Deferred to the end of the frame (or after `delay` seconds of scaled time).
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);
    static void DontDestroyOnLoad(Object* object);

    const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }
    // Expires when the object is destroyed: hand it to work that must not outlive the object
    // (a web request's owner).
    std::weak_ptr<void> Lifetime() const {
        if (!lifetime_ && control_->object) lifetime_ = std::make_shared<char>(0);
        return lifetime_;
    }

protected:
    // Called by the destruction machinery; the control block reads null afterwards.
    void MarkDead() {
        control_->object = nullptr;
        lifetime_.reset();
    }
    bool destroying_ = false;
    bool dying_ = false;  // its OnDisable/OnDestroy are running
    friend class World;

private:
    std::string name_;
    int instanceId_;
    std::shared_ptr<detail::ObjectControl> control_;
    mutable std::shared_ptr<void> lifetime_;
};

// A weak handle to an object (or an interface an object implements). Every stored
// pointer to a scene object should be one.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : control_(other.control_), ptr_(other.ptr_) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        control_.reset();
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) o = p;
        else o = dynamic_cast<const Object*>(p);
        if (o) control_ = o->Control();
        else ptr_ = nullptr;
    }

    T* get() const { return control_ && control_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    // Exact-type overloads, so a comparison never ties with the built-in one through operator T*().
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, T* p) { return a.get() == p; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <typename U>
    friend class Ref;
    std::shared_ptr<detail::ObjectControl> control_;
    T* ptr_ = nullptr;
};

template <typename T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

// True when the object is null or destroyed: `IsNull(ref)` reads like the engine's `== null`.
template <typename T>
bool IsNull(const Ref<T>& r) {
    return !r;
}

}  // namespace engine
