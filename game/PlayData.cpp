#include "game/PlayData.h"

// PlayData is a plain record; its field table lives in the header.
