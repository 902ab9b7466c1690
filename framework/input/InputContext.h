/*
 * Stores a context's settings and listeners and offers them through IInputContext. Adding or
 * removing a listener changes only the lists; nothing is called until Process runs, which compares
 * each entry with the current input and reports back whether the context is exclusive. Priority
 * and exclusivity are plain values here: Process does not use the priority, which is left to
 * whoever orders contexts and listens for its changes.
 */
#pragma once
// The input context: four listener lists, each walked in the order added.
#include <memory>

#include "framework/input/IInputContext.h"

namespace tovrik {

class InputContext : public IInputContext {
public:
    InputContext() = default;
    // Sets the priority directly, without raising OnPriorityChange; no one can have subscribed
    // yet.
    InputContext(int priority, bool isExclusive) : priority_(priority), isExclusive_(isExclusive) {}

    engine::Event<>& OnPriorityChange() override { return onPriorityChange_; }
    int Priority() const override { return priority_; }
    // Raises OnPriorityChange, also when the value stays the same.
    void SetPriority(int priority);
    bool IsExclusive() const override { return isExclusive_; }
    // Raises no event, unlike SetPriority. The new value shows up in the next result of
    // IsExclusive or Process.
    void SetIsExclusive(bool exclusive) { isExclusive_ = exclusive; }
    engine::Object* Creator() const override { return creator_.get(); }
    void SetCreator(engine::Object* creator) override { creator_ = creator; }

    bool Process(UsedKeys& usedKeys, UsedNames& usedInputs, UsedNames& usedAxis) override;

    bool AddKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) override;
    bool RemoveKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) override;
    bool AddKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) override;
    bool RemoveKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) override;
    bool AddInputListener(std::string input, KeyState state, InputCallback callback) override;
    bool RemoveInputListener(std::string input, KeyState state, InputCallback callback) override;
    bool AddAxisListener(std::string axis, AxisCallback callback) override;
    bool RemoveAxisListener(std::string axis, AxisCallback callback) override;
    void RemoveAllListeners() override;

    // Counts listeners of all four kinds, so after RemoveAllListeners it equals the number of
    // key-set listeners and need not be zero.
    size_t ListenerCount() const {
        return keySetListeners_.size() + keyListeners_.size() + inputListeners_.size() + axisListeners_.size();
    }

private:
    // Shared entries: a callback may add or remove listeners while its list is walked.
    template <typename L>
    using List = std::vector<std::shared_ptr<const L>>;

    engine::Event<> onPriorityChange_;
    // A default-made context starts at priority 0 and not exclusive until the setters are called.
    int priority_ = 0;
    bool isExclusive_ = false;
    engine::Ref<engine::Object> creator_;
    List<KeySetListener> keySetListeners_;
    List<KeyListener> keyListeners_;
    List<InputListener> inputListeners_;
    List<AxisListener> axisListeners_;
};

}  // namespace tovrik
