/*
 * Keeps canvases sorted by when they were added to the scene, however often they are enabled and
 * disabled, and derives the top-first order from that on request.
 */
#include "engine/ui/CanvasList.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace eng {

std::vector<Canvas*> CanvasList::topFirst() const {
    // Starting from the reversed list, the stable sort leaves the later added first among equal
    // sortingOrders.
    std::vector<Canvas*> out(canvases_.rbegin(), canvases_.rend());
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

void CanvasList::add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    // Inserts before the first canvas added later, so re-enabling B in A, B, C restores its place.
    auto at = std::find_if(canvases_.begin(), canvases_.end(),
                           [&](Canvas* c) { return scene_.addedBefore(canvas, *c); });
    canvases_.insert(at, &canvas);
}

void CanvasList::remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

void CanvasList::componentRemoved(Component& c) {
    std::erase(canvases_, &c);
}

}  // namespace eng
