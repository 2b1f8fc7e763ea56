/*
 * Attaches a virtual joystick to SDL and writes axis and button states into it by name. The
 * constructor stops at the first step that fails and keeps SDL's message, after which the setters
 * return false.
 */
#include "engine/input/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

VirtualGamepad::VirtualGamepad() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declaring the full controller ranges lets the setters use SDL's controller enum values
    // directly as joystick axis and button indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) {
        error_ = SDL_GetError();
        return;
    }
    joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) error_ = SDL_GetError();
}

VirtualGamepad::~VirtualGamepad() {
    // The handle is closed before its device is detached. Each step has its own test because
    // attaching can succeed while opening fails.
    if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
}

bool VirtualGamepad::setAxis(std::string_view name, float value) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
    if (!joystick_ || a == SDL_CONTROLLER_AXIS_INVALID) return false;
    // Clamping first keeps the product within Sint16: 2.0 becomes 32767 and -1 becomes -32767.
    auto raw = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    return SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), a, raw) == 0;
}

bool VirtualGamepad::setButton(std::string_view name, bool down) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
    if (!joystick_ || b == SDL_CONTROLLER_BUTTON_INVALID) return false;
    return SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), b, down ? 1 : 0) == 0;
}

}  // namespace eng
