#pragma once
// The editor's undo history: each step keeps the map's state before and after it. Undo goes back one step,
// redo forward again; a new step after an undo drops the steps that were undone. The oldest steps go when
// more than the limit are kept.
#include <deque>
#include <string>

#include "editor/EditState.h"

class EditHistory {
public:
    static constexpr size_t kDefaultLimit = 200;  ///< steps kept

    explicit EditHistory(size_t limit = kDefaultLimit) : limit_(limit) {}

    /// Records a step named what (for the panel); nothing when before equals after.
    void push(std::string what, EditState before, EditState after);
    /// The state to go back to, or nullptr when there is nothing to undo. Moves the cursor back.
    const EditState* undo();
    /// The state to go forward to, or nullptr when there is nothing to redo. Moves the cursor forward.
    const EditState* redo();
    void clear();

    size_t undoSteps() const { return cursor_; }
    size_t redoSteps() const { return steps_.size() - cursor_; }
    /// The name of the step that undo would take back ("" when none).
    std::string nextUndo() const { return cursor_ ? steps_[cursor_ - 1].what : std::string(); }
    std::string nextRedo() const { return redoSteps() ? steps_[cursor_].what : std::string(); }

private:
    struct Step {
        std::string what;
        EditState before, after;
    };
    std::deque<Step> steps_;
    size_t cursor_ = 0;  // steps_[0 .. cursor_) are done
    size_t limit_;
};
