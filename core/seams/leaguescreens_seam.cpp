/*
 * Keeps no counts or other state, so the reset does nothing.
 */
#include "core/seams/leaguescreens_seam.h"


void RECSEAM_reset() {}
