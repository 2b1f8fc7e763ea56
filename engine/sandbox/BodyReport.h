#pragma once
// Sandbox: reports its object's body each frame through engine.report(), so that the last line of a headless
// run shows where the body ended: {"<key>": {"x": m, "y": m, "vx": m/s, "vy": m/s, "angle": deg}}.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

class BodyReport : public Component {
public:
    std::string key;  ///< report key; empty: the object's name

    void update() override;

    static void describe(Fields<BodyReport>& f) { f("key", &BodyReport::key); }
};

}  // namespace eng
