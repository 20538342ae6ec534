#include "core/seams/gamemenus_seam.h"

std::uint8_t slotstyles[16] = {};

namespace {
int snapopened = 0;
}

void SNAP_openmenu(int) { snapopened++; }
int SNAPSEAM_opened() { return snapopened; }
