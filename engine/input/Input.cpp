/*
 * Turns SDL's event queue into input state that stays fixed for a frame. At the start of a frame
 * beginFrame clears what lasted one frame, ages the touches, drains the queue through the hooks
 * and then handle, and last steps the named axes from the result. Keys, mouse buttons and pad
 * buttons share one space of integer ids, so press and release feed the same held, down and up
 * sets that the queries read. Fingers live in two parallel vectors and may also drive the mouse.
 * The inject calls only push SDL events, so their effect shows once a later beginFrame polls them.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// SDL keycodes fit in 32 bits, so bits 40 and 41 are free to mark mouse and pad ids in the same
// sets. Mouse button 1 is (1 << 40) | 1. An unknown name is -1, which has both bits set, so test
// for a negative id before testing the kind.
constexpr int64_t kMouseKind = int64_t{1} << 40;
constexpr int64_t kPadKind = int64_t{2} << 40;
constexpr int64_t kInjectedTouchDevice = 0x7d1;  // the device id injected fingers report

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes of non-ASCII text.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// SDL counts left 1, middle 2, right 3, while the ids here use left 0, right 1, middle 2. So SDL's
// 3 becomes 1 and its 2 stays 2.
int mouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return sdlButton;  // extra buttons keep SDL's numbering (4, 5)
    }
}

// Undoes mouseButtonIndex for indices 0 to 2, so an injected button is read back as the index that
// was asked for: 1 goes out as SDL's 3 and returns as 1.
uint8_t sdlMouseButton(int index) {
    switch (index) {
        case 0:
            return SDL_BUTTON_LEFT;
        case 1:
            return SDL_BUTTON_RIGHT;
        case 2:
            return SDL_BUTTON_MIDDLE;
        default:
            return static_cast<uint8_t>(index);
    }
}

}  // namespace

const char* toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// Holds a reference to the event that beginFrame is polling, and the next poll overwrites it, so
// it must not be kept beyond the handle call.
struct Input::PlatformEvent {
    const SDL_Event& sdl;
};

// The instance id is kept because a removal event names the pad by it, not by its position in
// pads_. The controller has to be closed by hand, on removal or in ~Input.
struct Input::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
};

Input::Input(Engine& engine, InputOptions options) : engine_(engine), options_(options) {
    // With this hint SDL reports the mouse as a finger too, under the device SDL_MOUSE_TOUCHID,
    // which record and emulateMouse test for.
    if (options_.mouseAsTouch) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    // A phone's back button is a key ("ac back") that the game handles, not the system's way out of the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
        eventsInit_ = true;
        // Reserves one event type of our own for cancelled gestures. SDL answers with all bits set
        // when no type is left; that is stored as 0, which handleSystem takes as no such event.
        cancelEvent_ = SDL_RegisterEvents(1);
        if (cancelEvent_ == static_cast<uint32_t>(-1)) cancelEvent_ = 0;
    } else {
        log::warning(std::string("Input: no platform events (") + SDL_GetError() +
                     "), keys and touches read nothing");
    }
    // A headless engine opens no pads. padsInit_ then stays false, so the destructor does not quit
    // a subsystem that was not started here.
    if (!engine.headless()) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            padsInit_ = true;
        else
            log::info(std::string("Input: no gamepad support (") + SDL_GetError() + ")");
    }
    if (options_.loadConfig) setAxes(loadAxes());
}

std::vector<InputAxis> Input::loadAxes() {
    const std::string file = "Config/input.json";
    const std::vector<InputAxis>& builtIn = options_.builtInAxes;
    const char* fallback = builtIn.empty() ? "" : ": using the built-in bindings";
    Assets& assets = engine_.assets();
    // A missing file is only a warning when built-in bindings can take over, and an error when the
    // game would be left with no axes.
    if (!assets.resolve("Config/input", {".json"})) {
        (builtIn.empty() ? log::error : log::warning)(file + " not found" + fallback);
        return builtIn;
    }
    auto text = assets.load<TextAsset>("Config/input");
    std::string why;
    // An unreadable file and malformed JSON both end up as an empty j; text tells them apart for
    // the message below.
    auto j = text ? Json::parse(text->text, &why) : std::nullopt;
    if (!j) {
        log::error(file + (text ? ": malformed JSON: " + why : std::string(": could not be read")) +
                   fallback);
        return builtIn;
    }
    std::vector<InputAxis> axes = InputAxis::listFromJson(*j, file);
    // A key binding none of whose keys the platform knows never moves: it is left out (keyId names them).
    std::erase_if(axes, [&](const InputAxis& a) {
        if (a.type != AxisType::Key) return false;
        for (const std::string* k : {&a.positive, &a.negative, &a.altPositive, &a.altNegative})
            if (!k->empty() && keyId(*k) >= 0) return false;
        log::error(file + ": the key binding of \"" + a.name + "\" has no key the platform knows; left out");
        return true;
    });
    std::vector<std::string> filled;  // the names the file leaves without a binding that works
    for (const InputAxis& b : builtIn) {
        // A name may have several built-in bindings. Once the first is appended, axes contains the
        // name and the search below would take it for one the file binds, so filled remembers it.
        // With two built-in bindings for a name the file lacks, the first enters through the
        // search and the second through filling.
        bool filling = std::find(filled.begin(), filled.end(), b.name) != filled.end();
        if (!filling &&
            std::any_of(axes.begin(), axes.end(), [&](const InputAxis& a) { return a.name == b.name; }))
            continue;  // the file binds it
        if (!filling) filled.push_back(b.name);
        axes.push_back(b);
    }
    if (!filled.empty()) {
        std::string names;
        for (const std::string& n : filled) names += (names.empty() ? "\"" : ", \"") + n + "\"";
        log::warning(file + ": no binding that works for " + names + ": using the built-in ones");
    }
    return axes;
}

Input::~Input() {
    // Controllers are closed before their subsystem is shut down, and each subsystem is quit only
    // if the constructor started it.
    for (auto& p : pads_)
        if (p->controller) SDL_GameControllerClose(p->controller);
    pads_.clear();
    if (padsInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (eventsInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// --- the frame -----------------------------------------------------------------------------------

void Input::beginFrame(Engine& engine) {
    // Only what belongs to one frame is cleared. held_ and mousePos_ carry over, because SDL
    // reports changes and not the current state.
    down_.clear();
    up_.clear();
    text_.clear();
    mouseDelta_ = {};
    scroll_ = {};
    dropped_.clear();
    // Must come after the clears and before the polling: it may release the emulated mouse button
    // into up_, and new events have to find the touches already aged.
    beginTouchFrame();

    if (eventsInit_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Hooks run first, because handle frees the path of a dropped file and a hook called
            // later would read freed memory.
            for (auto& h : hooks_) h(&e);
            handle(PlatformEvent{e}, engine);
        }
    }

    // Injected moves made during the frame add up from where the mouse really is now, not from
    // where earlier injections left it.
    injectAt_ = mousePos_;

    float dt;
    if (engine.time().deterministic()) {
        // A fixed step makes the key smoothing come out the same from run to run, whatever the
        // wall clock does.
        dt = engine.time().fixedFrameTime();
    } else {
        int64_t now = static_cast<int64_t>(SDL_GetTicks64());
        // The first frame has no earlier tick to measure from and gets 0. Later ones get the
        // difference in seconds: ticks 1000 and then 1016 give 0.016.
        dt = lastTicks_ < 0 ? 0 : static_cast<float>(now - lastTicks_) / 1000.0f;
        // Caps the step after a stall, so that smoothed axes do not leap by the whole pause.
        dt = std::min(dt, engine.time().maximumDeltaTime());
        lastTicks_ = now;
    }
    // Comes last because the axes read held_, mouseDelta_ and scroll_, which are complete only
    // once the queue is empty.
    updateAxes(dt);
}

void Input::handle(const PlatformEvent& event, Engine& engine) {
    const SDL_Event& e = event.sdl;
    switch (e.type) {
        case SDL_QUIT:
            engine.quit();
            break;
        case SDL_KEYDOWN:
            // A held key sends further downs as auto-repeat; they are not new presses.
            if (!e.key.repeat) press(e.key.keysym.sym);
            break;
        case SDL_KEYUP:
            release(e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            // Several text events can arrive in one frame, so they are joined in order.
            text_ += e.text.text;
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            handleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            handleGamepad(event);
            break;
        case SDL_DROPFILE:
            // The platform hands the path over: whoever polls the event frees it.
            if (e.drop.file) {
                dropped_.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        default:
            handleSystem(event);
            break;
    }
}

void Input::handleMouse(const PlatformEvent& event) {
    const SDL_Event& e = event.sdl;
    const Screen& s = engine_.screen();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;  // fingers work the mouse through our own emulation
            mousePos_ = s.fromWindowPoint({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            // Window motion is in points with y down; this makes it px with y up and sums it over
            // the frame. At a scale of 2, a motion of (3, 4) adds (6, -8).
            mouseDelta_ +=
                Vec2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)} * s.scale();
            mousePresent_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The button event's own point is taken, so a click without a preceding motion still
            // lands in the right place. It adds nothing to mouseDelta_.
            mousePos_ = s.fromWindowPoint({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            int64_t id = kMouseKind | mouseButtonIndex(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                press(id);
            else
                release(id);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With flipped ("natural") scrolling SDL reports the opposite values; the sign turns
            // them back, so y + means the same on every setup.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // The precise values keep fractions of a notch, which smooth wheels and trackpads
            // send.
            scroll_ += Vec2{e.wheel.preciseX, e.wheel.preciseY} * sign;
            break;
        }
        default:
            break;
    }
}

void Input::handleGamepad(const PlatformEvent& event) {
    const SDL_Event& e = event.sdl;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event, which is a device index that is good only for opening; in a
            // removed event it is the instance id. That is why the id is read from the opened
            // controller and stored.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                auto p = std::make_unique<Pad>();
                p->controller = c;
                p->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                log::info(std::string("Input: gamepad \"") +
                          (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "\" connected");
                pads_.push_back(std::move(p));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < pads_.size(); ++i) {
                if (pads_[i]->instance == e.cdevice.which) {
                    SDL_GameControllerClose(pads_[i]->controller);
                    // The pads behind this one move down a place, so the number passed to
                    // gamepadAxis can mean another pad after a removal: pad 1 becomes pad 0.
                    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // The id holds the button alone, not the pad, so the same button on different pads
            // counts as one key.
            press(kPadKind | e.cbutton.button);
            break;
        case SDL_CONTROLLERBUTTONUP:
            release(kPadKind | e.cbutton.button);
            break;
        default:
            break;
    }
}

void Input::handleSystem(const PlatformEvent& event) {
    // A lost focus, the app going to the background and a cancelled gesture take every finger away: the
    // platform sends no lift for them, and a finger still on the glass must go down again to count.
    // (The window keeps the engine's screen at its drawable size; its events carry points.)
    const SDL_Event& e = event.sdl;
    // The custom type is compared only when it was registered. Whatever the cause, all fingers are
    // cancelled, not just one.
    bool cancel = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                  e.type == SDL_APP_WILLENTERBACKGROUND || (cancelEvent_ != 0 && e.type == cancelEvent_);
    if (cancel) cancelAllTouches();
}

// --- keys ----------------------------------------------------------------------------------------

int64_t Input::keyId(std::string_view name) const {
    // Names are nearly always asked for in lower case already: look those up as they are.
    bool lowerCase = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // The map can be searched with a string_view, so this common case builds no string.
    if (lowerCase)
        if (auto it = keyIds_.find(name); it != keyIds_.end()) return it->second;
    // Entries are stored in lower case, so "Space" and "space" share one entry and one id.
    std::string key = lower(name);
    if (auto it = keyIds_.find(key); it != keyIds_.end()) return it->second;
    int64_t id = -1;
    if (key.starts_with("mouse ")) {
        int b = std::atoi(key.c_str() + 6);
        // Accepts buttons 0 to 7. "mouse 4" becomes kMouseKind | 4, the id that handleMouse
        // presses for SDL's button 4.
        if (b >= 0 && b < 8) id = kMouseKind | b;
    } else if (key.starts_with("gamepad ")) {
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(key.c_str() + 8);
        if (b != SDL_CONTROLLER_BUTTON_INVALID) id = kPadKind | b;
    } else {
        SDL_Keycode k = SDL_GetKeyFromName(key.c_str());
        if (k != SDLK_UNKNOWN) id = k;
    }
    if (id < 0) log::error("Input: unknown key name \"" + std::string(name) + "\"");
    // Failures are remembered as -1 too, so an unknown name is looked up and reported once and is
    // then a quick miss.
    keyIds_[key] = id;
    return id;
}

bool Input::isKnownKey(std::string_view name) const {
    return keyId(name) >= 0;
}

void Input::press(int64_t id) {
    // A down for an id that is already held changes nothing, so a finger and a real mouse pressing
    // the left button together give one down.
    if (held_.insert(id).second) down_.insert(id);
}

void Input::release(int64_t id) {
    // An up for a key that was neither held nor pressed this frame is ignored, for example when
    // the press went to another window. A key pressed and released within one frame ends up in
    // down_ and up_ but not in held_.
    if (held_.erase(id) > 0 || down_.count(id) > 0) up_.insert(id);
}

bool Input::getKey(std::string_view name) const {
    int64_t id = keyId(name);
    return id >= 0 && held_.count(id) > 0;
}
bool Input::getKeyDown(std::string_view name) const {
    int64_t id = keyId(name);
    return id >= 0 && down_.count(id) > 0;
}
bool Input::getKeyUp(std::string_view name) const {
    int64_t id = keyId(name);
    return id >= 0 && up_.count(id) > 0;
}

bool Input::getMouseButton(int button) const {
    // The id is composed directly with no name lookup, and button 1 here is the same id as the key
    // name "mouse 1".
    return held_.count(kMouseKind | button) > 0;
}
bool Input::getMouseButtonDown(int button) const {
    return down_.count(kMouseKind | button) > 0;
}
bool Input::getMouseButtonUp(int button) const {
    return up_.count(kMouseKind | button) > 0;
}

// --- axes ----------------------------------------------------------------------------------------

void Input::setAxes(std::vector<InputAxis> axes) {
    axes_ = std::move(axes);
    // axes_, axisStates_ and resolved_ share one index and must keep the same length. Resolving
    // the names here spares updateAxes a lookup per key in every frame.
    axisStates_.assign(axes_.size(), AxisState{});
    resolved_.assign(axes_.size(), ResolvedAxis{});
    axisIndex_.clear();
    for (size_t i = 0; i < axes_.size(); ++i) {
        const InputAxis& a = axes_[i];
        // A name may have several bindings, so it maps to a list of indices, kept in binding
        // order.
        axisIndex_[a.name].push_back(i);
        if (a.type == AxisType::Key) {
            // Unknown key names are reported once, here.
            const std::string* names[4] = {&a.positive, &a.altPositive, &a.negative, &a.altNegative};
            // Slots 0 and 1 hold the positive keys, 2 and 3 the negative ones; buttonIn and
            // updateAxes depend on that order. An empty name leaves its slot at -1, which never
            // counts as held.
            for (int k = 0; k < 4; ++k)
                if (!names[k]->empty()) resolved_[i].keys[k] = keyId(*names[k]);
        } else if (a.type == AxisType::Gamepad) {
            // An unknown axis name resolves to -1, which gamepadAxisValue reads as 0.
            resolved_[i].gamepadAxis = SDL_GameControllerGetAxisFromString(a.gamepadAxis.c_str());
        }
    }
}

// Works the same for held, down and up: the caller picks which set is searched. Bindings of other
// types under the same name are passed over, so a stick never acts as a button.
bool Input::buttonIn(std::string_view axis, const std::set<int64_t>& keys) const {
    auto it = axisIndex_.find(axis);
    if (it == axisIndex_.end()) return false;
    for (size_t i : it->second) {
        if (axes_[i].type != AxisType::Key) continue;
        for (int k = 0; k < 2; ++k)  // positive, altPositive
            if (resolved_[i].keys[k] >= 0 && keys.count(resolved_[i].keys[k]) > 0) return true;
    }
    return false;
}

bool Input::getButton(std::string_view axis) const {
    return buttonIn(axis, held_);
}
bool Input::getButtonDown(std::string_view axis) const {
    return buttonIn(axis, down_);
}
bool Input::getButtonUp(std::string_view axis) const {
    return buttonIn(axis, up_);
}

std::vector<std::string> Input::keyboardKeysDown() const {
    std::vector<std::string> names;
    for (int64_t id : down_) {
        // Mouse and pad ids are skipped, since their low bits are not keycodes and SDL would name
        // some other key.
        if (id & (kMouseKind | kPadKind)) continue;
        const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(id));
        if (n && *n) names.push_back(lower(n));
    }
    return names;
}

std::string Input::keyLabel(std::string_view name) const {
    // An empty name is caught before keyId, which would log it as unknown.
    int64_t id = name.empty() ? -1 : keyId(name);
    if (id < 0 || (id & (kMouseKind | kPadKind))) return std::string(name);
    const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(id));
    return n && *n ? std::string(n) : std::string(name);
}

bool Input::hasAxis(std::string_view name) const {
    return axisIndex_.find(name) != axisIndex_.end();
}

float Input::gamepadAxis(int pad, std::string_view axis) const {
    // The string copy supplies the terminating zero that SDL needs and a string_view need not
    // have.
    return gamepadAxisValue(pad, SDL_GameControllerGetAxisFromString(std::string(axis).c_str()));
}

float Input::gamepadAxisValue(int pad, int sdlAxis) const {
    if (sdlAxis < 0 || sdlAxis >= SDL_CONTROLLER_AXIS_MAX) return 0;
    auto a = static_cast<SDL_GameControllerAxis>(sdlAxis);
    float best = 0;
    for (size_t i = 0; i < pads_.size(); ++i) {
        // A negative pad takes in all of them; a number with no pad behind it matches none and
        // leaves 0.
        if (pad >= 0 && static_cast<size_t>(pad) != i) continue;
        float v = static_cast<float>(SDL_GameControllerGetAxis(pads_[i]->controller, a)) / 32767.0f;
        // SDL's range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
        v = std::clamp(v, -1.0f, 1.0f);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

void Input::updateAxes(float dt) {
    for (size_t i = 0; i < axes_.size(); ++i) {
        const InputAxis& a = axes_[i];
        AxisState& s = axisStates_[i];
        switch (a.type) {
            case AxisType::Key: {
                const int64_t* k = resolved_[i].keys;
                auto held = [&](int64_t id) { return id >= 0 && held_.count(id) > 0; };
                // Opposite directions cancel and doubled keys do not add up: positive with
                // negative gives 1 - 1 = 0, positive with altPositive still gives 1.
                float target =
                    (held(k[0]) || held(k[1]) ? 1.0f : 0.0f) - (held(k[2]) || held(k[3]) ? 1.0f : 0.0f);
                stepKeyAxis(a, s, target, dt);
                break;
            }
            case AxisType::Mouse:
                // Not multiplied by dt, because the delta is already the whole movement of this
                // frame: 12 px at a sensitivity of 0.1 reads 1.2.
                s.raw = s.value = (a.axis == 0 ? mouseDelta_.x : mouseDelta_.y) * a.sensitivity;
                break;
            case AxisType::Wheel:
                s.raw = s.value = (a.axis == 0 ? scroll_.x : scroll_.y) * a.sensitivity;
                break;
            case AxisType::Gamepad: {
                float v = gamepadAxisValue(a.gamepad, resolved_[i].gamepadAxis);
                // The dead zone is tested before the sensitivity, and what passes is not rescaled.
                // With a dead zone of 0.2, 0.19 reads 0 and 0.21 stays 0.21.
                if (std::fabs(v) < a.deadZone) v = 0;
                s.raw = s.value = v * a.sensitivity;
                break;
            }
        }
    }
}

float Input::bindingValue(size_t i, bool raw) const {
    // The running state keeps the binding's own sign (the key smoothing steps from it each frame); the
    // inversion applies only to what is read.
    float v = raw ? axisStates_[i].raw : axisStates_[i].value;
    return axes_[i].invert ? -v : v;
}

float Input::getAxis(std::string_view name) const {
    auto it = axisIndex_.find(name);
    if (it == axisIndex_.end()) {
        // The set insertion succeeds only the first time, so a name asked for every frame gives
        // one error line.
        if (unknownAxes_.insert(std::string(name)).second)
            log::error("Input: no axis named \"" + std::string(name) + "\" in Config/input.json");
        return 0;
    }
    float best = 0;
    for (size_t i : it->second) {
        float v = bindingValue(i, false);
        // The strongest binding wins with its sign and nothing is summed: keys at 0.4 and a stick
        // at -0.7 read -0.7. On a tie the earlier binding stays.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float Input::getAxisRaw(std::string_view name) const {
    auto it = axisIndex_.find(name);
    // getAxis handles the unknown name, so both calls share the single error line and the 0.
    if (it == axisIndex_.end()) return getAxis(name);
    float best = 0;
    for (size_t i : it->second) {
        float v = bindingValue(i, true);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// --- touches -------------------------------------------------------------------------------------

void Input::beginTouchFrame() {
    // Fingers lifted last frame are gone; the rest start the frame resting.
    touchEvents_.clear();
    // Walks backwards so that an erase does not shift entries still to be visited. Both vectors
    // lose the same index, which keeps them parallel.
    for (size_t i = touches_.size(); i-- > 0;) {
        if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        t.deltaPosition = {};
        // handleFinger measures the frame's delta from here.
        fingers_[i].lastPosition = t.position;
        if (fingers_[i].upPending) {
            // Lifted in the frame it went down: its Ended event came with that frame's events.
            fingers_[i].upPending = false;
            t.phase = TouchPhase::Ended;
            // The emulated left button is released only now, so a quick tap shows the mouse button
            // down in one frame and up in the next.
            emulateMouse(i);
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
}

// An ended touch stays listed until the next frame starts, so one device finger may have two
// entries after a lift and a new press; only the one still down is returned. An upPending touch
// counts as lifted although its phase still says Began.
int Input::liveTouch(int64_t device, int64_t finger) const {
    for (size_t i = 0; i < fingers_.size(); ++i) {
        const Finger& g = fingers_[i];
        TouchPhase p = touches_[i].phase;
        if (g.device == device && g.id == finger && !g.upPending && p != TouchPhase::Ended &&
            p != TouchPhase::Canceled)
            return static_cast<int>(i);
    }
    return -1;
}

void Input::record(size_t i, TouchPhase phase) {
    touchEvents_.push_back({touches_[i].fingerId, phase, touches_[i].position,
                            fingers_[i].device == static_cast<int64_t>(SDL_MOUSE_TOUCHID)});
}

void Input::fingerDown(int64_t device, int64_t finger, Vec2 pos) {
    // A touch takes the lowest small id that no touch of this frame has, so that a finger lifted and
    // another put down within one frame are two touches, each with its own id.
    int id = 0;
    // With ids 0 and 2 in use, the new finger gets 1.
    while (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; }))
        ++id;
    Touch t;
    t.fingerId = id;
    t.phase = TouchPhase::Began;
    t.position = t.rawPosition = pos;
    touches_.push_back(t);
    // Both vectors grow together before record and emulateMouse run, since those index both.
    fingers_.push_back({device, finger, false, pos});
    record(touches_.size() - 1, TouchPhase::Began);
    emulateMouse(touches_.size() - 1);
}

void Input::handleFinger(const PlatformEvent& event) {
    const SDL_Event& e = event.sdl;
    const SDL_TouchFingerEvent& f = e.tfinger;
    Vec2 s = engine_.screen().size();  // fingers come as fractions of the window
    // SDL's fractions run from the top left, so y is turned over: 0.25 on a screen 800 px high is
    // 600 px from the bottom.
    Vec2 pos{f.x * s.x, (1.0f - f.y) * s.y};
    int live = liveTouch(f.touchId, f.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (live < 0)
            fingerDown(f.touchId, f.fingerId,
                       pos);  // a second down for a finger that is down: keep the first
        return;
    }
    if (live < 0) return;  // a finger that was cancelled, or never seen going down
    size_t index = static_cast<size_t>(live);
    Touch& t = touches_[index];
    Finger& g = fingers_[index];
    t.position = pos;
    // Assigned, not added: the delta runs from the start of the frame, so two motions of 5 px each
    // leave 10.
    t.deltaPosition = pos - g.lastPosition;
    if (e.type == SDL_FINGERMOTION) {
        // A finger that went down this frame keeps showing Began, so a reader of the touches
        // cannot miss the start. The move still reaches touchEvents_.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        record(index, TouchPhase::Moved);
    } else {
        if (t.phase == TouchPhase::Began)
            g.upPending = true;  // the frame's touches show Began now and Ended the next
        else
            t.phase = TouchPhase::Ended;
        record(index, TouchPhase::Ended);
    }
    // Comes after the phase is set, because emulateMouse decides by it. For an upPending finger it
    // sees Began and only moves the mouse; the release follows from beginTouchFrame.
    emulateMouse(index);
}

void Input::cancelAllTouches() {
    for (size_t i = 0; i < touches_.size(); ++i) {
        // Skips touches that are already lifted. One with upPending has recorded its Ended and
        // still finishes in the next frame, so it gets no Canceled on top.
        if (liveTouch(fingers_[i].device, fingers_[i].id) != static_cast<int>(i)) continue;
        touches_[i].phase = TouchPhase::Canceled;
        record(i, TouchPhase::Canceled);
        emulateMouse(i);
    }
}

void Input::emulateMouse(size_t i) {
    // One finger at a time works the mouse: the first to go down while no other holds it. The mouse turned
    // finger (a phone run on a desktop) is the mouse already.
    const Touch& t = touches_[i];
    const Finger& f = fingers_[i];
    if (!simulateMouse_ || f.device == SDL_MOUSE_TOUCHID) return;
    // Finger ids are told apart only together with their device, so both must match.
    bool holds = mouseFinger_ == f.id && mouseFingerDevice_ == f.device;
    // A finger that went down while another held the mouse does not inherit it when that one
    // lifts; a fresh Began is needed.
    if (!holds && !(mouseFinger_ < 0 && t.phase == TouchPhase::Began)) return;
    int64_t left = kMouseKind | 0;
    if (t.phase == TouchPhase::Began && !holds) {
        mouseFinger_ = f.id;
        mouseFingerDevice_ = f.device;
        // The mouse jumps to the new finger without adding to mouseDelta_; otherwise a tap far
        // from the last position would read as a big swipe.
        mousePos_ = t.position;
        press(left);
        return;
    }
    mouseDelta_ += t.position - mousePos_;
    mousePos_ = t.position;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        // Frees the mouse for the next finger that goes down.
        release(left);
        mouseFinger_ = -1;
    }
}

void Input::setSimulateMouseWithTouches(bool on) {
    // The button has to be released here: once simulateMouse_ is false, emulateMouse returns early
    // and the finger's lift would leave the button held.
    if (!on && simulateMouse_ && mouseFinger_ >= 0) {
        release(kMouseKind | 0);
        mouseFinger_ = -1;
    }
    simulateMouse_ = on;
}

// --- injection -----------------------------------------------------------------------------------

void Input::injectKey(std::string_view name, bool down) {
    int64_t id = keyId(name);
    if (id < 0 || !eventsInit_) return;
    SDL_Event e{};
    // Mouse names take the mouse path, so the event also carries the injected position. The low
    // byte of the id is the button index.
    if (id & kMouseKind) {
        injectMouseButton(static_cast<int>(id & 0xff), down);
        return;
    }
    if (id & kPadKind) {
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<uint8_t>(id & 0xff);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = static_cast<SDL_Keycode>(id);
        // handle reads only the keycode; the scancode is there for hooks that look at the event.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(id));
    }
    SDL_PushEvent(&e);
}

void Input::injectText(std::string_view utf8) {
    if (!eventsInit_) return;
    // An event holds up to 31 bytes: longer text goes in pieces, cut between characters.
    while (!utf8.empty()) {
        size_t n = std::min<size_t>(utf8.size(), sizeof(SDL_TextInputEvent::text) - 1);
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        utf8.substr(0, n).copy(e.text.text, n);
        e.text.text[n] = 0;
        SDL_PushEvent(&e);
        utf8.remove_prefix(n);
    }
}

void Input::setTextInput(bool on) {
    int before = textInputs_;
    // Only the steps from 0 to 1 and from 1 to 0 reach SDL, so after two asks and one end the text
    // entry stays on. An end without an ask leaves the count at 0.
    textInputs_ = std::max(0, textInputs_ + (on ? 1 : -1));
    if (!eventsInit_) return;
    if (before == 0 && textInputs_ > 0) SDL_StartTextInput();
    if (before > 0 && textInputs_ == 0) SDL_StopTextInput();
}

void Input::injectMouseMove(Vec2 delta) {
    if (!eventsInit_) return;
    // The platform speaks whole window points: the event carries the rounded points of both ends.
    const Screen& s = engine_.screen();
    Vec2 from = s.toWindowPoint(injectAt_), to = s.toWindowPoint(injectAt_ + delta);
    // Keeps the unrounded position, so small moves add up instead of being lost to rounding.
    injectAt_ += delta;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(std::lround(to.x));
    e.motion.y = static_cast<int>(std::lround(to.y));
    // Taking the difference of the rounded ends keeps the sum of the motions equal to the change
    // in position. Going from 10.4 to 10.8 sends 1 (10 to 11), and on to 11.2 sends 0.
    e.motion.xrel = e.motion.x - static_cast<int>(std::lround(from.x));
    e.motion.yrel = e.motion.y - static_cast<int>(std::lround(from.y));
    SDL_PushEvent(&e);
}

void Input::injectMouseAtWindowPoint(Vec2 point) {
    injectMousePosition(engine_.screen().fromWindowPoint(point));
}

void Input::injectMousePosition(Vec2 position) {
    // Sent as a move from the last injected spot, so that a jump to a position also reports the
    // matching mouse delta.
    injectMouseMove(position - injectAt_);
}

void Input::injectMouseButton(int button, bool down) {
    if (!eventsInit_) return;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = sdlMouseButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // The event carries the injected position because handleMouse takes mousePos_ from it, so a
    // move followed by a press in the same frame clicks at the new spot.
    Vec2 at = engine_.screen().toWindowPoint(injectAt_);
    e.button.x = static_cast<int>(std::lround(at.x));
    e.button.y = static_cast<int>(std::lround(at.y));
    SDL_PushEvent(&e);
}

void Input::injectMouseWheel(Vec2 notches) {
    if (!eventsInit_) return;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number fields drop the fraction: half a notch gives 0 here and 0.5 in preciseY,
    // which is the one handleMouse reads.
    e.wheel.x = static_cast<int>(notches.x);
    e.wheel.y = static_cast<int>(notches.y);
    e.wheel.preciseX = notches.x;
    e.wheel.preciseY = notches.y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void Input::injectTouch(int64_t finger, TouchPhase phase, Vec2 position) {
    if (!eventsInit_) return;
    SDL_Event e{};
    if (phase == TouchPhase::Canceled) {
        e.type = cancelEvent_;
        // handleSystem goes by the event type alone; the device and finger only travel along with
        // it.
        e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(kInjectedTouchDevice));
        e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(finger));
        SDL_PushEvent(&e);
        return;
    }
    if (phase == TouchPhase::Stationary) return;  // resting fingers send nothing
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Moved ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
    e.tfinger.touchId = kInjectedTouchDevice;
    e.tfinger.fingerId = finger;
    Vec2 s = engine_.screen().size();
    e.tfinger.x = position.x / s.x;
    // Reverses the conversion in handleFinger: 200 px up on a screen 800 px high becomes 0.75, and
    // (1 - 0.75) * 800 gives 200 again.
    e.tfinger.y = 1.0f - position.y / s.y;
    e.tfinger.pressure = phase == TouchPhase::Ended ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
}

void Input::injectQuit() {
    if (!eventsInit_) return;
    SDL_Event e{};
    // The engine is asked to quit when the event is polled, not during this call.
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void Input::injectDrop(const std::string& path) {
    if (!eventsInit_) return;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    // Copied with SDL's allocator, because handle releases the path with SDL_free after the poll.
    e.drop.file = SDL_strdup(path.c_str());
    if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);  // not taken: nobody else will free it
}

void Input::injectFocusLost() {
    if (!eventsInit_) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Takes the same way through handleSystem as a real focus loss: touches are cancelled and a
    // mouse button held by a finger goes up, while held keys stay as they are.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

}  // namespace eng
