#pragma once
// Object Pool: reusable objects with activate and deactivate callbacks. The
// pool owns the objects on its stack; an object handed out belongs to the
// caller until it is given back.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tovrik {

template <class T>
class ObjectPool {
public:
    std::function<T()> CreateObjectFunc;
    std::function<void(T&)> ActivateObjectFunc;
    std::function<void(T&)> DeactivateObjectFunc;

    ObjectPool(std::function<T()> createObjectFunc, std::function<void(T&)> activateObjectFunc,
               std::function<void(T&)> deactivateObjectFunc, std::int32_t startCount = 0)
        : CreateObjectFunc(std::move(createObjectFunc)),
          ActivateObjectFunc(std::move(activateObjectFunc)),
          DeactivateObjectFunc(std::move(deactivateObjectFunc)) {
        if (startCount > 0) ReserveMore(startCount);
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(pool_.size()); }
    // Objects at the top of the stack given back without being deactivated.
    std::int32_t ActiveObjectsJustAddedToPool() const { return nActiveObjectsJustAddedToPool_; }

    void ReserveMore(std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            T obj = CreateObjectFunc();
            Deactivate(obj);
            pool_.push_back(std::move(obj));
        }
    }

    void Add(T obj) {
        Deactivate(obj);
        pool_.push_back(std::move(obj));
    }

    // A newly made object counts as active and is not activated. The top object
    // is activated before it leaves the stack, so one whose activation throws stays.
    T Get() {
        if (pool_.empty()) return CreateObjectFunc();
        Activate(pool_.back());
        T obj = std::move(pool_.back());
        pool_.pop_back();
        return obj;
    }

    void AddWithoutDeactivating(T obj) {
        pool_.push_back(std::move(obj));
        ++nActiveObjectsJustAddedToPool_;
    }

    // With nothing on the stack (Get took the objects counted) a new object is made.
    T GetWithoutActivating() {
        if (nActiveObjectsJustAddedToPool_ <= 0 || pool_.empty()) return Get();
        T obj = std::move(pool_.back());
        pool_.pop_back();
        --nActiveObjectsJustAddedToPool_;
        return obj;
    }

    // Deactivates, from the top down, the objects given back still active. The
    // count can exceed the stack when Get took such objects; only objects still
    // on the stack are touched.
    void DeactivateUnusedObjects() {
        const std::size_t n = std::min(pool_.size(), static_cast<std::size_t>(std::max(nActiveObjectsJustAddedToPool_, 0)));
        for (std::size_t k = 0; k < n; ++k) Deactivate(pool_[pool_.size() - 1 - k]);
        nActiveObjectsJustAddedToPool_ = 0;
    }

private:
    void Activate(T& obj) {
        if (ActivateObjectFunc) ActivateObjectFunc(obj);
    }
    void Deactivate(T& obj) {
        if (DeactivateObjectFunc) DeactivateObjectFunc(obj);
    }

    std::vector<T> pool_;  // a stack: the last entry is the top
    std::int32_t nActiveObjectsJustAddedToPool_ = 0;
};

}  // namespace tovrik
