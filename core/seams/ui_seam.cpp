#include "core/seams/ui_seam.h"

#include "core/shelllog.h"

ScreenDesc* SCR_current() { return nullptr; }

void MENU_setstyle(int) { SHELL_step("MENU_setstyle"); }

int CTL_present() { return 0; }

void MSGBOX_clear(MessageBox* box) {
  if (!box) return;
  for (int i = 0; i < 3; i++) box->lines[i] = box->buttons[i] = nullptr;
  box->defaultbutton = 0;
  box->flags = 0;
}

int MSGBOX_show(MessageBox*) { return -1; }

namespace {
int g_pointerslot = -1;
constexpr int kPtrCalls = 64;
PtrSeamCall ptrcalls[kPtrCalls];
int ptrcount = 0;
}  // namespace

// No pointer exists yet: it follows no motion and never leaves the screen.
void PTR_update() {}
void PTR_setslot(int slot) { g_pointerslot = slot; }
int PTR_slot() { return g_pointerslot; }
void PTR_edgescroll(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}

void PTR_removehotspot(std::int32_t index, std::int32_t newindex) {
  if (ptrcount < kPtrCalls) ptrcalls[ptrcount++] = PtrSeamCall{index, newindex};
}

const PtrSeamCall* PTRSEAM_calls(int* count) {
  if (count) *count = ptrcount;
  return ptrcalls;
}

void PTRSEAM_reset() { ptrcount = 0; }
