/*
 * Matches registered listeners against the current input and lets callbacks claim what they used.
 * Process runs key sets first, then single keys, named buttons and axes, so a chord can claim its
 * keys before a plain key listener sees them. A claim is made by a callback returning true and is
 * recorded in the sets passed in by the caller, which also carry claims from earlier calls if the
 * caller reuses them. Keys, buttons and axes are claimed separately: a used key does not block a
 * button that reads the same key. Listener lists are filled and emptied by the Add and Remove
 * methods, with equality deciding what counts as the same listener.
 */
#include "framework/input/InputContext.h"

#include <algorithm>
#include <stdexcept>

#include "framework/input/EngineService.h"

namespace tovrik {
namespace {

// Equality covers every field, so the same key and callback may be registered once for Down and
// again for Up, while an exact repeat is refused. Entries are stored as const and do not change
// after they are added.
template <typename L>
bool AddTo(std::vector<std::shared_ptr<const L>>& list, L listener) {
    for (auto& e : list)
        if (*e == listener) return false;
    list.push_back(std::make_shared<const L>(std::move(listener)));
    return true;
}

// Erases the first equal entry; AddTo admits no duplicates, so there is at most one. A walk in
// Process that holds a reference to the entry keeps it alive until its callback returns.
template <typename L>
bool RemoveFrom(std::vector<std::shared_ptr<const L>>& list, const L& listener) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return *e == listener; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void CheckKeySetState(KeyState state) {
    if (state != KeyState::Down && state != KeyState::Stay)
        throw std::invalid_argument("Only Down or Stay are allowed as states for KeySetListener");
}

// None means the key is not held, so such a listener matches in each Process call while the key is
// up. Stay follows GetKey, the exact opposite.
bool KeyInState(engine::KeyCode key, KeyState state) {
    switch (state) {
        case KeyState::None: return !EngineService::GetKey(key);
        case KeyState::Down: return EngineService::GetKeyDown(key);
        case KeyState::Up: return EngineService::GetKeyUp(key);
        case KeyState::Stay: return EngineService::GetKey(key);
    }
    // Reached only by a value outside the four named states, which then matches nothing.
    return false;
}

bool ButtonInState(const std::string& name, KeyState state) {
    switch (state) {
        case KeyState::None: return !EngineService::GetButton(name);
        case KeyState::Down: return EngineService::GetButtonDown(name);
        case KeyState::Up: return EngineService::GetButtonUp(name);
        case KeyState::Stay: return EngineService::GetButton(name);
    }
    return false;
}

// One claimed key is enough to rule out the whole set: with A used, the set A+B no longer matches,
// even if B is free.
bool SharesKey(const KeySet& set, const UsedKeys& used) {
    for (engine::KeyCode k : set.Keys())
        if (used.count(k)) return true;
    return false;
}

// Returns the first set, in listed order, that has no claimed key and is active in the wanted
// state, or null. The pointer refers into the listener, so it is valid only while that listener
// lives.
const KeySet* MatchingKeySet(const KeySetListener& l, const UsedKeys& used) {
    if (l.State != KeyState::Down && l.State != KeyState::Stay) return nullptr;
    for (const KeySet& set : l.KeySets) {
        if (SharesKey(set, used)) continue;
        if (l.State == KeyState::Stay ? set.Get() : set.GetDown()) return &set;
    }
    return nullptr;
}

}  // namespace

void InputContext::SetPriority(int priority) {
    priority_ = priority;
    onPriorityChange_.Invoke();
}

bool InputContext::Process(UsedKeys& usedKeys, UsedNames& usedInputs, UsedNames& usedAxis) {
    // Index walks with a held reference: callbacks may change the lists under us.
    for (size_t i = 0; i < keySetListeners_.size(); ++i) {
        auto l = keySetListeners_[i];
        const KeySet* match = MatchingKeySet(*l, usedKeys);
        if (!match) continue;
        KeySet matched = *match;
        // The callback receives all of the listener's sets, but only the keys of the matching one
        // are claimed. With sets A+B and C+D and C+D active, C and D become used while A and B
        // stay available.
        if (l->Callback(l->KeySets, l->State))
            for (engine::KeyCode k : matched.Keys()) usedKeys.insert(k);
    }
    for (size_t i = 0; i < keyListeners_.size(); ++i) {
        auto l = keyListeners_[i];
        // The claim is per key, not per state: a Stay listener that consumed a key also blocks a
        // later Down listener on it. A callback returning false leaves the key open to the next
        // listener.
        if (usedKeys.count(l->Key) || !KeyInState(l->Key, l->State)) continue;
        if (l->Callback(l->Key, l->State)) usedKeys.insert(l->Key);
    }
    for (size_t i = 0; i < inputListeners_.size(); ++i) {
        auto l = inputListeners_[i];
        if (usedInputs.count(l->Input) || !ButtonInState(l->Input, l->State)) continue;
        if (l->Callback(l->Input, l->State)) usedInputs.insert(l->Input);
    }
    for (size_t i = 0; i < axisListeners_.size(); ++i) {
        auto l = axisListeners_[i];
        // Checked before the axis is read, so a claimed axis costs no query.
        if (usedAxis.count(l->Axis)) continue;
        float value = EngineService::GetAxis(l->Axis);
        if (value == 0.0f) continue;
        if (l->Callback(l->Axis, value)) usedAxis.insert(l->Axis);
    }
    // Read after the callbacks have run, so a change one of them makes to exclusivity counts in
    // this same call.
    return isExclusive_;
}

bool InputContext::AddKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) {
    CheckKeySetState(state);
    return AddTo(keySetListeners_, KeySetListener{std::move(keys), state, std::move(callback)});
}
bool InputContext::RemoveKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) {
    // Throws for None and Up just as adding does, instead of returning false for a listener that
    // could never have been stored.
    CheckKeySetState(state);
    return RemoveFrom(keySetListeners_, KeySetListener{std::move(keys), state, std::move(callback)});
}
bool InputContext::AddKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) {
    return AddTo(keyListeners_, KeyListener{key, state, std::move(callback)});
}
bool InputContext::RemoveKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) {
    return RemoveFrom(keyListeners_, KeyListener{key, state, std::move(callback)});
}
bool InputContext::AddInputListener(std::string input, KeyState state, InputCallback callback) {
    return AddTo(inputListeners_, InputListener{std::move(input), state, std::move(callback)});
}
bool InputContext::RemoveInputListener(std::string input, KeyState state, InputCallback callback) {
    return RemoveFrom(inputListeners_, InputListener{std::move(input), state, std::move(callback)});
}
bool InputContext::AddAxisListener(std::string axis, AxisCallback callback) {
    return AddTo(axisListeners_, AxisListener{std::move(axis), std::move(callback)});
}
bool InputContext::RemoveAxisListener(std::string axis, AxisCallback callback) {
    return RemoveFrom(axisListeners_, AxisListener{std::move(axis), std::move(callback)});
}

void InputContext::RemoveAllListeners() {
    keyListeners_.clear();
    inputListeners_.clear();
    axisListeners_.clear();
}

}  // namespace tovrik
