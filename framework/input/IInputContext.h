#pragma once
// An input context: listeners for keys, chords, named buttons and axes, run by the manager.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "framework/events/Delegate.h"
#include "framework/input/KeySet.h"
#include "framework/input/KeyState.h"

namespace tovrik {

using UsedKeys = std::unordered_set<engine::KeyCode>;
using UsedNames = std::unordered_set<std::string>;

// Each callback answers whether it consumed the input.
using KeySetCallback = Delegate<bool(const std::vector<KeySet>&, KeyState)>;
using KeyCallback = Delegate<bool(engine::KeyCode, KeyState)>;
using InputCallback = Delegate<bool(const std::string&, KeyState)>;
using AxisCallback = Delegate<bool(const std::string&, float)>;

struct KeySetListener {
    std::vector<KeySet> KeySets;
    KeyState State;
    KeySetCallback Callback;
    bool operator==(const KeySetListener& o) const {
        return State == o.State && KeySets == o.KeySets && Callback == o.Callback;
    }
};
struct KeyListener {
    engine::KeyCode Key;
    KeyState State;
    KeyCallback Callback;
    bool operator==(const KeyListener& o) const { return Key == o.Key && State == o.State && Callback == o.Callback; }
};
struct InputListener {
    std::string Input;
    KeyState State;
    InputCallback Callback;
    bool operator==(const InputListener& o) const {
        return Input == o.Input && State == o.State && Callback == o.Callback;
    }
};
struct AxisListener {
    std::string Axis;
    AxisCallback Callback;
    bool operator==(const AxisListener& o) const { return Axis == o.Axis && Callback == o.Callback; }
};

class IInputContext {
public:
    virtual ~IInputContext() = default;

    virtual engine::Event<>& OnPriorityChange() = 0;
    virtual int Priority() const = 0;
    virtual bool IsExclusive() const = 0;
    virtual engine::Object* Creator() const = 0;
    virtual void SetCreator(engine::Object* creator) = 0;
    // Runs the listeners once; returns IsExclusive().
    virtual bool Process(UsedKeys& usedKeys, UsedNames& usedInputs, UsedNames& usedAxis) = 0;

    // Add: false when an equal listener is there already. Remove: true when one was removed.
    // Key-set listeners take only Down or Stay (std::invalid_argument otherwise).
    virtual bool AddKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) = 0;
    virtual bool RemoveKeySetListener(std::vector<KeySet> keys, KeyState state, KeySetCallback callback) = 0;
    virtual bool AddKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) = 0;
    virtual bool RemoveKeyListener(engine::KeyCode key, KeyState state, KeyCallback callback) = 0;
    virtual bool AddInputListener(std::string input, KeyState state, InputCallback callback) = 0;
    virtual bool RemoveInputListener(std::string input, KeyState state, InputCallback callback) = 0;
    virtual bool AddAxisListener(std::string axis, AxisCallback callback) = 0;
    virtual bool RemoveAxisListener(std::string axis, AxisCallback callback) = 0;
    // Empties the key, button and axis listeners; key-set listeners stay.
    virtual void RemoveAllListeners() = 0;

    // The creator's name for messages, "<unknown>" without one.
    std::string CreatorText() const {
        engine::Object* c = Creator();
        return c ? c->name() : std::string("<unknown>");
    }
};

}  // namespace tovrik
