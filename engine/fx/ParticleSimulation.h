#pragma once
// The particles of one emitter: birth from the shape, motion under gravity, ageing and death. Holds no
// settings of its own (they are passed to each step) so that ParticleSystem and VisualEffect share it, and
// knows nothing of drawing: a renderer reads particles() and the sprite slots.
//
// Each step ages the particles, lets the ones past their lifetime go and gives birth (so the random numbers
// drawn, the count and the stop are what they are); the motion (velocity and position) and the size and
// colour, which only a reader of particles() sees, are brought up to date when particles() is read, step by
// step with the same numbers, so that what a draw or a test reads is exactly what stepping it all at once
// would give, and a run that draws nothing (headless) does not move them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSettings.h"

namespace eng {

class Sprite;

struct Particle {
    Vec3 position;        ///< world units (the emitter's local units in local simulation space)
    Vec3 velocity;        ///< units/s in the same frame as position
    float age = 0;        ///< s since birth
    float lifetime = 1;   ///< s it lives
    float startSize = 1;  ///< world units
    float size = 1;       ///< world units, now
    float rotation = 0;   ///< deg about z
    Color startColor{1, 1, 1, 1};
    Color color{1, 1, 1, 1};  ///< now
    int frame = 0;            ///< picture index now (sprite slot in sprite mode)
    int startFrame = 0;       ///< picture index at birth
};

class ParticleSimulation {
public:
    /// Starts emitting (from the start of a cycle when it was not emitting).
    void play();
    /// Stops emitting; clear also removes the particles in flight.
    void stop(bool clear);
    void clear();

    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    /// Not emitting, no particle alive and no stop left to report: a step would change nothing.
    bool idle() const { return !emitting_ && particles_.empty() && !wasPlaying_; }
    /// s into the current emission cycle.
    float time() const { return time_; }

    /// Advances by dt s (already scaled by the simulation speed). emitterToWorld places the shape (and, in
    /// local simulation space, turns gravity into the emitter's frame).
    /// Returns true when this step ended the system (no more emission, last particle died).
    bool step(const ParticleSettings& s, float dt, const Mat4& emitterToWorld, Random& rng);
    /// Emits n particles now.
    void emit(const ParticleSettings& s, int n, const Mat4& emitterToWorld, Random& rng);

    /// The particles as of the last step (moved up to it on the first read after steps).
    const std::vector<Particle>& particles() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // --- pictures: sprite slots for the sprite-sheet mode, or the grid's cell count ---------------
    void setSprite(int slot, std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& sprite(int slot) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    void setGridFrames(int n) { gridFrames_ = n > 0 ? n : 1; }
    /// The pictures a particle chooses among.
    int frameCount(const ParticleSettings& s) const;

private:
    /// One step's motion, not yet applied to the particles.
    struct Move {
        float dt;      ///< s
        Vec3 gravity;  ///< units/s², in the particles' frame
    };
    /// What the last step's size and colour came from.
    struct Look {
        AnimationCurve sizeOverLifetime;
        Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 1};
    };
    /// Moves at most held back: beyond, they are applied as they come.
    static constexpr size_t kMaxHeldMoves = 1024;

    void spawn(const ParticleSettings& s, const Mat4& pose, Random& rng);
    /// Applies the held moves and the last step's look to every particle.
    void catchUp() const;
    /// Forgets the held moves that no particle still needs.
    void dropOldMoves();
    void keepLook(const ParticleSettings& s);
    /// Particles that may still be born now.
    int room(const ParticleSettings& s) const;

    mutable std::vector<Particle> particles_;
    // Held moves, oldest first, and for each particle the first one it has not had (parallel to
    // particles_; a particle born after them all holds moves_.size()).
    mutable std::vector<Move> moves_;
    mutable std::vector<uint32_t> firstMove_;
    Look look_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
    int gridFrames_ = 1;
    bool emitting_ = false;
    bool wasPlaying_ = false;
    float time_ = 0;
    float owed_ = 0;          // fractional particles carried to the next step
    float cycleRateAt_ = -1;  // where this cycle's random rate lies between its bounds, < 0: not drawn yet
};

}  // namespace eng
