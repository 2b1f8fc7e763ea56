/*
 * Hands out slot numbers from 0; the atomic increment gives concurrent callers different ones.
 */
#include "engine/core/TypeSlot.h"

#include <atomic>

namespace eng::type_slot_detail {

size_t next() {
    static std::atomic<size_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace eng::type_slot_detail
