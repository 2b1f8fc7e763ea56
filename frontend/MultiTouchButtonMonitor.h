#pragma once
// The on-screen control panel of the game scene on phones: three slide pads (clutch, throttle and lean,
// "MoveL"), front and rear brake hold buttons, the two gear buttons, the countdown label and a diagnostic
// label. It turns the finger holding each pad into a per-frame displacement in screen px and the holding of
// each brake button into a brake level that ramps between 0 and 1; the game controller reads them.
//
// The pads show where the platform drives with the touch panel (DriveInput::modeFor: the phones); on other
// platforms they are hidden and the panel reads no touches, while the brake levels still follow their
// buttons, ramped as the desktop brake key is (DriveInput::ramp).
//
// The player's settings (Settings.h) apply while the panel lives: the controls' size, opacity and a
// left-handed mirror of their layout (TouchLayout.h), followed whenever they or the screen change; at
// creation it also hands the volumes to the sound and fullscreen to the window, so a run started straight
// into the game scene sounds and shows as the menu would have set it.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/TouchLayout.h"
#include "frontend/mess.h"

class MultiTouchButtonMonitor : public eng::Component {
public:
    eng::Ref<eng::Button> brakeButton;      ///< rear-brake hold button
    eng::Ref<eng::Button> frontButton;      ///< front-brake hold button
    eng::Ref<eng::Button> clutchButton;     ///< clutch slide pad
    eng::Ref<eng::Button> throttleButton;   ///< throttle slide pad
    eng::Ref<eng::Button> MoveLButton;      ///< lean slide pad
    eng::Ref<eng::Button> addButton;        ///< gear-up button
    eng::Ref<eng::Button> subButton;        ///< gear-down button
    eng::Ref<eng::Text> TextMesh;           ///< diagnostic label: hidden, the pad names go to the log
    eng::Ref<eng::Text> timeTextMesh;       ///< countdown label (may be absent)
    static inline float FbrakePower = 0;    ///< front brake level, 0..1
    static inline float FbrakeTime = 0.2f;  ///< s for the front brake to ramp over 0..1
    static inline float BbrakePower = 0;    ///< rear brake level, 0..1
    static inline float BbrakeTime = 0.2f;  ///< s for the rear brake to ramp over 0..1
    eng::Vec2 clutchMove;                   ///< px the clutch finger moved since the last frame
    eng::Vec2 throttleMove;                 ///< px the throttle finger moved since the last frame
    eng::Vec2 MoveLMove;                    ///< px the lean finger moved since the last frame
    bool isForntBraking = false;            ///< the front brake button is held
    bool isBackBraking = false;             ///< the rear brake button is held
    std::array<mess, 3> buttonMess;         ///< 0 clutch, 1 throttle, 2 lean

    /// Frees all three pads and restarts the input's mouse emulation; the brakes are left as they are.
    void resetButton();
    /// The countdown label reads "时间:" + time.
    void setTimeUIText(const std::string& time);
    void FReleaseBrakeDo() { isForntBraking = true; }
    void FReleaseBrakeUp() { isForntBraking = false; }
    void BReleaseBrakeDo() { isBackBraking = true; }
    void BReleaseBrakeUp() { isBackBraking = false; }

    void onCreate() override;
    void onStart() override;
    void update() override;

    static void describe(eng::Fields<MultiTouchButtonMonitor>& f) {
        f("brakeButton", &MultiTouchButtonMonitor::brakeButton);
        f("frontButton", &MultiTouchButtonMonitor::frontButton);
        f("clutchButton", &MultiTouchButtonMonitor::clutchButton);
        f("throttleButton", &MultiTouchButtonMonitor::throttleButton);
        f("MoveLButton", &MultiTouchButtonMonitor::MoveLButton);
        f("addButton", &MultiTouchButtonMonitor::addButton);
        f("subButton", &MultiTouchButtonMonitor::subButton);
        f("TextMesh", &MultiTouchButtonMonitor::TextMesh);
        f("timeTextMesh", &MultiTouchButtonMonitor::timeTextMesh);
        f.method("FReleaseBrakeDo", &MultiTouchButtonMonitor::FReleaseBrakeDo);
        f.method("FReleaseBrakeUp", &MultiTouchButtonMonitor::FReleaseBrakeUp);
        f.method("BReleaseBrakeDo", &MultiTouchButtonMonitor::BReleaseBrakeDo);
        f.method("BReleaseBrakeUp", &MultiTouchButtonMonitor::BReleaseBrakeUp);
        f.method("resetButton", &MultiTouchButtonMonitor::resetButton);
    }

private:
    /// The screen point, seen through the main camera at 100 units, inside the pad's rectangle (left and
    /// bottom edges inside, right and top outside).
    bool IsTouchInsideButton(const eng::RectTransform& buttonRect, eng::Vec2 touchPos) const;
    /// A finger put down: the first free pad under it (clutch, throttle, lean) takes it.
    void takePad(const eng::TouchEvent& t);
    /// Places the seven controls for the current settings when they or the panel's size changed.
    void followSettings();

    TouchLayout layout_;
    TouchLayout::Look laidOutFor_;
    eng::Vec2 laidOutIn_{-1, -1};  // the panel's size in canvas units at the last layout (none yet)
};
