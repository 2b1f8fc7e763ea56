#pragma once
// The in-game HUD on the game scene's canvas: the clutch and brake levers, the throttle grip's gauge, the
// engine-speed and road-speed dials with the gear number, and the four widget groups switched by the game
// state (the main interface panel while a level loads, the play widgets during a run, the result panel,
// which is also the pause panel, and the finish panel). Its button handlers start a mode, revive, continue,
// restart, leave and change gear, each through the game controller.
//
// The HUD is laid out for 1920 x 1080 and fitted to the screen by the canvas's own scaling (the
// smaller of the width and height ratios), so it is not scaled a second time here.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameControl.h"
#include "game/GameState.h"
#include "game/RunFigures.h"

class GameUIControl : public eng::Component {
public:
    static constexpr const char* kCourse = "赛道码";
    static constexpr const char* kScore = "得分 {0}";  ///< the run's score so far
    static constexpr const char* kBadCode = "赛道码无效";

    eng::Ref<eng::Node> clutch;         ///< clutch lever; z angle 0..20 deg, 20 at rest (clutch 0)
    eng::Ref<eng::Node> brake;          ///< brake lever; z angle 339 (full brake) .. 359 deg (rest)
    eng::Ref<eng::Node> throttle;       ///< throttle gauge; its image's material float "_offset" 0..0.6
    eng::Ref<eng::Node> RPMPointer;     ///< engine-speed pointer; 0 deg at 0 rpm, -216 deg at 12000 rpm
    eng::Ref<eng::Node> SpeedPointer;   ///< road-speed pointer; 0 deg at 0 km/h, -108 deg at 120 km/h
    eng::Ref<eng::Text> GearText;       ///< the current gear number
    eng::Ref<eng::Node> mainInterface;  ///< the main interface panel (mode buttons), shown while loading
    eng::Ref<eng::Node> playGameUI;     ///< the play widgets
    eng::Ref<GameControl> gameControl;  ///< the game controller
    eng::Ref<eng::Node> dieGameInUI;    ///< the result panel, with its DieGame
    eng::Ref<eng::Node> endGameInUI;    ///< the finish panel, with its EndGame
    eng::Ref<eng::Text> ghostMark;      ///< how far ahead of or behind the ghost the player is (ReplayGhost)
    eng::Ref<eng::Text> courseCode;     ///< a rally's course code, on the play widgets
    eng::Ref<eng::InputField> codeField;  ///< on the main interface panel: a course code for the rally button
    eng::Ref<eng::Text> codeMessage;      ///< why a typed code is refused
    eng::Ref<eng::Text> scoreText;        ///< the run's score, on the play widgets
    eng::Ref<eng::Slider> runProgress;    ///< share of the way from the start to the finish flag, 0..1
    eng::Ref<eng::Text> hintText;         ///< the first ride's hint on how to ride off (hidden otherwise)

    /// Shows the widget groups of a state; other states leave them as they are.
    void setInterface(GameState state);
    /// Moves the clutch lever (integrating), the brake lever (directly) and the throttle gauge (by steps).
    void ControlFunction(float clutchT, float brakeT, float throttleT);
    /// Engine speed (rpm), road speed (km/h) and gear onto the dials and the gear number.
    void setPointerGear(float rPMP, float speedP, int gear);
    /// Puts the levers and the throttle gauge back to rest.
    void RestGame();
    /// Fills the result panel after a crash (type false) or a time-out (true).
    void setDieGameUI(const std::string& timeData, int DieNumber, float scoreData, bool type);
    /// Fills the result panel for the exit question.
    void setExitGameUI(const std::string& timeData, int DieNumber, float scoreData);
    /// Fills the result panel for the pause.
    void setPauseGameUI(const std::string& timeData, int DieNumber, float scoreData);
    /// The result panel back in its crash mode with its cover hidden, as a revive or a continue leaves it.
    void leaveResultPanel();
    /// The run's figures onto both panels.
    void setFigures(const RunFigures& figures);
    /// Fills the finish panel.
    void setEndGameUI(const std::string& timeData, int DieNumber, float scoreData);
    /// The record line(s) under the finish panel's rows and whether its race button shows.
    void setEndRecord(const std::string& text, bool canRace);
    /// A rally's course code on the play widgets ("" hides it).
    void showCourse(const std::string& code);
    /// The run's score on the play widgets (a whole number, like the result panels show it).
    void setScore(float score);
    /// The bar of the way to the finish: share 0..1 of it ridden; a negative share (no finish) hides it.
    void setProgress(float share);
    /// The first ride's hint ("" hides it).
    void showHint(const std::string& text);

    // --- button handlers ----------------------------------------------------------------------------
    void rallyButtonFunction();
    void steeplechaseButtonFunction();
    void reviveGameDieButtonFunction();
    void exitGameDieButtonFunction();
    void EndLevelButtonFunciton();
    void AddUIButtonFunction();
    void SubButtonFunction();
    void exitGameButtonFunction();
    void continueButtonFunction();
    /// The restart button of the pause, crash and finish panels: the same run again from its start.
    void restartButtonFunction();
    /// The finish panel's race button: the same map again at once, against its best run.
    void raceGhostButtonFunction();

    /// Fits the 1920 x 1080 layout to the screen: the smaller of the two ratios, through the canvas.
    void AdjustCanvasSize();
    /// The uniform scale that fits a 1920 x 1080 layout into a screen of w x h px.
    static float fitScale(float w, float h);

    // --- read access for tests --------------------------------------------------------------------
    float throttleOffsetValue() const { return throttleOffset; }

    void onCreate() override;
    void onStart() override;
    void update() override;

    static void describe(eng::Fields<GameUIControl>& f) {
        f("clutch", &GameUIControl::clutch);
        f("brake", &GameUIControl::brake);
        f("throttle", &GameUIControl::throttle);
        f("RPMPointer", &GameUIControl::RPMPointer);
        f("SpeedPointer", &GameUIControl::SpeedPointer);
        f("GearText", &GameUIControl::GearText);
        f("mainInterface", &GameUIControl::mainInterface);
        f("playGameUI", &GameUIControl::playGameUI);
        f("gameControl", &GameUIControl::gameControl);
        f("dieGameInUI", &GameUIControl::dieGameInUI);
        f("endGameInUI", &GameUIControl::endGameInUI);
        f("ghostMark", &GameUIControl::ghostMark);
        f("courseCode", &GameUIControl::courseCode);
        f("codeField", &GameUIControl::codeField);
        f("codeMessage", &GameUIControl::codeMessage);
        f("scoreText", &GameUIControl::scoreText);
        f("runProgress", &GameUIControl::runProgress);
        f("hintText", &GameUIControl::hintText);
        f.method("rallyButtonFunction", &GameUIControl::rallyButtonFunction);
        f.method("steeplechaseButtonFunction", &GameUIControl::steeplechaseButtonFunction);
        f.method("reviveGameDieButtonFunction", &GameUIControl::reviveGameDieButtonFunction);
        f.method("exitGameDieButtonFunction", &GameUIControl::exitGameDieButtonFunction);
        f.method("EndLevelButtonFunciton", &GameUIControl::EndLevelButtonFunciton);
        f.method("AddUIButtonFunction", &GameUIControl::AddUIButtonFunction);
        f.method("SubButtonFunction", &GameUIControl::SubButtonFunction);
        f.method("exitGameButtonFunction", &GameUIControl::exitGameButtonFunction);
        f.method("continueButtonFunction", &GameUIControl::continueButtonFunction);
        f.method("restartButtonFunction", &GameUIControl::restartButtonFunction);
        f.method("raceGhostButtonFunction", &GameUIControl::raceGhostButtonFunction);
    }

private:
    std::shared_ptr<eng::Material> throttleM;  ///< the throttle image's material, taken on the first frame
    float throttleOffset = 0;                  ///< opening shown by the gauge, 0..0.6
    std::deque<float> speedBuffer;             ///< the last engine-speed pointer angles, deg
    int bufferSize = 10;                       ///< length of both averaging windows
    std::deque<float> speedBuffer2;            ///< the last road-speed pointer angles, deg
    int fittedW_ = 0, fittedH_ = 0;            ///< the screen size the canvas was last fitted to, px
    /// The angle a pointer was last turned to here, and its object's transform version right after.
    struct PointerShown {
        float z = 0;           ///< deg
        uint64_t version = 0;  ///< Node::transformVersion after the turn
        bool any = false;      ///< it was turned here
    };
    PointerShown rpmShown_, speedShown_;
    int64_t scoreShown_ = -1;  ///< the score the label shows (-1: none yet)
    /// Turns a pointer to z deg, unless it stands there from the last turn and nothing moved it since.
    static void turnPointer(eng::Node& pointer, float z, PointerShown& shown);
};
