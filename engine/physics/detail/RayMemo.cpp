/*
 * Remembers up to eight raycast answers, valid for one pair of change counts. A find with other
 * counts empties the memo and adopts them, so keep must follow a find at the same counts.
 */
#include "engine/physics/detail/RayMemo.h"

#include <cstring>

namespace eng::physics_detail {

namespace {

bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // bit for bit: -0 and 0 are two questions, NaN one
}

bool same(const RayMemo::Ray& a, const RayMemo::Ray& b) {
    return same(a.origin.x, b.origin.x) && same(a.origin.y, b.origin.y) &&
           same(a.direction.x, b.direction.x) && same(a.direction.y, b.direction.y) &&
           same(a.length, b.length) && a.mask == b.mask && a.triggers == b.triggers;
}

}  // namespace

const std::optional<RaycastHit2D>* RayMemo::find(const Ray& ray, uint64_t worldChanges,
                                                 uint64_t layerChanges) {
    if (worldChanges != worldChanges_ || layerChanges != layerChanges_) {
        count_ = 0;
        next_ = 0;
        worldChanges_ = worldChanges;
        layerChanges_ = layerChanges;
        return nullptr;
    }
    // The returned pointer aims into the memo; a later keep may overwrite what it points to.
    for (size_t i = 0; i < count_; ++i)
        if (same(entries_[i].ray, ray)) return &entries_[i].hit;
    return nullptr;
}

void RayMemo::keep(const Ray& ray, const std::optional<RaycastHit2D>& hit) {
    // Slots fill in order, then are replaced oldest first: the eighth answer sets next_ to 0, so
    // the ninth overwrites slot 0.
    size_t i = count_ < kEntries ? count_++ : next_;
    if (count_ == kEntries) next_ = (i + 1) % kEntries;
    entries_[i] = {ray, hit};
}

}  // namespace eng::physics_detail
