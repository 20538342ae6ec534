// What the controller layer asks of the mouse pointer (ui/pointer.h), which
// sits above it: the pointer's frame step from the controllers' poll, the
// edge scroll a mouse slot reads as its stick, and the controller slot
// that drives the pointer. The pointer fills the table when its module
// starts; while it is empty there is no pointer: nothing steps, no edge
// scrolls, the mode is -1 and no slot drives it.
#pragma once

struct CtrlPointerRoutines {
  void (*update)();                  // PTR_update
  void (*edgescroll)(int* x, int* y);  // PTR_edgescroll
  void (*setslot)(int slot);         // PTR_setslot
  int (*slot)();                     // PTR_slot
  int (*mode)();                     // PTR_mode
};
extern CtrlPointerRoutines ctrlpointer;

// The same calls through the table.
void CTRLP_update();
void CTRLP_edgescroll(int* x, int* y);
void CTRLP_setslot(int slot);
int CTRLP_slot();
int CTRLP_mode();
