#pragma once
// The rider's body on the bike: the waist that leans and is jolted, and the link to the game controller that
// crashes and props are reported to.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/GameControl.h"

class Driver : public eng::Component {
public:
    eng::Ref<GameControl> control;  ///< set at bike assembly

    static void describe(eng::Fields<Driver>& f) { f("control", &Driver::control); }
};
