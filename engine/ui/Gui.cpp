#include "engine/ui/Gui.h"

#include <vector>

namespace eng::gui {

namespace {
constexpr size_t kMaxLabels = 1024;  // a frame never needs more; protects runs without a UI module
std::vector<QueuedLabel>& queue() {
    static std::vector<QueuedLabel> q;
    return q;
}
}  // namespace

void label(Rect rect, const std::string& text, const LabelStyle& style) {
    if (queue().size() < kMaxLabels) queue().push_back({rect, text, style});
}

const std::vector<QueuedLabel>& queuedLabels() {
    return queue();
}
void clearQueuedLabels() {
    queue().clear();
}

}  // namespace eng::gui
