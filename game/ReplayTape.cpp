/*
 * Keeps a run as one input per physics step plus the events that fell between steps, and plays
 * such a list back while testing that the bodies come out the same. beforeFixedStep drives both
 * modes: it appends an empty input slot that took fills, or applies the due events and lets feed
 * hand out the stored input. Riding builds its own event list in recorded_, which noteRiddenEvent
 * compares with the replay's at the finish. Call record or ride first, as the hooks return at once
 * in Idle.
 */
#include "game/ReplayTape.h"

#include <cstring>

#include "bike/Driver.h"
#include "bike/MotoControl.h"
#include "engine/core/Bytes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody2D.h"
#include "game/GameControl.h"

namespace {

void putBits(std::string& out, float v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

// Prefers the rigid body's own angle, the value digest hashes too, and falls back to the node's
// when it has no body. A null node gives 0.
float rotationOf(eng::Node* n) {
    if (!n) return 0;
    if (auto* rb = n->getComponent<eng::RigidBody2D>()) return rb->rotation();
    return n->eulerAngles().z;
}

eng::Vec2 positionOf(eng::Node* n) {
    if (!n) return {};
    if (auto* rb = n->getComponent<eng::RigidBody2D>()) return rb->position();
    return n->position().xy();
}

}  // namespace

ReplayTape::ReplayTape(eng::Scene& scene) : stepSeconds_(scene.engine().time().fixedDeltaTime()) {}

// Multiplies clocked steps by the step length read at construction: 500 steps of 0.02 s make 10 s.
// Once a recording has been handed out, recorded_ is null and this returns 0.
double ReplayTape::runSeconds() const {
    if (!recorded_) return 0;
    int upTo = check_.finished ? check_.finishStep : step_;
    return static_cast<double>(recorded_->runStepsUpTo(upTo)) * stepSeconds_;
}

// Hashes the raw float bytes, so the smallest difference counts, even 0.0 against -0.0. The bodies
// go in as getComponentsInChildren lists them, so reordering or adding a body under the bike
// changes the digest and old replays no longer match.
uint32_t ReplayTape::digest(const MotoControl& bike) {
    std::string bits;
    for (eng::RigidBody2D* rb : bike.node().getComponentsInChildren<eng::RigidBody2D>()) {
        eng::Vec2 p = rb->position(), v = rb->velocity();
        for (float f : {p.x, p.y, rb->rotation(), v.x, v.y, rb->angularVelocity()}) putBits(bits, f);
    }
    uint64_t h = eng::hash64(bits);
    // Folds the upper half into the lower, so all 64 bits of the hash affect the result.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

PoseFrame ReplayTape::poseOf(const MotoControl& bike) {
    PoseFrame p;
    p.body = positionOf(bike.carBody.get());
    p.bodyAngle = rotationOf(bike.carBody.get());
    p.rearWheel = positionOf(bike.rearWheel.get());
    p.rearAngle = rotationOf(bike.rearWheel.get());
    p.frontWheel = positionOf(bike.frontWheel.get());
    p.frontAngle = rotationOf(bike.frontWheel.get());
    if (Driver* d = bike.driver.get(); d && d->waist) p.waist = d->waist->localPosition().xy();
    return p.rounded();
}

void ReplayTape::record(const ReplayHeader& header) {
    mode_ = Mode::Recording;
    step_ = 0;
    recorded_ = std::make_shared<Replay>();
    recorded_->header = header;
    replay_.reset();
}

void ReplayTape::ride(std::shared_ptr<const Replay> replay, GameControl& control) {
    // Has to read replay before the move below empties it; a null replay leaves the tape idle.
    mode_ = replay ? Mode::Riding : Mode::Idle;
    step_ = 0;
    replay_ = std::move(replay);
    recorded_ = std::make_shared<Replay>();  // the ride's own events, to compare
    control_ = &control;
    nextEvent_ = 0;
    check_ = {};
}

void ReplayTape::stop() {
    mode_ = Mode::Idle;
}

void ReplayTape::setBike(MotoControl* bike) {
    bike_.reset(bike);
    if (bike) bike->stepTap = this;
}

void ReplayTape::event(ReplayEvent::Kind kind) {
    if (mode_ == Mode::Idle) return;
    recorded_->events.push_back({step_, kind});
    // Comes after the push, because the finish must already be in recorded_ when the two event
    // lists are compared.
    if (mode_ == Mode::Riding) noteRiddenEvent(kind);
}

void ReplayTape::noteRiddenEvent(ReplayEvent::Kind kind) {
    if (kind != ReplayEvent::Kind::Finish) return;
    check_.finished = true;
    check_.finishStep = step_;
    // sameFinish stays false when the replay holds no finish, as with a tape from takeRecording.
    for (const ReplayEvent& e : replay_->events)
        if (e.kind == ReplayEvent::Kind::Finish) check_.sameFinish = e.step == step_;
    check_.sameBodies = bike_ && digest(*bike_) == replay_->header.endDigest;
    check_.sameEvents = recorded_->events == replay_->events;
    mode_ = Mode::Idle;
}

std::shared_ptr<Replay> ReplayTape::finishRecording(int score, int revives, float distance) {
    if (mode_ != Mode::Recording || !recorded_) return nullptr;
    ReplayHeader& h = recorded_->header;
    h.finished = true;
    h.runSteps = recorded_->runStepsBefore().back();
    h.score = score;
    h.revives = revives;
    h.distance = distance;
    if (MotoControl* b = bike_.get()) {
        h.endDigest = digest(*b);
        // True only when the next pose falls due right now. With a pose every 5 steps, 10 steps
        // hold poses 0 and 5, and 2 * 5 <= 10 adds one; 11 steps already hold three, and 15 <= 11
        // adds none. Poses thus stay evenly spaced.
        if (recorded_->poses.size() * Replay::kStepsPerPose <= recorded_->steps.size())
            recorded_->poses.push_back(poseOf(*b));  // where it stood at the finish
    }
    mode_ = Mode::Idle;
    // The move leaves recorded_ null, so the caller holds the only reference and a second call
    // returns nullptr.
    return std::move(recorded_);
}

std::shared_ptr<Replay> ReplayTape::takeRecording() {
    if (mode_ != Mode::Recording || !recorded_) return nullptr;
    if (MotoControl* b = bike_.get()) recorded_->header.endDigest = digest(*b);
    recorded_->header.runSteps = recorded_->runStepsBefore().back();
    mode_ = Mode::Idle;
    return std::move(recorded_);
}

void ReplayTape::applyEvents() {
    const auto& events = replay_->events;
    // Several events may share a step and run in recorded order. The cursor also passes events of
    // earlier steps, which are skipped rather than applied late.
    for (; nextEvent_ < events.size() && events[nextEvent_].step <= step_; ++nextEvent_) {
        const ReplayEvent& e = events[nextEvent_];
        if (e.step < step_ || !control_) continue;
        applying_ = true;
        switch (e.kind) {
            case ReplayEvent::Kind::Revive:
                control_->LevelRestart();
                break;
            case ReplayEvent::Kind::ExitQuestion:
                control_->setExitGame();
                break;
            case ReplayEvent::Kind::Continue:
                control_->continueGame();
                break;
            default:  // a crash or the finish: the ride makes its own, and they are compared
                break;
        }
        applying_ = false;
    }
}

void ReplayTape::beforeFixedStep(eng::Scene&, float) {
    if (mode_ == Mode::Idle) return;
    if (mode_ == Mode::Riding) {
        // Tested before applyEvents, so no event is applied for a step that has no input. Going
        // idle also makes feeds() false from here on.
        if (static_cast<size_t>(step_) >= replay_->steps.size()) {
            check_.outOfSteps = true;
            check_.sameBodiesAtEnd = bike_ && digest(*bike_) == replay_->header.endDigest;
            mode_ = Mode::Idle;
            eng::log::warning("Replay: its steps ran out before the finish");
            return;
        }
        applyEvents();
    }
    // Fetched after applyEvents, since a revive may have handed over a new bike through setBike.
    MotoControl* bike = bike_.get();
    if (bike && GameControl::State == GameState::IN_GAME) bike->followBody();
    if (mode_ == Mode::Recording) {
        if (step_ % Replay::kStepsPerPose == 0 && bike) recorded_->poses.push_back(poseOf(*bike));
        if (step_ % Replay::kCheckpointSteps == 0) recorded_->checkpoints.push_back(bike ? digest(*bike) : 0);
        recorded_->steps.push_back(StepInput{});  // the bike's step fills it in (took)
    } else if (step_ % Replay::kCheckpointSteps == 0 && check_.divergedAt < 0) {
        // Checkpoints start at step 0, so the index is the step over the interval: every 50 steps,
        // step 100 is entry 2. Only the first mismatch is kept, as divergedAt stops further
        // comparing.
        size_t i = static_cast<size_t>(step_ / Replay::kCheckpointSteps);
        if (i < replay_->checkpoints.size() && (!bike || digest(*bike) != replay_->checkpoints[i])) {
            check_.divergedAt = step_;
            eng::log::warning("Replay: the ride parts from the recorded one at step " +
                              std::to_string(step_));
        }
    }
    // Stays last: poses, checkpoints and applied events above use the number of the step about to
    // run, while feed subtracts 1 to get it back.
    ++step_;
}

bool ReplayTape::feed(StepInput& in) {
    if (mode_ != Mode::Riding) return false;
    size_t i = static_cast<size_t>(step_ - 1);  // beforeFixedStep has counted this step already
    // Also catches a call before any step was counted: -1 becomes a huge size_t. The input is then
    // left untouched.
    if (i >= replay_->steps.size()) return false;
    in = replay_->steps[i];
    return true;
}

// Overwrites the slot beforeFixedStep appended. The identity test keeps out a former bike that
// still holds this tap.
void ReplayTape::took(const MotoControl& bike, const StepInput& in) {
    if (mode_ != Mode::Recording || &bike != bike_.get() || recorded_->steps.empty()) return;
    recorded_->steps.back() = in;
}
