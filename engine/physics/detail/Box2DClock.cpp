// Box2D times parts of its step with a wall clock (b2Timer: gettimeofday) for statistics it keeps and nobody
// here reads: the step profile (b2World::GetProfile) and the time-of-impact totals (b2_toiTime,
// b2_toiMaxTime). It starts and reads that clock around every time-of-impact query, several times a step,
// and on these machines those clock reads were a twentieth of a headless ride. The engine gives Box2D a
// clock that stands still instead: the definitions here take the place of the library's own (the library
// calls them through the dynamic linker), and every timing reads 0 ms. Nothing Box2D simulates depends on
// them.
#include <box2d/b2_timer.h>

#if defined(__linux__) || defined(__APPLE__)

b2Timer::b2Timer() {
    Reset();
}

void b2Timer::Reset() {
    m_start_sec = 0;
    m_start_usec = 0;
}

float b2Timer::GetMilliseconds() const {
    return 0;
}

#endif
