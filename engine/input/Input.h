#pragma once
// The input module: keys, mouse, named axes, touches and gamepads, read from the platform's events once at
// the start of each frame. Everything it reports holds for the whole frame.
//
//   auto* in = engine.module<Input>();
//   if (in->getKeyDown("space")) ...;   float lean = in->getAxis("Mouse X");
//
// Key names are the platform's own names, case-insensitive: "space", "1".."5", "a", "left shift",
// "escape", "up", "return"; mouse buttons are "mouse 0" (left), "mouse 1" (right), "mouse 2" (middle);
// gamepad buttons "gamepad a", "gamepad b", "gamepad start", "gamepad dpup", "gamepad leftshoulder", ...
// Screen positions are drawable px from the bottom-left corner, the engine's screen (engine.screen()) that
// cameras and canvases use too; the platform's window points are scaled by the display scale. Named axes come
// from Config/input.json (InputAxis.h).
//
// Tests and replays drive it with the inject* calls: they push the same platform events the devices would
// and are read at the next frame's start.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputAxis.h"
#include "engine/input/Touch.h"

namespace eng {

struct InputOptions {
    bool mouseAsTouch = false;  ///< the mouse also acts as a finger (a phone run on a desktop)
    bool loadConfig = true;     ///< read the axes from Config/input.json
    /// The bindings the game is built with. They stand in for Config/input.json when it is missing or
    /// broken, and for each of their names that the file leaves without a binding that works (a key
    /// binding works when one of its keys is one the platform knows); a warning line says which.
    std::vector<InputAxis> builtInAxes;
};

class Input : public EngineModule {
public:
    explicit Input(Engine& engine, InputOptions options = {});
    ~Input() override;

    void beginFrame(Engine& engine) override;

    // --- keys and buttons -------------------------------------------------------------------------
    /// Held down now.
    bool getKey(std::string_view name) const;
    /// Went down this frame.
    bool getKeyDown(std::string_view name) const;
    /// Went up this frame (a key pressed and released in one frame is down and up, not held).
    bool getKeyUp(std::string_view name) const;
    bool anyKey() const { return !held_.empty(); }
    bool anyKeyDown() const { return !down_.empty(); }
    /// False for a name the platform does not know (and one error line the first time it is asked for).
    bool isKnownKey(std::string_view name) const;
    /// The names (lower case, as getKey takes them) of the keyboard keys that went down this frame.
    std::vector<std::string> keyboardKeysDown() const;
    /// The name of a key as the player reads it ("W", "Space", "Left"); the name itself when the platform
    /// does not know it.
    std::string keyLabel(std::string_view name) const;

    // --- mouse ------------------------------------------------------------------------------------
    Vec2 mousePosition() const { return mousePos_; }  ///< px from the bottom-left corner
    Vec2 mouseDelta() const { return mouseDelta_; }   ///< px moved this frame, y up
    Vec2 mouseScroll() const { return scroll_; }      ///< wheel notches this frame; y + away from the player
    bool mousePresent() const { return mousePresent_; }
    /// 0 left, 1 right, 2 middle.
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;

    // --- text -------------------------------------------------------------------------------------
    /// The text typed this frame (UTF-8), as the platform composes it from the keys (shift, dead keys, the
    /// phone's keyboard). Keys are reported as keys too.
    const std::string& textTyped() const { return text_; }
    /// Asks the platform for text entry (on a phone: shows its keyboard) or ends it. Nested asks count.
    void setTextInput(bool on);

    // --- named axes -------------------------------------------------------------------------------
    /// The smoothed value of the named axis (largest magnitude of its bindings); 0 and one error line for
    /// a name that has no binding.
    float getAxis(std::string_view name) const;
    /// The same without key smoothing (keys give -1, 0 or 1).
    float getAxisRaw(std::string_view name) const;
    bool hasAxis(std::string_view name) const;
    /// A named axis's key bindings read as a button: held while one of their positive keys (positive,
    /// altPositive) is held; went down or up this frame when one of them did. False for a name with no key
    /// binding.
    bool getButton(std::string_view axis) const;
    bool getButtonDown(std::string_view axis) const;
    bool getButtonUp(std::string_view axis) const;
    /// Replaces every binding (their running values restart at 0).
    void setAxes(std::vector<InputAxis> axes);
    const std::vector<InputAxis>& axes() const { return axes_; }

    // --- touches ----------------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i of this frame, 0 <= i < touchCount(), in the order the fingers went down.
    const Touch& getTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    /// Everything the fingers did since the previous frame, in order: a finger down and up within one frame
    /// is a Began and an Ended here (its Touch shows Began this frame and Ended the next). A cancel or a lost
    /// focus ends every finger that is down with a Canceled.
    const std::vector<TouchEvent>& touchEvents() const { return touchEvents_; }
    /// Whether the first finger also works the mouse (position, button 0). On by default.
    bool simulateMouseWithTouches() const { return simulateMouse_; }
    /// Switching it off releases a mouse button that a finger holds.
    void setSimulateMouseWithTouches(bool on);

    // --- gamepads ---------------------------------------------------------------------------------
    int gamepadCount() const { return static_cast<int>(pads_.size()); }
    /// Stick or trigger of pad `pad` (-1: the largest magnitude over all pads): -1..1, triggers 0..1.
    float gamepadAxis(int pad, std::string_view axis) const;

    // --- files dropped on the window ----------------------------------------------------------------
    /// The files dropped on the window since the previous frame, in order (UTF-8 paths as the platform
    /// gives them; nothing is read or checked here).
    const std::vector<std::string>& droppedFiles() const { return dropped_; }

    // --- other engine modules' access to the raw events -----------------------------------------------
    /// fn sees every platform event of the frame before the input state takes it (the tools' GUI). The
    /// event is the platform's own (an SDL_Event), passed opaquely so that the platform stays out of this
    /// header: only engine code may look inside.
    void addEventHook(std::function<void(const void* platformEvent)> fn) { hooks_.push_back(std::move(fn)); }

    // --- injection (tests, replays) ---------------------------------------------------------------
    void injectKey(std::string_view name, bool down);
    /// Text typed, as the platform reports composed text (a key's character, a phone keyboard's word).
    void injectText(std::string_view utf8);
    /// Moves the mouse by delta px (y up) from where it is.
    void injectMouseMove(Vec2 delta);
    /// Puts the mouse at px from the bottom-left corner.
    void injectMousePosition(Vec2 position);
    /// Puts the mouse at a window point as the platform reports one: points from the window's top left,
    /// y down (a recorded platform event; px are points times the display scale).
    void injectMouseAtWindowPoint(Vec2 point);
    void injectMouseButton(int button, bool down);
    void injectMouseWheel(Vec2 notches);
    /// A finger event: Began puts finger down at position px, Moved moves it there, Ended lifts it there.
    /// Canceled is the platform calling the gesture off: it takes away every finger that is down, as a lost
    /// focus does. finger is the device's own id (any number).
    void injectTouch(int64_t finger, TouchPhase phase, Vec2 position);
    void injectQuit();
    /// A file dropped on the window, as the platform reports one.
    void injectDrop(const std::string& path);
    /// The window losing the keyboard focus (another app in front, a system dialog).
    void injectFocusLost();

private:
    struct Finger {
        int64_t device = 0;
        int64_t id = 0;
        bool upPending = false;  // lifted in the frame it went down: reported as Ended next frame
        Vec2 lastPosition;
    };
    struct Pad;

    struct PlatformEvent;  // one of the platform's events (Input.cpp); the platform stays out of this header
    void handle(const PlatformEvent& event, Engine& engine);
    void handleMouse(const PlatformEvent& event);
    void handleFinger(const PlatformEvent& event);
    void handleGamepad(const PlatformEvent& event);
    void handleSystem(const PlatformEvent& event);
    /// Index of the device finger's touch that is still down (not lifted, not cancelled), or -1.
    int liveTouch(int64_t device, int64_t finger) const;
    void fingerDown(int64_t device, int64_t finger, Vec2 pos);
    void record(size_t touchIndex, TouchPhase phase);
    void beginTouchFrame();
    void updateAxes(float dt);
    /// The bindings of Config/input.json, with the built-in ones where it has none that work.
    std::vector<InputAxis> loadAxes();
    float bindingValue(size_t i, bool raw) const;
    /// Whether one of the positive keys of axis's key bindings is in keys.
    bool buttonIn(std::string_view axis, const std::set<int64_t>& keys) const;
    float gamepadAxisValue(int pad, int sdlAxis) const;
    int64_t keyId(std::string_view name) const;
    void press(int64_t id);
    void release(int64_t id);
    void emulateMouse(size_t touchIndex);
    void cancelAllTouches();

    Engine& engine_;
    InputOptions options_;
    bool eventsInit_ = false;
    bool padsInit_ = false;
    uint32_t cancelEvent_ = 0;
    std::vector<std::function<void(const void*)>> hooks_;

    /// Hashes names, and looks them up by string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    /// What a binding reads, resolved from its names when the bindings are set.
    struct ResolvedAxis {
        int64_t keys[4] = {-1, -1, -1, -1};  // positive, altPositive, negative, altNegative (Key); -1 none
        int gamepadAxis = -1;                // SDL's axis (Gamepad); -1 unknown
    };

    std::set<int64_t> held_, down_, up_;
    mutable std::unordered_map<std::string, int64_t, NameHash, std::equal_to<>> keyIds_;  // lower-case names

    Vec2 mousePos_, mouseDelta_, scroll_;
    std::string text_;    // typed this frame
    int textInputs_ = 0;  // setTextInput(true) calls not yet ended
    Vec2 injectAt_;       // where injected mouse events have put the mouse so far
    bool mousePresent_ = false;

    std::vector<InputAxis> axes_;
    std::vector<AxisState> axisStates_;
    std::vector<ResolvedAxis> resolved_;  // parallel to axes_
    std::unordered_map<std::string, std::vector<size_t>, NameHash, std::equal_to<>> axisIndex_;  // in order
    mutable std::set<std::string, std::less<>> unknownAxes_;

    std::vector<Touch> touches_;
    std::vector<Finger> fingers_;  // parallel to touches_
    std::vector<TouchEvent> touchEvents_;
    std::vector<std::string> dropped_;
    bool simulateMouse_ = true;
    int64_t mouseFinger_ = -1;  // device finger working the emulated mouse, -1 none
    int64_t mouseFingerDevice_ = 0;

    std::vector<std::unique_ptr<Pad>> pads_;
    int64_t lastTicks_ = -1;
};

}  // namespace eng
