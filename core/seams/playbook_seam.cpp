/*
 * Counts personnel requests and changes no substitution table.
 */
#include "core/seams/playbook_seam.h"

namespace {
int personnel = 0;
}  // namespace

void PBOOK_applypersonnel(int, int) { personnel++; }
void PBOOKSEAM_reset() { personnel = 0; }
int PBOOKSEAM_personnel() { return personnel; }
