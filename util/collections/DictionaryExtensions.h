#pragma once
// Lookup with a null fallback for dictionaries whose values are pointers.
#include <cstddef>
#include <type_traits>

namespace tovrik::DictionaryExtensions {

template <class Dict, class Key>
    requires std::is_constructible_v<typename Dict::mapped_type, std::nullptr_t>
typename Dict::mapped_type GetOrNull(const Dict& dict, const Key& key) {
    auto it = dict.find(key);
    if (it == dict.end()) return nullptr;
    return it->second;
}

}  // namespace tovrik::DictionaryExtensions
