/*
 * Builds an open-addressing table of name positions once, then answers lookups by hashing and
 * stepping to the next slot until a match or an empty slot.
 */
#include "platform/core/Containers.h"

#include <cstring>

namespace platform {

FixedNameTable::FixedNameTable(std::span<const std::string_view> names) : names_(names) {
    // Five names need at least 10 slots, so the size becomes 16. The spare slots guarantee that a
    // failed search ends.
    size_t size = 8;
    while (size < names_.size() * 2) size *= 2;
    slots_.assign(size, kEmptySlot);
    for (size_t i = 0; i < names_.size(); ++i) {
        // A repeated name lands further along the same probe path, so Find returns its first
        // position.
        size_t at = Hash(names_[i]) & (size - 1);
        while (slots_[at] != kEmptySlot) at = (at + 1) & (size - 1);
        slots_[at] = static_cast<uint16_t>(i);
    }
}

size_t FixedNameTable::Hash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

int FixedNameTable::Find(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash(name) & mask;; at = (at + 1) & mask) {
        const uint16_t i = slots_[at];
        if (i == kEmptySlot) return -1;
        const std::string_view candidate = names_[i];
        if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0)
            return static_cast<int>(i);
    }
}

}  // namespace platform
