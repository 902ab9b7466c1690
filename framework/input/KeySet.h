#pragma once
// A chord of keys; the last key is the one whose press completes it.
#include <initializer_list>
#include <vector>

#include "engine/input/KeyCode.h"

namespace tovrik {

class KeySet {
public:
    // Throws std::invalid_argument for an empty list: a chord has at least one key.
    KeySet(std::initializer_list<engine::KeyCode> keys);
    explicit KeySet(std::vector<engine::KeyCode> keys);

    const std::vector<engine::KeyCode>& Keys() const { return keys_; }

    // Every key held.
    bool Get() const;
    // The last key went down this frame and every key is held.
    bool GetDown() const;

    bool operator==(const KeySet& o) const { return keys_ == o.keys_; }

private:
    std::vector<engine::KeyCode> keys_;
};

}  // namespace tovrik
