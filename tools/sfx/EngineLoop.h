#pragma once
// The bike's running engine as a seamless loop: a small single-cylinder four-stroke at idle. The game loops
// it and raises its pitch with the engine speed, so the recording holds the engine at one steady speed.
#include <cstdint>
#include <vector>

namespace sfx {

/// How the engine loop is made.
struct EngineLoopDesign {
    double rpm = 1800.0;            ///< crank speed of the recording, rpm (one firing every 2 revolutions)
    int cycles = 30;                ///< firing cycles in the loop (the loop is exactly this many)
    double pipeLength = 0.9;        ///< exhaust pipe length, m: sets the resonance (c / 4L, odd harmonics)
    double pipeFeedback = -0.6;     ///< reflection at the open pipe end (negative: open end), |v| < 1
    double mufflerHz = 1900.0;      ///< low-pass cutoff of the silencer, Hz
    double firingJitter = 0.00025;  ///< random shift of each firing, s
    double firingSpread = 0.12;     ///< random change of each firing's strength, fraction
    double mechanicalLevel = 0.05;  ///< level of the valve-train and chain noise against the exhaust
    float peak = 0.6f;              ///< peak sample level of the result, fraction of full scale
    std::uint64_t seed = 0x5eed0e1617eULL;  ///< seed of every random choice
};

/// Samples in one firing cycle (two crank revolutions) at the design speed; exact for the default design.
int engineCycleSamples(const EngineLoopDesign& design);

/// The engine loop at kSampleRate: design.cycles firing cycles, periodic, so that its last sample runs on
/// into its first without a click. Needs 60 * kSampleRate * 2 / rpm to be a whole number of samples.
std::vector<float> engineLoop(const EngineLoopDesign& design = {});

}  // namespace sfx
