/*
 * Gives the simulation a table of presentation calls that works before a real one is installed, or
 * without one. The small functions in the unnamed namespace ignore their arguments and give back a
 * fixed neutral value, and presneutral binds them to the table's members. One pointer,
 * presinstalled, decides which table is in force: SIM_setpresentation swaps it and
 * SIM_presentation reads it afresh at each call.
 */
#include "sim/presentation.h"

#include "core/files/pack.h"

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
// The answer has to be -1, because 0 is itself a slot number and would read as a lock on that
// player.
int presnoslot() { return -1; }
void presnofocus(DisplayObject*) {}
bool presnomessage(const FieldTextMessage&) { return false; }
bool presnopending() { return false; }
void presnobanner(int, int) {}
void presnoplayer(FieldPlayer*) {}
void presnoline(int, int, int) {}
void presnosub(int, int, int, int) {}
void presnoevent(int, int, FieldPlayer*, FieldPlayer*) {}
void presnocaption(std::string_view) {}
DisplayObject* presnolayerobject() { return nullptr; }
// The params array is not written, so a caller may not read it as a result after the answer 0.
int presnosequence(FieldPlayer*, int, int[4]) { return 0; }
// An empty span has size 0 and no bytes, so callers must test the size before they index. The same
// holds for presnobytes.
std::span<std::uint8_t> presnoformation(int, int) { return {}; }
std::span<const std::uint8_t> presnobytes(int, int) { return {}; }
std::uint32_t presnocount(int) { return 0; }
int presnofixed(int, int) { return 0; }
std::uint32_t presnofind(int, int) { return 0; }
DisplayLayer* presnolayer() { return nullptr; }
std::uint16_t presnopack() { return PACK_NONE; }
void presnofonts(std::span<const std::uint8_t>, std::span<const std::uint8_t>) {}
DisplayObject* presnoobjectmade(DisplayLayer*) { return nullptr; }
void presnotext(DisplayObject*, const char*) {}
void presnoimage(DisplayObject*, std::span<const std::uint16_t>) {}
void presnocopy(DisplayObject*, const DisplayObject*) {}
void presnoowner(DisplayObject*, DisplayObject*) {}
void presnosource(DisplayObject*, const std::uint8_t*) {}
void presnopos(DisplayObject*, std::int16_t, std::int16_t) {}
void presnocolour(DisplayObject*, std::uint8_t, std::uint8_t, std::uint8_t) {}
void presnosymbol(int, std::uint8_t) {}

// Functions are shared by signature and answer, not by subject: presnobanner also serves
// penaltyline and callformation. A member added to SimPresentation needs an entry here, at its
// place in the declared order; one left out would be a null pointer that must not be called.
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
    .setcurrent = presnocode,
    .getcurrent = presnone,
    .starttimer = presnothing,
    .stoptimer = presnothing,
    .queuemessage = presnomessage,
    .queuepending = presnopending,
    .showpicture = presnocode,
    .eventbanner = presnobanner,
    .closeeventbanner = presnothing,
    .clearbanners = presnothing,
    .clockbanner = presnothing,
    .closeclockbanner = presnothing,
    .closeresult = presnothing,
    .celebrationmessage = presnoplayer,
    .injuryline = presnoline,
    .subline = presnosub,
    .postplayevent = presnoevent,
    .sendcaption = presnocaption,
    .penaltyline = presnobanner,
    .decision = presnocode,
    .celebstart = presnoplayer,
    .celebupdate = presnothing,
    .celebactive = presnone,
    .posemodel = presnoplayer,
    .leavefield = presnoplayer,
    .celebcamera = presnoplayer,
    .sceneplayer = presnolayerobject,
    .findsequence = presnosequence,
    .startfieldmessage = presnothing,
    .possessionspots = presnothing,
    .clearperiodbanner = presnothing,
    .busycount = presnone,
    .setupnextplay = presnothing,
    .freekickplay = presnothing,
    .clearkickchoice = presnothing,
    .intro = presnothing,
    .queuescorereplay = presnothing,
    .queuereplay = presnoline,
    .practicenextplay = presnothing,
    .stoprecord = presnothing,
    .teamformation = presnoformation,
    .formation = presnoformation,
    .formationslots = presnobytes,
    .playcount = presnocount,
    .play = presnobytes,
    .fixedplay = presnofixed,
    .findplay = presnofind,
    .callformation = presnobanner,
    .fieldlayer = presnolayer,
    .holdingpack = presnopack,
    .labelfonts = presnofonts,
    .labelreset = presnothing,
    .newlabel = presnoobjectmade,
    .newpointer = presnoobjectmade,
    .labeltext = presnotext,
    .labelimage = presnoimage,
    .labelcopy = presnocopy,
    .labelowner = presnoowner,
    .strippicture = presnoowner,
    .stripsource = presnosource,
    .strippos = presnopos,
    .stripcolour = presnocolour,
    .setsymbol = presnosymbol,
};
// Null stands for the neutral table. The pointer is plain, with no lock, so a swap must not run
// while another thread calls through it.
const SimPresentation* presinstalled = nullptr;
}  // namespace

// Only the pointer is kept. Entries are neither checked nor filled in from presneutral, so an
// installed table must set every member that gets called. Handing the returned pointer back later
// restores the earlier state, null included.
const SimPresentation* SIM_setpresentation(const SimPresentation* table) {
  const SimPresentation* old = presinstalled;
  presinstalled = table;
  return old;
}

// The result always names a table, so the pres:: wrappers need no null test. A reference kept
// across a swap still names the earlier table.
const SimPresentation& SIM_presentation() { return presinstalled ? *presinstalled : presneutral; }
