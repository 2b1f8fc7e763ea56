#include "frontend/MultiTouchButtonMonitor.h"

#include <algorithm>

#include "bike/DriveInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "frontend/Settings.h"
#include "game/RunContext.h"

DR_COMPONENT(MultiTouchButtonMonitor);

void MultiTouchButtonMonitor::onCreate() {
    bool on = DriveInput::modeFor(engine().platform()) == DriveInput::Mode::Touch;
    std::vector<eng::Node*> controls;
    for (auto* b :
         {&frontButton, &brakeButton, &clutchButton, &throttleButton, &MoveLButton, &addButton, &subButton}) {
        if (!*b) continue;
        (*b)->node().setActive(on);
        controls.push_back(&(*b)->node());
    }
    layout_.capture(controls);
    // The diagnostic label would show the pads' names as the code knows them: it stays hidden and empty.
    if (TextMesh) {
        TextMesh->setText("");
        TextMesh->node().setActive(false);
    }
    const Settings& settings = Settings::current(engine());
    settings.apply(engine());
    RunContext::of(engine()).ghosts = settings.ghosts;  // the game takes the player's ghost switch from here
}

void MultiTouchButtonMonitor::followSettings() {
    const Settings& s = Settings::current(engine());
    TouchLayout::Look look{s.touchPadSize, s.touchPadOpacity, s.leftHanded};
    auto* rt = getComponent<eng::RectTransform>();
    const eng::Rect r = rt ? rt->rect() : eng::Rect{};
    eng::Vec2 size{r.width, r.height};
    if (look == laidOutFor_ && size == laidOutIn_) return;
    layout_.apply(look, size);
    laidOutFor_ = look;
    laidOutIn_ = size;
}

void MultiTouchButtonMonitor::onStart() {
    buttonMess = {};
    for (mess& m : buttonMess) m.release();
    buttonMess[0].name = "clutch";
    buttonMess[1].name = "throttle";
    buttonMess[2].name = "MoveL";
}

void MultiTouchButtonMonitor::update() {
    followSettings();
    float dt = engine().time().deltaTime();
    FbrakePower = DriveInput::ramp(FbrakePower, isForntBraking, FbrakeTime, dt);
    BbrakePower = DriveInput::ramp(BbrakePower, isBackBraking, BbrakeTime, dt);

    auto* input = engine().module<eng::Input>();
    if (DriveInput::modeFor(engine().platform()) != DriveInput::Mode::Touch || !input) return;
    if (input->touchCount() == 0 && input->touchEvents().empty()) return;
    // Every finger event of the frame in the order it happened: a finger lifted and another put down with
    // the same id within one frame are two fingers, never one.
    for (const eng::TouchEvent& t : input->touchEvents()) {
        switch (t.phase) {
            case eng::TouchPhase::Began:
                takePad(t);
                break;
            case eng::TouchPhase::Moved:
                for (mess& m : buttonMess)
                    if (m.number == t.fingerId) m.currPos = t.position;
                break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Canceled:
                // A touch the system takes away frees its pad too: otherwise the next finger to get the
                // same id, anywhere on the screen, would drive the pad with a jump from the old position.
                for (mess& m : buttonMess)
                    if (m.number == t.fingerId) m.release();
                break;
            case eng::TouchPhase::Stationary:
                break;
        }
    }
    eng::Vec2* moves[3] = {&clutchMove, &throttleMove, &MoveLMove};
    for (size_t k = 0; k < buttonMess.size(); ++k) {
        *moves[k] = buttonMess[k].currPos - buttonMess[k].lastPos;
        buttonMess[k].lastPos = buttonMess[k].currPos;
    }
}

void MultiTouchButtonMonitor::takePad(const eng::TouchEvent& t) {
    const std::array<eng::Button*, 3> pads = {clutchButton.get(), throttleButton.get(), MoveLButton.get()};
    static constexpr const char* kPadNames[3] = {"clutchButton", "throttleButton", "MoveLButton"};
    for (size_t k = 0; k < pads.size(); ++k) {
        auto* rect = pads[k] ? pads[k]->getComponent<eng::RectTransform>() : nullptr;
        if (!rect || !IsTouchInsideButton(*rect, t.position) || buttonMess[k].held()) continue;
        buttonMess[k].number = t.fingerId;
        buttonMess[k].currPos = buttonMess[k].lastPos = t.position;
        eng::log::info(kPadNames[k]);  // for the log only: a name meant for code is never drawn
        return;
    }
}

bool MultiTouchButtonMonitor::IsTouchInsideButton(const eng::RectTransform& buttonRect,
                                                  eng::Vec2 touchPos) const {
    eng::Camera* cam = eng::Camera::main(scene());
    if (!cam) {
        eng::log::error("MultiTouchButtonMonitor: the scene has no main camera to test touches with");
        return false;
    }
    eng::Vec3 world = cam->screenToWorldPoint({touchPos.x, touchPos.y, 100});
    eng::log::info(eng::format("button:{0},position:{1},worldPos:{2}", buttonRect.rect(), touchPos, world));
    return buttonRect.containsScreenPoint(touchPos, *cam, 100);
}

void MultiTouchButtonMonitor::resetButton() {
    for (mess& m : buttonMess) m.release();
    MoveLMove = clutchMove = throttleMove = {};
    if (auto* input = engine().module<eng::Input>()) {
        input->setSimulateMouseWithTouches(false);
        input->setSimulateMouseWithTouches(true);
    }
}

void MultiTouchButtonMonitor::setTimeUIText(const std::string& time) {
    if (timeTextMesh) timeTextMesh->setText("时间:" + time);
}
