/*
 * Joins the tag's parts in a fixed order; another order or separator would no longer match earlier
 * tags.
 */
#include "game/BuildTag.h"

#include "engine/core/BuildInfo.h"
#include "engine/physics/PhysicsWorld.h"

namespace BuildTag {

std::string current() {
    return eng::build::architecture() + " " + eng::PhysicsWorld::libraryVersion() + " " +
           eng::build::mathLibrary() + " ride " + std::to_string(kRideRevision);
}

}  // namespace BuildTag
