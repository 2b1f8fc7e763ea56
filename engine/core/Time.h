#pragma once
// Game time: the frame time, the fixed physics step run from an accumulator, the physics clock, the target
// frame rate and the deterministic mode (a fixed frame time, for tests, headless rides and benchmarks).
#include <cstdint>

namespace eng {

class Time {
public:
    // --- read by components ---------------------------------------------------------------------
    float deltaTime() const {
        return inFixedStep_ ? fixedDeltaTime_ : deltaTime_;
    }                                                                  ///< s, of this frame (or step)
    float unscaledDeltaTime() const { return deltaTime_; }             ///< s
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }  ///< s of game time since start
    double fixedTime() const { return fixedTime_; }           ///< s, the physics clock: steps taken × step
    float fixedDeltaTime() const { return fixedDeltaTime_; }  ///< s, the physics step (0.02)
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // --- settings -------------------------------------------------------------------------------
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : fixedDeltaTime_; }
    /// The most steps one frame may run; a slower machine then runs the game slower instead of locking up.
    int maxStepsPerFrame() const { return maxSteps_; }
    void setMaxStepsPerFrame(int n) { maxSteps_ = n > 0 ? n : 1; }
    /// Frames per second the loop aims at (0: as fast as vsync allows).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 0; }
    /// Deterministic mode: every frame lasts exactly 1 / targetFrameRate (60 fps when none is set).
    bool deterministic() const { return deterministic_; }
    void setDeterministic(bool on) { deterministic_ = on; }
    /// The frame time used in deterministic mode, s.
    float fixedFrameTime() const {
        return targetFrameRate_ > 0 ? 1.0f / static_cast<float>(targetFrameRate_) : 1.0f / 60;
    }
    /// Longest frame time taken into account, s (a stall longer than this is cut short).
    float maximumDeltaTime() const { return maxDelta_; }
    void setMaximumDeltaTime(float s) { maxDelta_ = s > 0 ? s : maxDelta_; }

    // --- driven by the engine's loop ------------------------------------------------------------
    /// Starts a frame lasting measured s (ignored in deterministic mode); returns the physics steps to run.
    int beginFrame(float measured);
    void beginFixedStep() { inFixedStep_ = true; }
    void endFixedStep();
    /// Seconds left in the accumulator, less than one step after a frame's steps.
    double accumulator() const { return accumulator_; }
    /// Empties the accumulator: a new scene takes its first step a whole step after it starts, whatever the
    /// scene before it left over, so the same scene rides alike however it was reached.
    void clearAccumulator() { accumulator_ = 0; }

private:
    float deltaTime_ = 0;
    double time_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float maxDelta_ = 0.25f;
    int maxSteps_ = 5;
    int targetFrameRate_ = 0;
    int64_t frameCount_ = 0;
    bool deterministic_ = false;
    bool inFixedStep_ = false;
};

}  // namespace eng
