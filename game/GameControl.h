#pragma once
// The controller of the game scene, on the root object "Game". It owns the class-wide game state, starts the
// chosen mode, spawns the player's bike and respawns it after a crash, runs the countdown, keeps the run's
// score and revives, reacts to the end of a run (crash, time-out, exit question, finish) and pays the score
// into the saved gold when the run is left. The bike and the level read its state; the rider reports
// crashes and props to it, the finish flag the end of a run.
//
// The exit question and the pause (Esc, the phone's back button, a gamepad's start) stop the world: the
// scene takes no physics steps until the run goes on, so the bike stands where it was and the replay being
// recorded has no steps in between. A restart rides the run again from its start: the game scene is loaded
// again with the same mode, map or course and bike. The finish panel comes up a moment after the finish,
// the bike coasting on in view (sooner when it has rolled kFinishRunOut past the flag); under the panel the
// world stands still.
//
// Every reference is checked before it is used (a missing one is an error line and the step is skipped,
// never a crash); a current bike that is not in the catalogue, or whose template is missing, is logged and
// "J125" rides instead. A run that cannot start (the map does not load, no bike can be built at all) does
// not: the menu's map list opens and says why. Without a HUD below it (the bike's and the course's test
// scenes) it only takes the rider's and the finish flag's reports and runs no game of its own.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/GameReplays.h"
#include "game/GameState.h"
#include "game/GameType.h"
#include "game/RunFigures.h"
#include "game/RunGuide.h"

class MotoControl;
class GameUIControl;
class CameraFollow;
class BackGround;
class scene;
class MultiTouchButtonMonitor;
class RunContext;
struct CourseCode;
namespace eng {
class Text;
}

class GameControl : public eng::Component {
public:
    eng::Ref<MotoControl> motoControl;                   ///< the current bike; replaced by every spawn
    eng::Ref<GameUIControl> gameUIControl;               ///< the in-game HUD, found below at creation
    eng::Ref<CameraFollow> cameraFollow;                 ///< the camera follower, found below at creation
    eng::Ref<BackGround> InGameBackGround;               ///< the in-game backdrop, found below at creation
    eng::Ref<::scene> scenes;                            ///< the level builder, found below at creation
    eng::Ref<MultiTouchButtonMonitor> multiTouchButton;  ///< the touch panel, set on the scene
    eng::Ref<eng::Text> platformLabel;  ///< shows platformText, under the HUD's panels (none: not shown)
    int DieNumber = 0;                  ///< revives in the current run
    float scoreNumber = 0;              ///< score of the current run, a whole number >= 0
    int propsNumber = 0;                ///< props picked up in the current run

    /// s from the finish to the finish panel: the player sees the bike cross the line and coast on.
    static constexpr float kFinishPanelDelay = 1.2f;
    /// m past the finish flag the bike rolls at most before the finish panel comes up (sooner than the delay
    /// at speed): the game's maps have 16 m of ground past the flag.
    static constexpr float kFinishRunOut = 8.0f;

    static inline GameState State = GameState::MAIN_INTERFACE;  ///< 0 at program start, kept across scenes

    std::string platformText;         ///< text of the diagnostic platform label
    float currTime = 0;               ///< remaining countdown, s
    float totalTime = 10;             ///< countdown of the current mode, s (steeplechase 900, rally 2400)
    float pauseTime = 0;              ///< remaining time saved by the pause, s
    bool isPaused = false;            ///< the countdown is paused
    bool isRunning = false;           ///< the countdown is running
    bool windowsBrakeSwitch = false;  ///< the desktop brake key is held
    float windowsBrake = 0;           ///< the desktop brake level, 0..1, ramped by DriveInput::desktop
    int GGear = 1;                    ///< gear chosen with the on-screen buttons, 1..5

    static GameState GetState() { return State; }
    static void SetGameState(GameState state) { State = state; }

    /// Sets up steeplechase and starts loading the chosen map (the state is left as it is). Does nothing
    /// while a map is loading.
    void steeplechaseInit();
    /// Sets up rally, builds the course, spawns the bike and starts the run at once.
    void rallyInit();
    /// A map is being loaded: the steeplechase button, which would start the load again, does nothing until
    /// it is over (the rally button builds its course at once and ends the load).
    bool loadUnderWay() const;
    /// Replaces the current bike by a fresh instance of the current bike's template.
    void RestMoto();
    /// A prop picked up by the rider: its value by its name ("500", "50", "100", tested independently).
    void PickProps(const std::string& name);
    /// The run ends crashed (type false) or timed out (true); only in IN_GAME.
    void dieGameStop(bool type);
    /// The finish flag was reached: the run ends and the score is paid into the gold, in any state.
    void LeverClearance();
    /// The player asks to leave: the run stops and the exit question shows (only in IN_GAME).
    void setExitGame();
    /// Back from the exit question or the pause to the run.
    void continueGame();
    /// The player pauses the run: the world stops and the pause panel shows (only in IN_GAME).
    void pauseGame();
    /// The run again from its start (the pause, crash, time-out and finish panels): the run is left as the
    /// leave button leaves it (a score not yet paid is paid), and the game scene loads again with the same
    /// mode, map or rally course and bike.
    void restartRun();
    /// The figures of the run so far.
    RunFigures figures() const;
    /// Revives a crashed run 2 units behind the crash, at a cost of 200 score (only in IN_GAME_DIE).
    void LevelRestart();
    /// Leaves after a crash, time-out or exit question: tears the level down, pays the score, saves.
    void exitGameLever();
    /// Leaves after the finish: tears the level down (the finish already paid).
    void EndLevel();
    /// Clears the level.
    void ResetScene();
    /// Quits the application.
    void ExitGame();
    /// Moves the camera follower's object to (0, 0, -1).
    void InterfaceUpdata();
    /// The finish panel's race button: the same map again at once, its best run riding along as the ghost.
    void raceBest();
    /// The run's replays, records and ghost.
    GameReplays& replays() { return replays_; }

    void StartCountdown();
    void StopCountdown();
    void PauseCountdown();
    void ResumeCountdown();
    /// One frame of a run: the countdown step, then the controls onto the bike and the HUD.
    void GameUpdata();
    void addGear();
    void subGear();

    /// Minutes and seconds as "{0}:{1}" without leading zeros (900 reads 15:0).
    static std::string ConvertSecondsToMinutes(int totalSeconds);

    void onCreate() override;
    void onStart() override;
    void update() override;
    void onDestroy() override;

    static void describe(eng::Fields<GameControl>& f);

private:
    /// First spawn of a steeplechase run.
    void InitMotoOrBack();
    /// Moves the bike's root to the ground point below (x, y) raised by lift; the level then tracks it.
    void placeMoto(float x, float y, float lift, bool adoptScene);
    /// Destroys the current bike's object, if any.
    void dropMoto();
    /// Adds the run's score to the saved gold balance.
    void payScore();
    /// A run that cannot start or go on: the bike and the level go, the state is MAIN_INTERFACE, and the
    /// next update loads the menu scene, which opens on its map list with the headline (a panel text) over
    /// why (also reported to the engine as the run's failure, in one line).
    void abandonRun(const std::string& headline, const std::string& why);
    /// Why a spawn found no bike, as RestMoto learnt it.
    std::string noBikeReason() const;
    /// The countdown step of a frame.
    void countdownStep();
    void showBackground(bool on);
    void reportSummary();
    /// The pause key of a frame: pauses a run, or goes on from the pause.
    void pauseKeys();
    /// Stops or restarts the world's physics steps.
    void stopWorld(bool stop);
    /// The finish panel, once the moment after the finish is over.
    void showFinishPanel();
    bool ranOut() const;  ///< the finished bike has rolled kFinishRunOut past the flag
    /// A run's first bike is placed: the run's figures start from zero.
    void runBegins();
    /// The values reportSummary last handed the engine.
    struct Reported {
        bool any = false;  ///< something was reported
        GameState state = GameState::MAIN_INTERFACE;
        GameType type = GameType::Game_Steeplechase;
        std::string map;
        int64_t score = 0;
        int revives = 0;
        int gold = 0;
        std::string timeLeft;
        int props = -1;
        double runSeconds = -1;
    };
    /// The bike of this run: the run's --bike, else the saved one; "J125" for a name not in the catalogue.
    std::string motoToRide() const;
    /// The run this controller plays (its engine's).
    RunContext& run() const;
    /// The rally's course: the run's (a code typed in, --seed and --roughness, a replay's), else a new one.
    CourseCode rallyCourse();
    /// Starts a run drawn from a replay's poses: no bike, its ghost in the camera.
    void startPoseRide(bool adoptScene);
    /// A run starts with the bike placed: the HUD's bar measures from here to the finish flag.
    void guideRunStarted();

    eng::Vec3 lastMotoPos_;        ///< where the last bike stood, for a revive whose bike is gone
    bool passive_ = false;         ///< no HUD below: only the reports of a run are taken
    std::string spawnProblem_;     ///< why the last RestMoto found no bike to ride
    bool toMenu_ = false;          ///< a run was abandoned: the next update loads the menu
    bool restarting_ = false;      ///< the run restarts: this scene ends with the frame and does nothing more
    int shownSeconds_ = -1;        ///< the countdown's whole seconds on the panel's time label
    eng::Ref<eng::Text> shownOn_;  ///< the time label they were shown on
    Reported reported_;            ///< what the summary holds from this controller
    GameReplays replays_{*this};
    std::string courseCode_;                ///< the rally course being ridden, as its code
    float finishPanelIn_ = -1;              ///< s until the finish panel comes up; < 0: none waiting
    std::optional<float> finishX_;          ///< world x of the finish flag crossed (none: not known)
    std::string finishTime_;                ///< the finish panel's time, taken at the finish
    GameReplays::FinishLines finishLines_;  ///< the finish panel's record lines, taken at the finish
    RunGuide guide_;  ///< the score, the bar to the finish and the first ride's hint on the HUD
};
