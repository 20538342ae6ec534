#include "core/save/storeslots.h"

std::uint16_t storeslots[7] = {0, 0, 0, 0, 0, STORE_NONE, STORE_NONE};
