#pragma once
// The airtime and the flips of a ride, counted from its bike's physics steps. Airtime is the time in which
// neither wheel touches the ground, in flights of at least kShortestFlight (a wheel skipping over a bump for
// a step or two is no flight), from the bike's first touch of the ground on (the drop of a spawn is none). A
// flip is a full turn of the body, 360 deg, either way, in the air or on the ground: the body's turning is
// counted from the angle of the last flip (or of the bike's first step), so rocking back and forth never adds
// up to one, and a back flip followed by a front flip is two.
class AirFlips {
public:
    double airtime = 0;  ///< s with both wheels off the ground
    int flips = 0;       ///< full turns of the body

    static constexpr double kShortestFlight = 0.1;  ///< s off the ground that make a flight

    /// Forgets the ride: no airtime, no flips.
    void reset();
    /// A new bike (a revive's): its turning is counted from its own first step.
    void newBike();
    /// One physics step of dt s: the body's rotation after it (deg, whole turns kept, counter-clockwise) and
    /// whether both wheels were off the ground.
    void step(float bodyAngleDeg, bool airborne, float dt);

private:
    bool counting_ = false;  // the current bike has made a step
    bool landed_ = false;    // the current bike has touched the ground
    double flight_ = 0;      // s of the flight going on
    double from_ = 0;        // deg, the angle the current turn is counted from
};
