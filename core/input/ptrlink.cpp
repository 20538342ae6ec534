/*
 * Forwards each call through the ctrlpointer table, testing that entry for null first, so each
 * routine may be missing on its own.
 */
#include "core/input/ptrlink.h"

CtrlPointerRoutines ctrlpointer{};

void CTRLP_update() {
  if (ctrlpointer.update) ctrlpointer.update();
}

void CTRLP_edgescroll(int* x, int* y) {
  if (ctrlpointer.edgescroll) {
    ctrlpointer.edgescroll(x, y);
    return;
  }
  *x = 0;
  *y = 0;
}

void CTRLP_setslot(int slot) {
  if (ctrlpointer.setslot) ctrlpointer.setslot(slot);
}

int CTRLP_slot() { return ctrlpointer.slot ? ctrlpointer.slot() : -1; }

int CTRLP_mode() { return ctrlpointer.mode ? ctrlpointer.mode() : -1; }
