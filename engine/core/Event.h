#pragma once
// A multicast callback whose subscriptions can be removed, also from inside a call.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Add(Handler handler) {
        Id id = nextId_++;
        handlers_->push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Remove(Id id) {
        auto& list = *handlers_;
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }), list.end());
    }
    void Clear() { handlers_->clear(); }
    bool Empty() const { return handlers_->empty(); }
    size_t Count() const { return handlers_->size(); }

    // Handlers added during a call are not called in that call; removed ones are not called again.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = *handlers_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            (*e.handler)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    bool Contains(Id id) const {
        for (const Entry& e : *handlers_)
            if (e.id == id) return true;
        return false;
    }
    std::shared_ptr<std::vector<Entry>> handlers_ = std::make_shared<std::vector<Entry>>();
    Id nextId_ = 1;
};

}  // namespace engine
