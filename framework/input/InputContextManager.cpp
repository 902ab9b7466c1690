/*
 * Keeps the list of input contexts and walks it each frame from the highest priority down, passing
 * the same records of used keys, inputs and axes along until a context ends the walk. AddContext
 * and RemoveContext only queue their work and EndFrame applies it, while DropContext and
 * ClearContexts change the live list at once. A priority change or an addition merely raises
 * needsSort_, and the next ProcessFrame sorts before it walks. OnEnable ties ProcessFrame to
 * Update and EndFrame to LateUpdate.
 */
#include "framework/input/InputContextManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace tovrik {
namespace {

template <typename V>
bool Holds(const V& list, const IInputContext* c) {
    return std::any_of(list.begin(), list.end(), [c](auto& e) { return e.get() == c; });
}

// Lowers the flag on leaving the scope, also when a context's Process throws; otherwise
// DropContext would go on shifting processIndex_ with no walk running.
struct ProcessingScope {
    bool& flag;
    explicit ProcessingScope(bool& f) : flag(f) { flag = true; }
    ~ProcessingScope() { flag = false; }
};

}  // namespace

bool InputContextManager::IsLive(const IInputContext* c) { return Holds(contexts_, c); }
bool InputContextManager::IsWaitingToBeAdded(const IInputContext* c) { return Holds(contextsToAdd_, c); }
bool InputContextManager::IsWaitingToBeRemoved(const IInputContext* c) { return Holds(contextsToRemove_, c); }

// The listener only raises a flag, so a priority changed during a walk does not reorder the list
// under it. The id is kept because Remove needs it later.
void InputContextManager::Subscribe(IInputContext* context) {
    int id = context->OnPriorityChange().Add([] { needsSort_ = true; });
    subscriptions_.emplace_back(context, id);
}

void InputContextManager::Unsubscribe(IInputContext* context) {
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if (it->first == context) {
            context->OnPriorityChange().Remove(it->second);
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
}

bool InputContextManager::AddContext(const std::shared_ptr<IInputContext>& context) {
    if (!context || IsLive(context.get()) || IsWaitingToBeAdded(context.get())) return false;
    contextsToAdd_.push_back(context);
    Subscribe(context.get());
    return true;
}

// Accepts live contexts only; one still waiting to be added gives false and stays queued. An
// accepted context remains in contexts_, and can still be processed, until EndFrame, but its
// priority changes no longer trigger a sort.
bool InputContextManager::RemoveContext(const std::shared_ptr<IInputContext>& context) {
    if (!context || IsWaitingToBeRemoved(context.get()) || !IsLive(context.get())) return false;
    contextsToRemove_.push_back(context);
    Unsubscribe(context.get());
    return true;
}

void InputContextManager::ClearContexts() {
    for (auto& c : contexts_) Unsubscribe(c.get());
    contexts_.clear();  // a walk under way ends: its bound is the list's size
}

void InputContextManager::DropContext(const IInputContext* context) {
    if (!context) return;
    // With the walk at index 2, dropping index 1 sets processIndex_ to 1, and the loop's increment
    // lands on 2, where the old index 3 now sits. Dropping the current context at index 0 gives
    // -1, so the index has to be signed.
    for (size_t i = 0; i < contexts_.size();) {
        if (contexts_[i].get() == context) {
            contexts_.erase(contexts_.begin() + static_cast<std::ptrdiff_t>(i));
            // Keep a walk under way on the context after the current one.
            if (processing_ && static_cast<std::ptrdiff_t>(i) <= processIndex_) --processIndex_;
        } else {
            ++i;
        }
    }
    auto drop = [context](std::vector<std::shared_ptr<IInputContext>>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [context](auto& e) { return e.get() == context; }), v.end());
    };
    drop(contextsToAdd_);
    drop(contextsToRemove_);
    Unsubscribe(const_cast<IInputContext*>(context));
}

bool InputContextManager::IsBeingProcessed(const IInputContext* context) {
    for (auto& c : contexts_) {
        if (c.get() == context) return true;
        if (c->IsExclusive()) break;
    }
    // A context that is live but was not reached above sits behind an exclusive one, so the queue
    // is not searched for it.
    if (IsLive(context)) return false;
    for (auto& c : contextsToAdd_) {
        if (c.get() == context) return true;
        if (c->IsExclusive()) return false;
    }
    return false;
}

bool InputContextManager::Before(const std::shared_ptr<IInputContext>& a, const std::shared_ptr<IInputContext>& b) {
    if (a == b) return false;
    int pa = a->Priority(), pb = b->Priority();
    // Equal priorities must compare as false both ways for stable_sort, which then leaves the two
    // in the order they had.
    if (pa == pb) {
        engine::Log::Error("Contexts \"" + a->CreatorText() + "\" and \"" + b->CreatorText() +
                           "\" have the same priority, " + std::to_string(pa) + ". This leads to undefined behavior!");
        return false;
    }
    return pa > pb;
}

void InputContextManager::ProcessFrame() {
    usedKeys_.clear();
    usedInputs_.clear();
    usedAxis_.clear();
    if (needsSort_) {
        needsSort_ = false;
        std::stable_sort(contexts_.begin(), contexts_.end(), Before);
    }
    ProcessingScope scope(processing_);
    for (processIndex_ = 0; processIndex_ < static_cast<std::ptrdiff_t>(contexts_.size()); ++processIndex_) {
        // The copy keeps the context alive should its own Process drop it from the lists.
        std::shared_ptr<IInputContext> context = contexts_[static_cast<size_t>(processIndex_)];
        if (context->Process(usedKeys_, usedInputs_, usedAxis_)) break;
    }
}

void InputContextManager::EndFrame() {
    if (!contextsToAdd_.empty()) {
        for (auto& c : contextsToAdd_) contexts_.push_back(c);
        contextsToAdd_.clear();
        needsSort_ = true;
    }
    if (!contextsToRemove_.empty()) {
        // The predicate reads contextsToRemove_, so that queue may only be emptied afterwards.
        contexts_.erase(std::remove_if(contexts_.begin(), contexts_.end(),
                                       [](auto& c) { return IsWaitingToBeRemoved(c.get()); }),
                        contexts_.end());
        contextsToRemove_.clear();
    }
}

void InputContextManager::Reset() {
    for (auto& [ctx, id] : subscriptions_) ctx->OnPriorityChange().Remove(id);
    subscriptions_.clear();
    contexts_.clear();
    contextsToAdd_.clear();
    contextsToRemove_.clear();
    usedKeys_.clear();
    usedInputs_.clear();
    usedAxis_.clear();
    needsSort_ = false;
}

void InputContextManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Log::Error("Can't have two instances of InputContextManager");
        duplicate_ = true;
        engine::Object::Destroy(this);
        return;
    }
    instance_ = this;
}

void InputContextManager::OnEnable() {
    // A duplicate must not hook, or the static steps would run twice a frame. A hook id of 0 means
    // not hooked.
    if (duplicate_ || updateHook_) return;
    auto& e = engine::Engine::Get();
    updateHook_ = e.AddHook(engine::FramePhase::Update, "input contexts", [] { ProcessFrame(); });
    lateHook_ = e.AddHook(engine::FramePhase::LateUpdate, "input contexts: end of frame", [] { EndFrame(); });
}

void InputContextManager::OnDisable() {
    if (!updateHook_) return;
    auto& e = engine::Engine::Get();
    e.RemoveHook(updateHook_);
    e.RemoveHook(lateHook_);
    updateHook_ = lateHook_ = 0;
}

void InputContextManager::OnDestroy() {
    // A duplicate being destroyed leaves the registered instance in place.
    if (instance_.get() == this) instance_.Reset();
}

}  // namespace tovrik
