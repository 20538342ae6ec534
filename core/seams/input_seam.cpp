#include "core/seams/input_seam.h"

std::uint32_t controllersready = 0;

void INPUT_shutdown() {}
