#pragma once
// The game controller's dealings with replays, records and ghosts over one run:
//   - at the run's first spawn it has the run recorded (ReplayTape) or, when the run context names a replay,
//     has the replay ridden again (its build tag is this build's) or drawn from its poses (another build's);
//     a steeplechase run on the player's own gets the ghost of the best run of its map and bike;
//   - every spawn hands the new bike to the tape and to the ghost;
//   - at the finish a recorded run is kept on the replay shelf and offered to the records, a ridden one is
//     checked; either way it says what the finish panel shows under its rows.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/Replay.h"
#include "game/ReplayGhost.h"

class GameControl;
class MotoControl;
class ReplayTape;
class RunContext;

class GameReplays {
public:
    /// What the finish panel shows of the records.
    struct FinishLines {
        std::string text;      ///< the record line(s)
        bool canRace = false;  ///< the race button shows: a best run of this map and bike is on the shelf
    };

    static constexpr const char* kNewBest = "新纪录！";
    static constexpr const char* kFasterBy = "快了";
    static constexpr const char* kSlowerBy = "慢了";
    static constexpr const char* kRecord = "纪录";
    static constexpr const char* kCourse = "赛道码";
    static constexpr const char* kReproduced = "录像已重现";
    static constexpr const char* kNotReproduced = "录像未能重现";
    static constexpr const char* kCannotVerify = "无法验证：此录像来自另一版本";

    explicit GameReplays(GameControl& control);

    /// The run's first bike was spawned and placed, with the course it rides (a rally's code; else empty).
    void runStarted(MotoControl* bike, const std::string& courseCode);
    /// A bike was spawned (the first one or a revive's).
    void bikeSpawned(MotoControl* bike);
    /// Something of the run's flow happened (for the tape).
    void event(ReplayEvent::Kind kind);
    /// The run reached the finish: keep or check its replay; the finish panel's record lines.
    FinishLines finished(int score, int revives, float distance);
    /// The run was left before its finish: nothing is kept.
    void left();

    /// Once a frame: a ridden replay whose steps ran out is over.
    void update(float distance);
    /// A replay is ridden again (its steps take their input from it).
    bool riding() const;
    /// The run is a replay drawn from its poses (another build's): no bike, its ghost rides.
    bool posesOnly() const;
    /// Starts drawing the replay from its poses: its ghost, opaque, at the run's time; none when it fails.
    ReplayGhost* startPoses();
    /// Whether a replay drawn from its poses has come to its finish at run time t s.
    bool posesOver(double t) const;
    /// The player's own actions (a revive, the exit question, continuing) are not the viewer's: a ridden
    /// replay does them itself. True while the tape applies one of the replay's.
    bool viewerMayAct() const;
    ReplayGhost* ghost() const { return ghost_.get(); }

    /// m:ss.cc of a run time ("1:23.45").
    static std::string timeText(int64_t ms);
    /// The name of a spawned bike's template, as the catalogue has it ("J125" of "J125moto").
    static std::string bikeName(const MotoControl* bike);

private:
    ReplayTape& tape() const;
    RunContext& run() const;
    ReplayHeader header(MotoControl* bike, const std::string& courseCode) const;
    void spawnGhost(MotoControl* bike);
    FinishLines keep(int score, int revives, float distance);
    FinishLines checkRide(float distance);
    FinishLines posesDone();

    GameControl& control_;
    std::string course_;  // the run's course: a map's name or a rally's code
    eng::Ref<ReplayGhost> ghost_;
    bool started_ = false;
};
