#include "frontend/mess.h"

// mess is a plain record; everything it does is in the header.
