/*
 * Supplies scale offsets and walks the diatonic scale upwards over the octaves until a limit is
 * passed.
 */
#include "music/notes/Scales.h"

#include <array>
#include <stdexcept>

namespace tovrik {

namespace {
constexpr std::array<int, 7> kDiatonic = {0, 2, 4, 5, 7, 9, 11};
}

std::vector<int> Scales::Chromatic() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }

std::vector<int> Scales::Diatonic() { return {kDiatonic.begin(), kDiatonic.end()}; }

std::vector<int> Scales::Pentatonic() { return {0, 2, 4, 7, 9}; }

// Index 9 is octave 1, remainder 2: 12 + 4 = 16. A negative multiple of 7 has remainder 0 and
// passes, so -7 gives -12.
int Scales::DiatonicNoteOf(int index) {
    int remainder = index % 7;
    if (remainder < 0) throw std::invalid_argument("");
    return 12 * (index / 7) + kDiatonic[static_cast<size_t>(remainder)];
}

// A negative limit starts out done and equals end(), so the sequence is empty.
Scales::DiatonicSequence::iterator::iterator(int limit) : limit_(limit), step_(0), value_(0), done_(value_ > limit_) {}

Scales::DiatonicSequence::iterator& Scales::DiatonicSequence::iterator::operator++() {
    if (done_) return *this;
    ++step_;
    // Past the last representable octave the walk ends rather than overflowing.
    if (step_ / 7 > 178956969) {
        done_ = true;
        return *this;
    }
    value_ = 12 * (step_ / 7) + kDiatonic[static_cast<size_t>(step_ % 7)];
    done_ = value_ > limit_;
    return *this;
}

}  // namespace tovrik
