/*
 * Moves its own node onto the waist at each update and passes collisions and props on to the
 * rider.
 */
#include "bike/WaistScript.h"

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/GameControl.h"  // the prop report (PickProps)

DR_COMPONENT(WaistScript);

void WaistScript::update() {
    if (eng::Node* w = Waist.get()) node().setPosition(w->position());
}

void WaistScript::onCollisionEnter(const eng::Collision2D&) {
    if (!Waist || !driver) return;
    driver->functionColliderEnter();
}

void WaistScript::LogicCollis(eng::Node& trans) {
    if (!MotoControl::IsInLayerMask(trans, engine().layers().mask({"Prop"}))) return;
    // Props are reported to the bike's control, so without one the prop is ignored.
    if (!driver || !driver->control) return;
    driver->control->PickProps(trans.name());
}
