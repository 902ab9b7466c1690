#pragma once
// A guard against runaway loops: increment it once a pass; the pass after `max` throws.
//   Unloop guard(100);
//   while (notDone) { guard.Increment(); ... }
#include <cstdint>
#include <stdexcept>

namespace tovrik {

class LoopAvoidedException : public std::runtime_error {
public:
    LoopAvoidedException() : std::runtime_error("LOOP AVOIDED") {}
};

class Unloop {
public:
    explicit Unloop(int32_t max) : max(max) {}

    // True while the count is at most max; never false: past it, throws.
    bool Increment();
    Unloop& operator++() {
        Increment();
        return *this;
    }
    Unloop& operator++(int) { return ++*this; }

    int32_t i = 0;
    int32_t max;
};

}  // namespace tovrik
