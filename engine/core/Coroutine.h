#pragma once
// Stepwise work as C++20 coroutines: a Task co_awaits nextFrame() or waitSeconds(s) and is resumed by
// the scene after each frame's updates.
//
//   Task Loader::run() {
//       while (!load->done()) co_await nextFrame();
//       co_await waitSeconds(1.0f);
//   }
#include <coroutine>
#include <exception>
#include <string>
#include <utility>

namespace eng {

/// What a suspended task waits for.
struct WaitState {
    enum class Kind { None, NextFrame, Seconds } kind = Kind::None;
    double until = -1;  ///< game time in s at which a Seconds wait ends; < 0 until the scheduler sets it
    float seconds = 0;  ///< requested wait, turned into `until` by the scheduler
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    WaitState& wait() { return handle_.promise().wait; }
    /// Runs the task to its next wait; rethrows nothing (a thrown exception ends the task, failed()).
    void resume() {
        auto h = handle_;  // the Task may move while the coroutine runs
        if (h && !h.done()) h.resume();
    }
    bool failed() const { return handle_ && handle_.promise().error != nullptr; }
    /// The message of the exception that ended the task ("" when it did not fail).
    std::string failure() const {
        if (!failed()) return {};
        try {
            std::rethrow_exception(handle_.promise().error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "an exception that is not a std::exception";
        }
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

/// co_await nextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
        h.promise().wait = {WaitState::Kind::NextFrame, -1, 0};
    }
    void await_resume() const noexcept {}
};
inline NextFrame nextFrame() {
    return {};
}

/// co_await waitSeconds(s): resume in the first frame at least s seconds of game time later.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
        h.promise().wait = {WaitState::Kind::Seconds, -1, seconds};
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(float s) {
    return {s};
}

}  // namespace eng
