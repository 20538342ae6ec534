/*
 * Defines the input lock word, which starts with no bit set.
 */
#include "core/seams/match_seam.h"

std::uint32_t inputlockflags = 0;
