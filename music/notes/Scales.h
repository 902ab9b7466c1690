#pragma once
// Interval tables (semitone offsets from the root) and the diatonic walk over octaves.
#include <cstddef>
#include <iterator>
#include <vector>

namespace tovrik {

class Scales {
public:
    static std::vector<int> Chromatic();
    static std::vector<int> Diatonic();
    static std::vector<int> Pentatonic();

    // 12 * (index / 7) + the diatonic offset of index % 7 (truncating); a negative
    // remainder throws std::invalid_argument.
    static int DiatonicNoteOf(int index);

    // Lazy 0, 2, 4, 5, 7, 9, 11, 12, 14, ... ending before the first value above the limit.
    // Each begin() starts afresh.
    class DiatonicSequence {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = int;
            using difference_type = std::ptrdiff_t;
            using pointer = const int*;
            using reference = int;

            iterator() = default;
            int operator*() const { return value_; }
            iterator& operator++();
            void operator++(int) { ++*this; }
            bool operator==(const iterator& other) const {
                return done_ == other.done_ && (done_ || step_ == other.step_);
            }

        private:
            friend class DiatonicSequence;
            explicit iterator(int limit);
            int limit_ = 0;
            int step_ = 0;
            int value_ = 0;
            bool done_ = true;
        };

        explicit DiatonicSequence(int limitIndex) : limit_(limitIndex) {}
        iterator begin() const { return iterator(limit_); }
        iterator end() const { return iterator(); }

    private:
        int limit_;
    };

    static DiatonicSequence DiatonicUntil(int limitIndex) { return DiatonicSequence(limitIndex); }
};

}  // namespace tovrik
