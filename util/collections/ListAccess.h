#pragma once
// Uniform, range-checked access to random-access lists: std::vector, std::deque
// and ListSlice. An index out of range throws std::out_of_range instead of
// reading outside the list.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace tovrik::ListAccess {

template <class L>
std::int32_t Count(const L& list) {
    return static_cast<std::int32_t>(std::size(list));
}

template <class L>
decltype(auto) At(L& list, std::int32_t index) {
    if (index < 0 || index >= Count(list)) throw std::out_of_range("Index was out of range.");
    return list[static_cast<std::size_t>(index)];
}

template <class L, class V>
void InsertAt(L& list, std::int32_t index, V&& value) {
    if constexpr (requires { list.Insert(index, std::forward<V>(value)); }) {
        list.Insert(index, std::forward<V>(value));
    } else {
        if (index < 0 || index > Count(list)) throw std::out_of_range("Index was out of range.");
        list.insert(std::begin(list) + index, std::forward<V>(value));
    }
}

template <class L>
void RemoveAt(L& list, std::int32_t index) {
    if constexpr (requires { list.RemoveAt(index); }) {
        list.RemoveAt(index);
    } else {
        if (index < 0 || index >= Count(list)) throw std::out_of_range("Index was out of range.");
        list.erase(std::begin(list) + index);
    }
}

}  // namespace tovrik::ListAccess
