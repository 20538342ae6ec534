#include "sim/presentation.h"

namespace {
void presnocue(int, int, std::int32_t, std::int32_t) {}
void presnohit(DisplayObject*, int, int, int) {}
int presnochance(int, int) { return 0; }
int presnovolume(int) { return 0; }
void presnothing() {}
void presnomark(std::int32_t, std::int32_t, int) {}
int presnone() { return 0; }
void presnocode(int) {}
void presnoobject(int, DisplayObject*, int) {}
void presnoshot(int, FieldPlayer*) {}
int presnoslot() { return -1; }
void presnofocus(DisplayObject*) {}

const SimPresentation presneutral = {
    .cuedispatch = presnocue,
    .hitsound = presnohit,
    .chance = presnochance,
    .scalevolume = presnovolume,
    .stoploop = presnothing,
    .markadd = presnomark,
    .getpreset = presnone,
    .setfocuscode = presnocode,
    .setfocusobject = presnoobject,
    .getfocuscode = presnone,
    .focusshot = presnoshot,
    .endfocusshot = presnothing,
    .lockedslot = presnoslot,
    .clearlock = presnothing,
    .lockedonplayer = presnone,
    .startflowhold = presnocode,
    .holding = presnone,
    .setbasefocus = presnofocus,
    .mirrorfield = presnothing,
};
const SimPresentation* presinstalled = nullptr;
}  // namespace

const SimPresentation* SIM_setpresentation(const SimPresentation* table) {
  const SimPresentation* old = presinstalled;
  presinstalled = table;
  return old;
}

const SimPresentation& SIM_presentation() { return presinstalled ? *presinstalled : presneutral; }
