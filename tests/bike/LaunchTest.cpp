// Launches on flat ground, per bike: a short blip of the throttle in first with the rider leaning forward
// must not loop the bike over backwards; a careless wide-open launch may.
#include "BikeFixture.h"

#include <cmath>
#include <cstdio>

using namespace bike_test;

namespace {

struct Launch {
    const char* what;
    int gear;
    float startKmh;     // rolling start (0: standing)
    float throttle;     // percent the throttle is opened to
    float holdSeconds;  // how long it is held open before it is closed
    bool leanForward;   // the rider's weight held forward from the start
    bool mayLoop;       // a careless launch: looping is fair
};

const Launch kLaunches[] = {
    {"blip 0.3 s in 1st, lean fwd", 1, 0, 100, 0.3f, true, false},
    {"1/4 throttle 1 s in 1st, lean fwd", 1, 0, 30, 1.0f, true, false},
    {"0.1 s in 3rd from 20 km/h", 3, 20, 100, 0.1f, false, false},
    {"0.1 s in 3rd from 20 km/h, lean fwd", 3, 20, 100, 0.1f, true, false},
    {"wide open 3 s in 1st, lean fwd", 1, 0, 100, 3.0f, true, true},
    {"wide open 3 s in 1st", 1, 0, 100, 3.0f, false, true},
};

struct Outcome {
    bool looped = false;
    float topPitch = 0;  // deg, nose-up
    float loopTime = 0;  // s after the throttle opened
    float speedKmh = 0;  // after 3 s
};

Outcome ride(BikeTest& t, const std::string& bike, const Launch& l) {
    MotoControl* m = t.ready(bike, {0, 0.05f});
    Outcome o;
    if (!m) return o;
    m->ControlFunction(0, 0, 0, 0, 0, 0, l.gear);
    t.frames(25);  // settled on its springs
    if (l.startKmh > 0) {
        float v = l.startKmh / 3.6f;
        m->phy2D->setVelocity({v, 0});
        for (eng::Node* n : {m->rearWheel.get(), m->frontWheel.get()})
            if (auto* rb = n ? n->getComponent<eng::RigidBody2D>() : nullptr) {
                rb->setVelocity({v, 0});
                rb->setAngularVelocity(-v / (m->WheelSize * 0.05f) * eng::kRad2Deg);
            }
    }
    m->Clutch = 1;
    const int fps = 120;  // the game's frame rate: two or three frames to a physics step
    const float dt = 1.0f / fps;
    t.engine().time().setTargetFrameRate(fps);
    for (int i = 0; i < fps * 4; ++i) {
        float time = i * dt;
        float want = time < l.holdSeconds ? l.throttle : 0;
        // The throttle moves 10 a frame: asked for only while it is short of what is wanted.
        float step = m->Throttle + 5 < want ? 1.0f : (m->Throttle > want + 5 ? -1.0f : 0.0f);
        float lean = l.leanForward ? 0.5f : 0;
        m->ControlFunction(lean, 0, step, 0, 0, 0, -1);
        t.frames(1);
        float pitch = std::remainder(m->carBody->eulerAngles().z, 360.0f);
        o.topPitch = std::max(o.topPitch, pitch);
        if (!o.looped && (pitch > 90 || GameControl::State != GameState::IN_GAME)) {
            o.looped = true;
            o.loopTime = time;
        }
        if (o.looped) break;
    }
    o.speedKmh = m->phy2D->velocity().x * 3.6f;
    t.engine().time().setTargetFrameRate(50);
    return o;
}

}  // namespace

TEST_F(BikeTest, ABlipWithTheWeightForwardNeverLoopsTheBike) {
    ground();
    std::printf("%-9s %-36s %7s %9s %8s\n", "bike", "launch", "looped", "top pitch", "km/h 4 s");
    for (const char* bike : {"J125", "miniY110", "Y250"}) {
        for (const Launch& l : kLaunches) {
            Outcome o = ride(*this, bike, l);
            std::printf("%-9s %-36s %7s %8.1f° %8.1f\n", bike, l.what,
                        o.looped ? (std::to_string(o.loopTime).substr(0, 4) + " s").c_str() : "no",
                        o.topPitch, o.speedKmh);
            if (!l.mayLoop) {
                EXPECT_FALSE(o.looped) << bike << ": " << l.what;
            }
            for (eng::Node* n : std::vector<eng::Node*>(scene().roots()))
                if (n != game_ && n->name() != "ground") scene().destroyImmediate(n);
            GameControl::State = GameState::IN_GAME_LOAD_OK;
            frames(1);
        }
    }
}
