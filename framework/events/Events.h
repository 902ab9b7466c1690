#pragma once
// The typed event bus: senders raise a message object, every listener of its class runs at
// once, in the order added. Synchronous (an Observer), main thread only.
//
// A raise calls the listeners registered when it began: one added during a raise waits for the
// next raise. One removed during a raise is not called later in that raise, so a listener may
// remove (and destroy) another safely.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "framework/events/Delegate.h"

namespace tovrik {

class EventListenersPack;

struct EventsConfiguration {
    // Duplicates are allowed and registered twice; nothing in the running app checks this.
    static inline bool ErrorOnAddingDuplicateListenersInEditor = true;
    static inline bool ErrorOnRemovingNonExistentListener = false;
};

namespace detail {
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
struct EventChannel {
    struct Entry {
        Delegate<void(const T&)> listener;
        std::shared_ptr<bool> alive;
    };
    // The combined listener: replaced as a whole on every change, never edited in place.
    static inline std::shared_ptr<const std::vector<Entry>> combined;
};
}  // namespace detail

class Events {
public:
    template <typename T>
    using Listener = Delegate<void(const T&)>;

    // Returns the listener; an equal one removes it.
    template <typename T>
    static Listener<T> AddListener(Listener<T> listener) {
        using Ch = detail::EventChannel<T>;
        auto next = Ch::combined ? std::make_shared<std::vector<typename Ch::Entry>>(*Ch::combined)
                                 : std::make_shared<std::vector<typename Ch::Entry>>();
        next->push_back({listener, std::make_shared<bool>(true)});
        Ch::combined = std::move(next);
        return listener;
    }
    template <typename T, typename C>
    static Listener<T> AddListener(C* object, void (C::*method)(const T&)) {
        return AddListener<T>(Listener<T>(object, method));
    }

    // Removes the last registration equal to the listener.
    template <typename T>
    static void RemoveListener(const Listener<T>& listener) {
        using Ch = detail::EventChannel<T>;
        if (!Ch::combined) {
            if (EventsConfiguration::ErrorOnRemovingNonExistentListener)
                engine::Log::Error("Trying to RemoveListener of type " + detail::DemangledTypeName(typeid(T)) +
                                   " but listener is not registered");
            return;
        }
        const auto& cur = *Ch::combined;
        for (size_t i = cur.size(); i-- > 0;) {
            if (!(cur[i].listener == listener)) continue;
            *cur[i].alive = false;
            auto next = std::make_shared<std::vector<typename Ch::Entry>>(cur);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            if (next->empty()) Ch::combined.reset();
            else Ch::combined = std::move(next);
            return;
        }
    }
    template <typename T, typename C>
    static void RemoveListener(C* object, void (C::*method)(const T&)) {
        RemoveListener<T>(Listener<T>(object, method));
    }

    // The message type is the one named here, not the object's run-time type. An exception
    // from a listener stops the raise and reaches the caller.
    template <typename T>
    static void Raise(const T& message) {
        auto snapshot = detail::EventChannel<T>::combined;
        if (!snapshot) return;
        for (const auto& e : *snapshot)
            if (*e.alive) e.listener(message);
    }

    // Whether the type has an entry (at least one listener).
    template <typename T>
    static bool HasListeners() {
        return static_cast<bool>(detail::EventChannel<T>::combined);
    }
    template <typename T>
    static int ListenerCount() {
        auto c = detail::EventChannel<T>::combined;
        return c ? static_cast<int>(c->size()) : 0;
    }

    static EventListenersPack* AddListenersPack(engine::Component* script);
};

// Removes every listener added through it when its object is destroyed.
class EventListenersPack : public engine::Component {
public:
    template <typename T>
    EventListenersPack& AddListener(Events::Listener<T> listener) {
        Events::AddListener<T>(listener);
        removeAllListeners.push_back([listener] { Events::RemoveListener<T>(listener); });
        return *this;
    }
    template <typename T, typename C>
    EventListenersPack& AddListener(C* object, void (C::*method)(const T&)) {
        return AddListener<T>(Events::Listener<T>(object, method));
    }

    std::vector<std::function<void()>> removeAllListeners;

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
