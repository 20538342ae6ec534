/*
 * Defines the shared sub-mode word, which starts at 0.
 */
#include "core/seams/frontend_seam.h"

std::uint16_t FE_submode = 0;
