/*
 * Passes each collision that begins on to the driver, if one is set.
 */
#include "bike/RiderShell.h"

#include "engine/core/Registry.h"

DR_COMPONENT(RiderShell);

void RiderShell::onCollisionEnter(const eng::Collision2D&) {
    if (Driver* d = driver.get()) d->functionColliderEnter();
}
