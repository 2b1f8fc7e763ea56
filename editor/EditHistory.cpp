/*
 * Keeps steps in a deque with a cursor between the done and the undone. The pointers undo and redo
 * return lead into that deque, so a later push or clear can end them.
 */
#include "editor/EditHistory.h"

void EditHistory::push(std::string what, EditState before, EditState after) {
    if (before == after) return;
    // With five steps and two undone the cursor is 3: steps 3 and 4 go, and the new one becomes
    // the fourth.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(cursor_), steps_.end());
    steps_.push_back({std::move(what), std::move(before), std::move(after)});
    while (steps_.size() > limit_) steps_.pop_front();
    cursor_ = steps_.size();
}

const EditState* EditHistory::undo() {
    if (cursor_ == 0) return nullptr;
    --cursor_;
    return &steps_[cursor_].before;
}

const EditState* EditHistory::redo() {
    if (cursor_ == steps_.size()) return nullptr;
    return &steps_[cursor_++].after;
}

void EditHistory::clear() {
    steps_.clear();
    cursor_ = 0;
}
