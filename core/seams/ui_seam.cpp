#include "core/seams/ui_seam.h"

#include <string>

#include "core/input/ctrl.h"
#include "platform/msgbox.h"
#include "render/2d/prm.h"
#include "ui/help.h"
#include "ui/popup.h"
#include "ui/screen.h"

void MSGBOX_clear(MessageBox* box) {
  if (!box) return;
  for (int i = 0; i < 3; i++) box->lines[i] = box->buttons[i] = nullptr;
  box->defaultbutton = 0;
  box->flags = 0;
}

// Until the toolkit's own box exists, a question goes to the platform's
// message box: the lines as its text, the first button as OK (or RETRY,
// YES), the second as CANCEL (or NO). Returns the button's index, -1 when
// the box has no button to choose.
int MSGBOX_show(MessageBox* box) {
  if (!box) return -1;
  int buttons = 0;
  for (const char* b : box->buttons)
    if (b) buttons++;
  plat::MsgBox m;
  for (const char* l : box->lines) {
    if (!l) continue;
    if (!m.text.empty()) m.text += "\n";
    m.text += l;
  }
  m.title = m.text;
  const std::string first = box->buttons[0] ? box->buttons[0] : "";
  if (buttons < 2)
    m.buttons = plat::MsgButtons::Ok;
  else if (first == "RETRY")
    m.buttons = plat::MsgButtons::RetryCancel;
  else if (first == "YES")
    m.buttons = plat::MsgButtons::YesNo;
  else
    m.buttons = plat::MsgButtons::OkCancel;
  const plat::MsgAnswer a = plat::message_box(m);
  if (buttons == 0) return -1;
  if (buttons == 1) return 0;
  return a == plat::MsgAnswer::Ok || a == plat::MsgAnswer::Retry || a == plat::MsgAnswer::Yes ? 0 : 1;
}

namespace {
int g_pointerslot = -1;
constexpr int kPtrCalls = 64;
PtrSeamCall ptrcalls[kPtrCalls];
int ptrcount = 0;
int clears = 0;
int image = 0;
std::uint8_t pointerflags = 0x0C;
std::uint8_t buttons = 0;
std::uint32_t position = 0;

// The routine set in a marker state's eight words: grabbed record, enter,
// leave, press, double press, drop, flags (bit 0 also enables a marker of
// key 100 or more), user data.
template <typename T>
std::uintptr_t word(T p) {
  return reinterpret_cast<std::uintptr_t>(p);
}
template <typename T>
T fromword(std::uintptr_t w) {
  return reinterpret_cast<T>(w);
}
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

void PTR_clearhotspots() { clears++; }
void PTR_testhotspots() {}
int PTR_captured() { return 0; }
std::uint8_t PTR_buttons() { return buttons; }
std::uint32_t PTR_position() { return position; }
void PTR_setimage(int n) { image = n; }
void PTR_setflags(std::uint8_t set, std::uint8_t clear) {
  pointerflags = static_cast<std::uint8_t>((pointerflags | set) & ~clear);
}

bool PTR_attach(PrmInstance* sheet, std::int32_t ref, const HotSpotRoutines* set) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r || !set || r->markercount == 0) return false;
  MarkerState s;
  prmClearSubPrimState(&s);
  s.words[0] = word(set->grabbed);
  s.words[1] = word(set->enter);
  s.words[2] = word(set->leave);
  s.words[3] = word(set->press);
  s.words[4] = word(set->doublepress);
  s.words[5] = word(set->drop);
  s.words[6] = set->flags;
  s.words[7] = word(set->user);
  for (std::uint32_t n = 0; n < r->markercount; n++) prmSetSubPrimState(r, n, &s);
  return true;
}

bool PTR_routinesof(PrmInstance* sheet, std::int32_t ref, HotSpotRoutines* out) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r || !out || r->markercount == 0) return false;
  const MarkerState& s = r->markers[0];
  out->grabbed = fromword<void*>(s.words[0]);
  out->enter = fromword<HotSpotRoutine>(s.words[1]);
  out->leave = fromword<HotSpotRoutine>(s.words[2]);
  out->press = fromword<HotSpotRoutine>(s.words[3]);
  out->doublepress = fromword<HotSpotRoutine>(s.words[4]);
  out->drop = fromword<HotSpotRoutine>(s.words[5]);
  out->flags = static_cast<std::uint32_t>(s.words[6]);
  out->user = fromword<void*>(s.words[7]);
  return true;
}

const PtrSeamCall* PTRSEAM_calls(int* count) {
  if (count) *count = ptrcount;
  return ptrcalls;
}

void PTRSEAM_reset() {
  ptrcount = 0;
  clears = 0;
  image = 0;
  pointerflags = 0x0C;
  buttons = 0;
  position = 0;
  POPUPSEAM_allow(false);
  HELPSEAM_allow(false);
}

int PTRSEAM_clears() { return clears; }
int PTRSEAM_image() { return image; }
std::uint8_t PTRSEAM_flags() { return pointerflags; }
void PTRSEAM_setbuttons(std::uint8_t b) { buttons = b; }
void PTRSEAM_setposition(std::int16_t x, std::int16_t y) {
  position = static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}

Slider* SLIDER_create(const SliderSpec*) { return nullptr; }
void SLIDER_update(Slider*) {}
void SLIDER_destroy(Slider*) {}

