/*
 * Registers the Probe test component with the engine's component registry.
 */
#include "Probe.h"

#include "engine/core/Registry.h"

using test::Probe;
DR_COMPONENT(Probe);
