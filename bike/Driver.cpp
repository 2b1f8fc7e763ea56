#include "bike/Driver.h"

#include "engine/core/Registry.h"

DR_COMPONENT(Driver);
