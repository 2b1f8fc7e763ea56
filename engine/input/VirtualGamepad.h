#pragma once
// A game controller that exists only in software, for tests and demos: it arrives through the same path as a
// real pad (connection, axis and button events), so the input module cannot tell the difference.
#include <string>
#include <string_view>

namespace eng {

class VirtualGamepad {
public:
    /// Attaches the pad; it is seen as connected from the next frame's events on.
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    /// Why the pad could not be attached ("" when it was).
    const std::string& error() const { return error_; }

    /// An axis by the name the input config uses ("leftx", "righttrigger"): sticks −1..1, triggers 0..1.
    /// False for an unknown name.
    bool setAxis(std::string_view name, float value);
    /// A button by its config name without the "gamepad " prefix ("a", "x", "dpup", "rightshoulder").
    bool setButton(std::string_view name, bool down);

private:
    int index_ = -1;
    void* joystick_ = nullptr;
    std::string error_;
};

}  // namespace eng
