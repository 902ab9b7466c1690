#pragma once
// A live view of the index range [startIndex, endIndex) of another list. Every
// read and write goes to the underlying list; the slice cannot grow.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

#include "util/collections/ListAccess.h"
#include "util/functional/Exceptions.h"

namespace tovrik {

template <class T, class List = std::vector<T>>
class ListSlice {
public:
    using value_type = T;

    // Not owned. 0 <= startIndex <= endIndex <= the list's count is expected
    // and not enforced; an index outside the underlying list throws std::out_of_range.
    List* list = nullptr;
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(const ListSlice* slice) : slice_(slice), index_(slice->startIndex) {}
        const T& operator*() const { return ListAccess::At(*slice_->list, index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        void operator++(int) { ++index_; }
        // endIndex is read at every step, so a RemoveAt through the slice shortens the walk.
        friend bool operator==(const iterator& it, std::default_sentinel_t) {
            return it.index_ >= it.slice_->endIndex;
        }

    private:
        const ListSlice* slice_ = nullptr;
        std::int32_t index_ = 0;
    };

    ListSlice(List& list, std::int32_t startIndex, std::int32_t endIndex) { Setup(list, startIndex, endIndex); }

    // Aims the slice at another range.
    void Setup(List& list, std::int32_t startIndex, std::int32_t endIndex) {
        this->list = &list;
        this->startIndex = startIndex;
        this->endIndex = endIndex;
    }

    T& operator[](std::int32_t index) { return ListAccess::At(*list, index + startIndex); }
    const T& operator[](std::int32_t index) const { return ListAccess::At(*list, index + startIndex); }
    T& at(std::int32_t index) { return (*this)[index]; }
    const T& at(std::int32_t index) const { return (*this)[index]; }

    std::int32_t IndexOf(const T& item) const {
        for (std::int32_t p = 0; startIndex + p < endIndex; ++p) {
            if (ListAccess::At(*list, startIndex + p) == item) return p;
        }
        return -1;
    }

    [[noreturn]] void Insert(std::int32_t, const T&) { throw NotImplementedException(); }

    void RemoveAt(std::int32_t index) {
        ListAccess::RemoveAt(*list, index + startIndex);
        --endIndex;
    }

    std::int32_t Count() const { return endIndex - startIndex; }
    std::size_t size() const { return Count() < 0 ? 0 : static_cast<std::size_t>(Count()); }
    bool IsReadOnly() const { return false; }

    [[noreturn]] void Add(const T&) { throw NotImplementedException(); }
    [[noreturn]] void Clear() { throw NotImplementedException(); }

    bool Contains(const T& item) const { return IndexOf(item) != -1; }

    // Copies the slice's elements into array from arrayIndex on; throws
    // std::out_of_range when they do not fit, writing nothing.
    void CopyTo(std::span<T> array, std::int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + size() > array.size())
            throw std::out_of_range("Destination array is not long enough.");
        for (std::int32_t i = 0; i < Count(); ++i) array[static_cast<std::size_t>(arrayIndex + i)] = (*this)[i];
    }

    bool Remove(const T& item) {
        const std::int32_t p = IndexOf(item);
        if (p == -1) return false;
        RemoveAt(p);
        return true;
    }

    iterator begin() const { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }
};

namespace ListExtensionsForListSlice {

template <class List>
ListSlice<typename List::value_type, List> GetListSlice(List& list, std::int32_t startIndex, std::int32_t endIndex) {
    return ListSlice<typename List::value_type, List>(list, startIndex, endIndex);
}

}  // namespace ListExtensionsForListSlice
}  // namespace tovrik
