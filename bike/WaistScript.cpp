#include "bike/WaistScript.h"

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

DR_COMPONENT(WaistScript);

void WaistScript::LogicCollis(eng::Node& trans) {
    if (!MotoControl::IsInLayerMask(trans, engine().layers().mask({"Prop"}))) return;
    if (!driver || !driver->control) return;
    driver->control->PickProps(trans.name());
}
