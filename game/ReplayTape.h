#pragma once
// The replay of the run in progress, an extension of the game scene (scene.extension<ReplayTape>()): it
// records a run from the spawn of its first bike to its finish, or rides a replay again. Either way it counts
// the run's physics steps, taps the steps of the run's bike (StepTap: it hears their input, or feeds it), and
// before each step:
//   - in IN_GAME, moves the bike's root onto its body, so that what reads the root in the step (the rally's
//     streaming, a revive's placement) sees where the body stood after the last step, whatever frames came
//     between;
//   - riding, does what the player did before that step (revive, the exit question, continue), as the
//     player's button did between two frames;
//   - every kStepsPerPose steps takes the bike's pose, every kCheckpointSteps a digest of its bodies (riding:
//     compares it with the recorded one).
#include <cstdint>
#include <memory>

#include "bike/StepTap.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/Replay.h"

class GameControl;
class MotoControl;

class ReplayTape : public eng::SceneExtension, public StepTap {
public:
    explicit ReplayTape(eng::Scene& scene);

    /// Records the run whose first bike has just been spawned, from the next physics step on.
    void record(const ReplayHeader& header);
    /// Rides a replay again, its first bike just spawned; its player's events call control's operations.
    void ride(std::shared_ptr<const Replay> replay, GameControl& control);
    /// Neither records nor rides any more (the run was left).
    void stop();
    /// The bike whose steps the tape hears or feeds: the run's current one (each spawn hands it over).
    void setBike(MotoControl* bike);
    /// Something of the run's flow happened; it counts before the next physics step.
    void event(ReplayEvent::Kind kind);

    bool recording() const { return mode_ == Mode::Recording; }
    bool riding() const { return mode_ == Mode::Riding; }
    /// Whether the tape is applying a replay's event now (the controller's operation it calls is the
    /// replay's, not a button's).
    bool applyingEvent() const { return applying_; }
    /// Physics steps since the recording or the ride began.
    int steps() const { return step_; }
    /// s of run time so far: the steps in which the run's clock ran, by the run's own events.
    double runSeconds() const;

    /// The recording up to now, its run finished: the header's results filled in (its time from the steps in
    /// which the run's clock ran, the bodies' digest now), the final pose added; recording stops.
    std::shared_ptr<Replay> finishRecording(int score, int revives, float distance);

    /// The recording as far as it has got, its run not finished: the header's endDigest holds the bodies
    /// now, before the next step; recording stops. For rides that are compared step for step.
    std::shared_ptr<Replay> takeRecording();

    /// How riding a replay again went.
    struct RideCheck {
        bool finished = false;    ///< the ride reached the finish
        bool outOfSteps = false;  ///< the replay's steps ran out first
        int finishStep = -1;      ///< the step before which the finish counted
        bool sameFinish = false;  ///< at the step the replay finished at
        bool sameBodies = false;  ///< with the bodies' digest the replay ended with
        bool sameEvents = true;   ///< its crashes came at the replay's steps
        int divergedAt = -1;      ///< the first checkpoint step whose digest differed; -1: none so far
        bool sameBodiesAtEnd =
            false;  ///< when the steps ran out: the bodies' digest was the replay's end digest
        bool reproduced() const {
            return finished && sameFinish && sameBodies && sameEvents && divergedAt < 0;
        }
    };
    const RideCheck& check() const { return check_; }
    /// The replay being ridden (none when not riding).
    const Replay* replay() const { return replay_.get(); }

    /// A digest of the bike's bodies: every position, angle and velocity, bit for bit.
    static uint32_t digest(const MotoControl& bike);
    /// The bike's pose as a replay keeps it.
    static PoseFrame poseOf(const MotoControl& bike);

    // SceneExtension
    void beforeFixedStep(eng::Scene& scene, float dt) override;
    // StepTap
    bool feeds() const override { return mode_ == Mode::Riding; }
    bool feed(StepInput& in) override;
    void took(const MotoControl& bike, const StepInput& in) override;

private:
    enum class Mode { Idle, Recording, Riding };
    void applyEvents();
    void noteRiddenEvent(ReplayEvent::Kind kind);

    Mode mode_ = Mode::Idle;
    int step_ = 0;
    float stepSeconds_ = 0.02f;
    std::shared_ptr<Replay> recorded_;
    std::shared_ptr<const Replay> replay_;
    size_t nextEvent_ = 0;  // riding: the replay's next event to apply or meet
    eng::Ref<MotoControl> bike_;
    GameControl* control_ = nullptr;
    bool applying_ = false;
    RideCheck check_;
};
