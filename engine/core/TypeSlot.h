#pragma once
// A small dense number for each type that is looked up by type (modules, services, scene extensions), so a
// lookup is an index into a vector rather than a search of a map ordered by type names (a string compare at
// every step). Numbers are handed out in the order types first ask, from 0, and are the same for the
// whole program.
#include <cstddef>
#include <vector>

namespace eng {

namespace type_slot_detail {
size_t next();
}

/// The slot number of T.
template <class T>
size_t typeSlot() {
    static const size_t slot = type_slot_detail::next();
    return slot;
}

/// The entry for T in a table indexed by slot, or nullptr when the table has none.
template <class T, class P>
P* slotEntry(const std::vector<P*>& table) {
    const size_t s = typeSlot<T>();
    return s < table.size() ? table[s] : nullptr;
}

/// Puts p in the table at T's slot, growing the table as needed.
template <class T, class P>
void setSlotEntry(std::vector<P*>& table, P* p) {
    const size_t s = typeSlot<T>();
    if (table.size() <= s) table.resize(s + 1, nullptr);
    table[s] = p;
}

}  // namespace eng
