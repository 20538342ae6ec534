/*
 * Turns mouse motion and buttons into a pointer position, button bits for one controller slot, and
 * calls to the routines of hot spots on the prm sheets. Pointer states form a stack; the top one's
 * mode picks a row of kModes, whose motion routine PTR_update runs at most once per game clock
 * value. PTR_testhotspots then works from the position and buttons that the update left: it
 * leaves, enters and presses spots. The routines it calls may change the spot list or pop the
 * state, so the walks compare generation counters before they touch either again. PTR_init must
 * come before a push.
 */
#include "ui/pointer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/files/missing.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/input/ptrlink.h"
#include "core/seams/frontend_seam.h"
#include "core/gamemode.h"
#include "core/playstate.h"
#include "platform/files.h"
#include "render/2d/prm.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/popup.h"
#include "ui/screen.h"

// Top of the state stack, linked through previous. Each state is a heap block that popone frees.
// Null when nothing is pushed, which the functions below test for.
PointerState* PTR_current = nullptr;
// Called with the driving slot or'ed with 0x40; while it is null, button 2 before the snap does
// nothing outside the practice case.
void (*PTR_presnaproutine)(int code) = nullptr;
PointerMatchRoutines pointermatchroutines{};

namespace {

constexpr const char* kCursorArchive = "mouse1.dat";
constexpr std::uint32_t kCursorIndexBytes = 48;
constexpr int kCursors = 4;
constexpr std::uint16_t kViewPriority = 20;
constexpr int kViewBuckets = 5;  // 32 depth buckets

// The template for a state pushed without a copy, or onto an empty stack. buildbase fills it from
// the screen size and the first cursor picture.
PointerState base{};
bool started = false;
// The controller slot whose button word gets the pointer's bits, -1 for none. PTR_setslot stores
// it unchecked, so the writers of button words test the range themselves.
int drivingslot = -1;
// Entries stay null when the layer or the archive is absent, so each use tests for null.
DisplayObject* pictures[kCursors] = {};
int image = 0;
View* view = nullptr;
DisplayLayer* layer = nullptr;
bool drawcursor = true;

// The spots now under the pointer, in ascending key order. The nodes are heap blocks owned by this
// list.
ActiveHotSpot* hotspots = nullptr;
// A copy of the spot that ended the last press, since its node may be freed before a second press
// comes. Only meaningful while haslastpress is true.
ActiveHotSpot lastpress{};
bool haslastpress = false;
// Bumped whenever the hot-spot list or the prm stack changes under a walk,
// and whenever a state is pushed or popped: a walk that called a routine
// stops when it sees a change.
std::uint32_t listgen = 0;
// Kept apart from listgen because a pop frees the state: once this differs, a PointerState pointer
// taken earlier may no longer be read.
std::uint32_t stategen = 0;
// The game clock of the last update: the pointer moves once per frame
// however often the controllers are polled.
std::uint32_t updatedat = 0;
// Without it a first update at clock 0 would be skipped, because updatedat also starts at 0.
bool updatedonce = false;

// The system pointer's place (screen pixels) when it moved in this frame
// and the mode's pointer is a cursor on the screen: the pointer goes there
// rather than by the mouse's motion, so that it stays under the user's hand
// in a window of any size.
bool follow = false;
std::int16_t followto[2] = {0, 0};

// Half of v rounded down for negative values too: -5 gives -((1 + 5) / 2) = -3, where plain
// division would give -2.
std::int16_t floorhalf(std::int32_t v) { return static_cast<std::int16_t>(v >= 0 ? v / 2 : -((1 - v) / 2)); }

// The window procedure keeps the system cursor hidden while it is over the
// window (it answers the set-cursor message), so the pointer has nothing
// more to do when the spots go; the calls mark where that happens.
void hidesystemcursor() {}

// ---- Button words of the driving slot ----------------------------------

void give(std::uint32_t bits) {
  // The bits are added to the word, so several calls in one frame add up; PTR_update empties the
  // word before the motion routine runs.
  if (bits && drivingslot >= 0 && drivingslot < CTRL_SLOTS)
    CTRL_setbuttons(drivingslot, CTRL_buttons(drivingslot) | bits);
}

// True only in the frame in which the button goes down: a held button lacks the changed bit and a
// released one lacks the down bit.
bool pressed1(const PointerState* s) { return (s->buttons & (PTRB_1 | PTRB_1CHANGED)) == (PTRB_1 | PTRB_1CHANGED); }
bool pressed2(const PointerState* s) { return (s->buttons & (PTRB_2 | PTRB_2CHANGED)) == (PTRB_2 | PTRB_2CHANGED); }

// Whether a play is live.
bool playlive() { return (playflags & PF_LIVE) != 0; }

// ---- Motion --------------------------------------------------------------

// The common step: the movement scaled by the speed (an arithmetic shift,
// so that a leftward movement rounds down), clamped to the bounds; a clamp
// marks the edge it pressed against.
void commonstep(PointerState* s) {
  static const std::uint8_t lowedge[2] = {PTRB_LEFTEDGE, PTRB_TOPEDGE};
  static const std::uint8_t highedge[2] = {PTRB_RIGHTEDGE, PTRB_BOTTOMEDGE};
  for (int a = 0; a < 2; a++) {
    const std::int32_t old = s->position[a];
    // Speed counts in 256ths: at 128 a motion of 3 gives 384 >> 8 = 1 pixel, and a motion of -3
    // gives -384 >> 8 = -2.
    std::int32_t v = follow ? followto[a] : old + ((static_cast<std::int32_t>(s->motion[a]) * s->speed[a]) >> 8);
    // bounds holds the low x, low y, high x and high y, so a + 2 is the high end of axis a.
    // Resting exactly on a bound marks no edge; only a step past it does.
    if (v < s->bounds[a]) {
      v = s->bounds[a];
      s->buttons |= lowedge[a];
    } else if (v > s->bounds[a + 2]) {
      v = s->bounds[a + 2];
      s->buttons |= highedge[a];
    }
    s->position[a] = static_cast<std::int16_t>(v);
    // Tested after the clamp, so pushing on against a bound already reached is no movement and
    // does not wake a dormant state.
    if (v != old) s->activity |= 0x01;
  }
}

void recentre(PointerState* s, int axis) { s->position[axis] = s->centre[axis]; }

// A push against a bound recentres that axis and gives its direction.
std::uint32_t pushes(PointerState* s, const std::uint32_t bits[4]) {
  // Left, right, top, bottom: the first two on the x axis.
  constexpr std::uint8_t kEdges[4] = {PTRB_LEFTEDGE, PTRB_RIGHTEDGE, PTRB_TOPEDGE, PTRB_BOTTOMEDGE};
  std::uint32_t w = 0;
  for (int e = 0; e < 4; e++)
    if (s->buttons & kEdges[e]) {
      w |= bits[e];
      // Edges 0 and 1 are the x axis, 2 and 3 the y axis. Going back to the centre means the
      // pointer has to travel to the bound again before the direction is given once more, so one
      // push does not repeat each frame.
      recentre(s, e / 2);
    }
  return w;
}
// Both tables must keep the order of kEdges in pushes: left, right, top, bottom.
constexpr std::uint32_t kPadBits[4] = {BTN_LEFT, BTN_RIGHT, BTN_UP, BTN_DOWN};
constexpr std::uint32_t kReplayBits[4] = {BTN_1, BTN_2, BTN_3, BTN_4};

// Stick directions: more than the dead zone away from the centre.
std::uint32_t stick(const PointerState* s) {
  // The axes are tested apart, so a diagonal gives two bits. An offset of exactly PTR_DEADZONE
  // still counts as centred.
  std::uint32_t w = 0;
  const int dx = s->position[0] - s->centre[0], dy = s->position[1] - s->centre[1];
  if (dx > PTR_DEADZONE) w |= BTN_RIGHT;
  if (dx < -PTR_DEADZONE) w |= BTN_LEFT;
  if (dy > PTR_DEADZONE) w |= BTN_DOWN;
  if (dy < -PTR_DEADZONE) w |= BTN_UP;
  return w;
}

// Button 2 at the line of scrimmage: the practice items in the practice
// mode's play creation, else the pre-snap menu of the driving slot.
void presnapmenu() {
  // With no practice routine set, this case does nothing; it does not fall through to the pre-snap
  // routine.
  if (FE_gamemode == 11 && FE_submode == 1) {
    if (pointermatchroutines.practicemenu) pointermatchroutines.practicemenu();
  }
  else if (PTR_presnaproutine)
    PTR_presnaproutine(drivingslot | 0x40);
}

// The bits the slot's configuration gives to the mouse's sideways motion,
// which the pre-snap items use in place of left and right; the plain
// directions when it gives none.
std::uint32_t sideways(std::uint32_t w) {
  const ControlConfig* config = drivingslot >= 0 ? CTRL_config(drivingslot, 1) : nullptr;
  if (!config) return w;
  std::uint32_t left = 0, right = 0;
  for (const ControlBinding& b : config->bindings) {
    // Several bindings may name the same direction; their flags are joined.
    if (b.source != BIND_DIRECTION) continue;
    if (b.bit == 8 + 1) left |= b.flag;   // the mouse's x minus
    if (b.bit == 8 + 0) right |= b.flag;  // the mouse's x plus
  }
  if (!left && !right) return w;
  // Once either side has flags, both plain directions are dropped. If only the left has flags, a
  // move to the right adds nothing.
  const std::uint32_t out = w & ~(BTN_LEFT | BTN_RIGHT);
  return out | ((w & BTN_LEFT) ? left : 0) | ((w & BTN_RIGHT) ? right : 0);
}

// Takes no common step, so the position stays where it was.
void motionidle(PointerState* s) {
  if (pressed1(s)) give(BTN_ONE);
}

// Button 2 gives its bit for as long as it is held. Button 1 gives none here; PTR_testhotspots
// hands it to the hot spots.
void motionmenu(PointerState* s) {
  commonstep(s);
  if (s->buttons & PTRB_2) give(BTN_4);
}

void motionpada(PointerState* s) {
  commonstep(s);
  give(pushes(s, kPadBits));
  if (pressed1(s)) give(BTN_ONE);
  if (pressed2(s)) give(BTN_2);
}

// Like motionpada with the two buttons' bits exchanged, except in a pop-up list, where button 2
// gives BTN_3.
void motionpadb(PointerState* s) {
  commonstep(s);
  give(pushes(s, kPadBits));
  if (pressed1(s)) give(BTN_2);
  if (pressed2(s)) give(s->mode == PTRM_POPUPLIST ? BTN_3 : BTN_ONE);
}

void motionplaycall(PointerState* s) {
  commonstep(s);
  if (s->buttons & PTRB_2) give(BTN_ONE);
}

// Before the play is live, pushes give directions and button 2 opens the menu. In a live play
// button 2 is either a plain held button, when CTRL_keepconfigs says so, or turns the mouse into a
// stick for as long as it is held.
void motionmatch(PointerState* s) {
  commonstep(s);
  if (!playlive()) {
    give(pushes(s, kPadBits));
    if (pressed2(s)) presnapmenu();
  } else if (CTRL_keepconfigs()) {
    if (s->buttons & PTRB_2) give(BTN_ONE);
  } else {
    // The changed bit is set on press and on release, so the stick starts from the centre each
    // time. The common step has already run, so the motion of that frame is dropped.
    if (s->buttons & PTRB_2CHANGED) {
      recentre(s, 0);
      recentre(s, 1);
    }
    // Bit 0x2 goes with the stick directions; PTR_edgescroll reports an offset only while the
    // slot's word has it.
    if (s->buttons & PTRB_2) give(stick(s) | 0x00000002u);
  }
  if (s->buttons & PTRB_1) give(BTN_2);
}

void motionplaystart(PointerState* s) {
  commonstep(s);
  // Read before the recentring below, so the frame of the press still carries the direction held
  // up to then.
  std::uint32_t w = stick(s) | 0x00000002u;
  if (pressed1(s)) {
    recentre(s, 0);
    recentre(s, 1);
    w |= BTN_2;
  }
  give(w);
  if (pressed2(s)) presnapmenu();
}

void motionpresnap(PointerState* s) {
  commonstep(s);
  if (pressed1(s) || pressed2(s)) {
    // A press ends the item choice: the state goes and the word is empty.
    const int slot = drivingslot;
    PTR_clearhotspots();
    // Frees s when it is popped, so nothing after this may read it; PTR_update learns of the pop
    // through stategen.
    PTR_popmode(PTRM_PRESNAP);
    if (slot >= 0 && slot < CTRL_SLOTS) CTRL_setbuttons(slot, 0);
    return;
  }
  give(sideways(stick(s) | 0x00000002u));
}

void motioneditor(PointerState* s) {
  commonstep(s);
  if (pressed2(s) && pointermatchroutines.practicemenu) pointermatchroutines.practicemenu();
}

void motionreplay(PointerState* s) {
  commonstep(s);
  if (s->buttons & PTRB_2CHANGED) {
    recentre(s, 0);
    recentre(s, 1);
  }
  // Held, button 2 steers like a stick; otherwise pushes against the bounds give BTN_1 to BTN_4.
  std::uint32_t w = (s->buttons & PTRB_2) ? stick(s) | 0x08000002u : pushes(s, kReplayBits);
  // Replaces the word instead of adding to it, so the frame of a press carries no direction.
  if (pressed1(s)) w = BTN_ONE;
  give(w);
}

// The position stays and no bits are given, but PTR_update has still emptied the slot's button
// word.
void motionnone(PointerState*) {}

void enterhide(PointerState* s) { s->flags = static_cast<std::uint8_t>(s->flags & ~PTRS_VISIBLE); }
void entershow(PointerState* s) { s->flags |= PTRS_VISIBLE; }
// Makes the position an offset within a box around 0 instead of a place on the screen, so the
// cursor is hidden. The state below keeps its own position and bounds for when this one is popped.
void enterstick(PointerState* s) {
  s->position[0] = s->position[1] = 0;
  s->centre[0] = s->centre[1] = 0;
  s->bounds[0] = s->bounds[1] = -PTR_STICKBOX;
  s->bounds[2] = s->bounds[3] = PTR_STICKBOX;
  enterhide(s);
}
// With no motion the common step only pulls the copied position inside its bounds. Visibility
// stays as copied.
void enterstep(PointerState* s) {
  s->motion[0] = s->motion[1] = 0;
  commonstep(s);
}
void enternone(PointerState*) {}

struct ModeRow {
  void (*enter)(PointerState*);
  void (*motion)(PointerState*);
  bool onscreen;  // the pointer is a cursor on the screen (it follows the system pointer)
};
// Indexed by mode number, so the order of the rows matters. PTR_pushmode refuses numbers outside
// the table, which lets the other users index it unchecked.
const ModeRow kModes[PTR_MODES] = {
    {enterhide, motionidle, false},        // 0 idle, replays of practice plays
    {entershow, motionmenu, true},         // 1 front end, message boxes, in-game menus
    {enterstick, motionpada, false},       // 2 team and controller selection
    {enterstick, motionpadb, false},       // 3 coin toss
    {entershow, motionplaycall, true},     // 4 play calling
    {enternone, motionnone, false},        // 5
    {enterstick, motionmatch, false},      // 6 match flow
    {enternone, motionnone, false},        // 7
    {enterstick, motionplaystart, false},  // 8 the start of a play
    {enterstick, motionpadb, false},       // 9 penalty decision
    {enterstick, motionpadb, false},       // 10 pop-up lists
    {enterstick, motionpresnap, false},    // 11 pre-snap items
    {enterstep, motioneditor, true},       // 12 play editor
    {enterstick, motionreplay, false},     // 13 instant replay
    {enternone, motionnone, false},        // 14
    {enternone, motionnone, false},        // 15
};

// ---- Cursor pictures ---------------------------------------------------

void placecursor(const PointerState* s) {
  DisplayObject* o = pictures[image];
  if (!o) return;
  PIC_setposition(o, static_cast<std::int16_t>(s->position[0] - PTR_CURSOROFFSET),
                  static_cast<std::int16_t>(s->position[1] - PTR_CURSOROFFSET));
}

void hidecursors() {
  for (DisplayObject* o : pictures)
    if (o) PIC_hide(o);
}

void loadcursors() {
  if (!layer) return;
  // A program folder without the archive runs without cursor pictures.
  if (!plat::file_exists(std::string(IO_datafolder()) + kCursorArchive)) {
    errorf("PTR_init - NO FILE '%s' IN THE PROGRAM FOLDER: THE POINTER HAS NO PICTURES\n", kCursorArchive);
    FILE_warnmissing(kCursorArchive, "THE POINTER HAS NO PICTURES");
    return;
  }
  const std::uint16_t pack = PACK_open(kCursorArchive, kCursorIndexBytes);
  if (pack == PACK_NONE) return;
  // The picture bank is shared state: it points at the archive only while the objects are created
  // and is then put back.
  const std::uint16_t bank = PIC_getbank();
  PIC_setbank(pack);
  for (int i = 0; i < kCursors; i++) {
    PictureSpec desc{};
    desc.entry = static_cast<std::uint32_t>(i);
    desc.depth = 1;
    pictures[i] = OBJ_create(layer, 0, &desc);
    // Created hidden; PTR_update shows the chosen one when the state is visible.
    if (pictures[i]) PIC_hide(pictures[i]);
  }
  PIC_setbank(bank);
  PACK_close(pack);
}

// ---- States --------------------------------------------------------------

void buildbase() {
  base = PointerState{};
  base.mode = PTRM_IDLE;
  const std::int16_t w = SYS_screenwidth(), h = SYS_screenheight();
  base.position[0] = base.centre[0] = static_cast<std::int16_t>(w / 2);
  base.position[1] = base.centre[1] = static_cast<std::int16_t>(h / 2);
  base.bounds[0] = base.bounds[1] = 0;
  base.bounds[2] = w;
  base.bounds[3] = h;
  base.speed[0] = base.speed[1] = 128;
  // Needs the pictures, so loadcursors has to run before this.
  base.cursor = pictures[0];
  base.flags = PTRS_VISIBLE | PTRS_READ;
}

void popone() {
  PointerState* s = PTR_current;
  if (!s) return;
  PTR_current = s->previous;
  if (PTR_current) {
    // Handed down so that a button still held is not taken for a new press by the state below,
    // whose own buttons date from before the push.
    PTR_current->buttons = s->buttons;
    PTR_current->activity = s->activity;
  }
  GMEM_heapfree(s);
  stategen++;
}

// ---- Hot spots -----------------------------------------------------------

HotSpotRoutines setof(const MarkerState& m) {
  // Reads the routine set back from a marker's eight words. The order must match wordsof, and word
  // 6 must stay the flags, since PTR_hitcell and PTR_setactive use that word directly.
  HotSpotRoutines r;
  r.grabbed = reinterpret_cast<void*>(m.words[0]);
  r.enter = reinterpret_cast<HotSpotRoutine>(m.words[1]);
  r.leave = reinterpret_cast<HotSpotRoutine>(m.words[2]);
  r.press = reinterpret_cast<HotSpotRoutine>(m.words[3]);
  r.doublepress = reinterpret_cast<HotSpotRoutine>(m.words[4]);
  r.drop = reinterpret_cast<HotSpotRoutine>(m.words[5]);
  r.flags = static_cast<std::uint32_t>(m.words[6]);
  r.user = reinterpret_cast<void*>(m.words[7]);
  return r;
}

void wordsof(const HotSpotRoutines& r, MarkerState* m) {
  m->words[0] = reinterpret_cast<std::uintptr_t>(r.grabbed);
  m->words[1] = reinterpret_cast<std::uintptr_t>(r.enter);
  m->words[2] = reinterpret_cast<std::uintptr_t>(r.leave);
  m->words[3] = reinterpret_cast<std::uintptr_t>(r.press);
  m->words[4] = reinterpret_cast<std::uintptr_t>(r.doublepress);
  m->words[5] = reinterpret_cast<std::uintptr_t>(r.drop);
  m->words[6] = r.flags;
  m->words[7] = reinterpret_cast<std::uintptr_t>(r.user);
}

// Sheet, sub-index and element index together identify a spot. The test keeps a spot from being
// entered anew while the pointer rests on it.
bool listed(std::int32_t sheet, std::int32_t subindex, std::int32_t element) {
  for (const ActiveHotSpot* n = hotspots; n; n = n->next)
    if (n->sheet == sheet && n->subindex == subindex && n->elementindex == element) return true;
  return false;
}

// Adds a heap copy of the spot behind those of equal key, so equals keep the order in which they
// came. Null when there is no memory.
ActiveHotSpot* insert(const ActiveHotSpot& a) {
  auto* node = static_cast<ActiveHotSpot*>(GMEM_heapalloc(sizeof(ActiveHotSpot)));
  if (!node) {
    errorf("PTR_testhotspots - NO MEMORY FOR A HOT SPOT\n");
    return nullptr;
  }
  *node = a;
  ActiveHotSpot** link = &hotspots;
  while (*link && (*link)->key <= node->key) link = &(*link)->next;
  node->next = *link;
  *link = node;
  listgen++;
  return node;
}

// Leave routine of a node that has left the list already.
void leave(const ActiveHotSpot& n) {
  // Callers free the node first and pass a copy, because the routine may itself change the list.
  if (n.set.leave) n.set.leave(n.subnumber, n.elementid, n.set.user);
}

void grab(const ActiveHotSpot& n) {
  auto* g = static_cast<GrabObject*>(n.set.grabbed);
  // Filled before the grab routine runs, since PTR_grabcell looks up the sheet from here.
  g->grabbedby = n.set;
  g->sheet = n.sheet;
  g->grabsubobject = n.subnumber;
  g->grabelement = n.elementid;
  // A missing grab routine counts as 1, no drag. Only a result of 0, as PTR_grabcell gives,
  // together with a drag routine installs the capture.
  const std::int32_t r = g->grab ? g->grab(n.subnumber, n.elementid, g) : 1;
  if (r == 0 && g->drag && PTR_current) {
    PTR_current->capture = g->drag;
    PTR_current->capturedata = g;
  }
}

// Step 2: the elements of one sheet under the pointer that are not listed
// yet. False when a routine changed the list or the stack: the scan stops.
bool scansheet(PrmInstance* p, std::int32_t sheet) {
  // Runs from the last sub-primitive down to -1, which stands for the sheet's own record.
  for (std::int32_t idx = static_cast<std::int32_t>(p->subprimcount) - 1; idx >= -1; idx--) {
    PrmRecord* r = prmGetItem(p, idx);
    if (!r) continue;
    const std::int32_t number = idx < 0 ? -1 : static_cast<std::int32_t>(r->reference);
    for (std::int32_t e = static_cast<std::int32_t>(r->markercount) - 1; e >= 0; e--) {
      const MarkerState& m = r->markers[e];
      const HotSpotRoutines set = setof(m);
      if (!PTR_hitcell(sheet, idx, e, set.flags) || listed(sheet, idx, e)) continue;
      MarkerEntry entry{};
      prmMarkerOf(m, &entry);
      ActiveHotSpot a{};
      a.set = set;
      a.sheet = sheet;
      a.subindex = idx;
      a.subnumber = number;
      a.elementindex = e;
      a.elementid = entry.key;
      // Lower depth sorts first, and within a depth the higher number. At depth 2, number 5 gives
      // 131072 - 5 = 131067, ahead of the sheet's own record with number -1 at 131073.
      a.key = static_cast<std::int32_t>(p->rec.depth) * 65536 - number;
      if (!insert(a)) return false;
      // Without an enter routine the scan goes on, so elements lying underneath are listed too.
      if (!set.enter) continue;
      // Taken after insert, which bumps the counter itself; a difference below can then only come
      // from the enter routine.
      const std::uint32_t gen = listgen;
      const std::int32_t result = set.enter(a.subnumber, a.elementid, set.user);
      if (gen != listgen) return false;
      // A result of 0 ends the scan of this sheet only: true lets PTR_testhotspots go on to the
      // next sheet.
      if (result == 0) return true;
    }
  }
  return true;
}

}  // namespace

// ---- Start and stop ---------------------------------------------------------

void PTR_init() {
  if (started) PTR_shutdown();
  started = true;
  drawcursor = true;
  view = VIEW_create(kViewPriority, kViewBuckets);
  layer = OBJ_createlayer(0, 0, nullptr);
  if (view) {
    VIEW_setorigin(view, 0, 0);
    VIEW_setsize(view, static_cast<std::uint16_t>(SYS_screenwidth()), static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_setlayer(view, layer);
    VIEW_enable(view);
  }
  for (DisplayObject*& o : pictures) o = nullptr;
  image = 0;
  loadcursors();
  // Comes after loadcursors, whose first picture it takes, and before the push, which copies the
  // base because the stack is empty.
  buildbase();
  haslastpress = false;
  updatedonce = false;
  PTR_pushmode(1, PTRM_IDLE);
}

void PTR_shutdown() {
  if (!started) return;
  hidesystemcursor();
  // Done before the stack is emptied, so that leave routines still have a current state and one
  // that they push is popped as well.
  PTR_clearhotspots();
  for (DisplayObject*& o : pictures) {
    // The pictures are destroyed through the layer that holds them, so they go before it.
    if (o && layer) OBJ_destroy(layer, o);
    o = nullptr;
  }
  while (PTR_current) popone();
  if (layer) OBJ_destroylayer(layer);
  layer = nullptr;
  if (view) VIEW_destroy(view);
  view = nullptr;
  started = false;
  haslastpress = false;
}

// Back to a single idle state built from the current screen size. The view, the layer and the
// pictures stay.
void PTR_reset() {
  if (!started) return;
  PTR_clearhotspots();
  while (PTR_current) popone();
  buildbase();
  PTR_pushmode(1, PTRM_IDLE);
}

// Leaves the stack empty: until the next push, PTR_update returns at once and PTR_mode gives -1.
void PTR_popall() {
  PTR_clearhotspots();
  while (PTR_current) popone();
}

void PTR_pushmode(int copy, int mode) {
  if (!started || mode < 0 || mode >= PTR_MODES) return;
  // Done before PTR_current is copied, so that the new state is built on whatever the closing
  // leaves on top.
  if (PTR_current && PTR_current->mode == PTRM_POPUPLIST) POPUP_closelist(POPUP_active());
  auto* s = static_cast<PointerState*>(GMEM_heapalloc(sizeof(PointerState)));
  if (!s) {
    errorf("PTR_pushmode - NO MEMORY\n");
    return;
  }
  *s = copy && PTR_current ? *PTR_current : base;
  if (PTR_current) {
    // Carried over even when the state starts from the base, so a button held across the push does
    // not count as pressed again.
    s->buttons = PTR_current->buttons;
    s->activity = PTR_current->activity;
  }
  s->previous = PTR_current;
  s->mode = static_cast<std::uint8_t>(mode);
  PTR_current = s;
  stategen++;
  // Runs on the finished copy, so what the mode sets wins over what was copied.
  kModes[mode].enter(s);
  // Closes the double-press window, so a press made before the push cannot pair with one made
  // after it.
  s->presstime = gameclock;
}

// A mode that is not on top is ignored, so a caller cannot pop another's state by mistake;
// PTRM_ANY pops whatever is there.
void PTR_popmode(int mode) {
  PointerState* s = PTR_current;
  if (!s || (mode != PTRM_ANY && mode != s->mode)) return;
  hidesystemcursor();
  PTR_clearhotspots();
  popone();
}

int PTR_mode() { return PTR_current ? PTR_current->mode : -1; }

// ---- The frame step --------------------------------------------------------------

void PTR_update() {
  PointerState* s = PTR_current;
  if (!s) return;
  if (updatedonce && gameclock == updatedat) return;
  updatedonce = true;
  updatedat = gameclock;

  // 1. This frame's buttons and activity start empty.
  const std::uint8_t down = s->buttons & (PTRB_1 | PTRB_2);
  s->buttons = 0;
  s->activity = 0;

  // 2. The device.
  if (s->flags & PTRS_READ) {
    const int device = INPUT_findkind(INPUT_MOUSE, -1);
    InputState state;
    INPUT_getstate(device, &state);
    if (device >= 0 && state.kind != INPUT_NONE) {
      // Emptied only when a mouse was read, so without one the slot keeps its word. The motion
      // routine then adds its bits.
      if (drivingslot >= 0 && drivingslot < CTRL_SLOTS) CTRL_setbuttons(drivingslot, 0);
      s->motion[0] = state.axis(AXIS_MOUSEX);
      s->motion[1] = state.axis(AXIS_MOUSEY);
      const std::uint8_t now = state.data[STATE_BUTTONS + 4] & (PTRB_1 | PTRB_2);
      // The changed bits sit two places above the down bits. A new press sets both, a held button
      // only the down bit, a release only the changed bit.
      s->buttons = static_cast<std::uint8_t>(now | ((now ^ down) << 2));
      int ax = 0, ay = 0;
      follow = INPUT_pointermoved(&ax, &ay) && kModes[s->mode].onscreen;
      followto[0] = static_cast<std::int16_t>(ax);
      followto[1] = static_cast<std::int16_t>(ay);
      const std::uint32_t gen = stategen;
      kModes[s->mode].motion(s);
      // Cleared at once, so that a common step taken outside this call, as in enterstep, goes by
      // motion and not by an old place.
      follow = false;
      if (gen != stategen) s = PTR_current;  // the motion routine popped its mode
      // The first press or real movement makes a dormant state visible again.
      if (s && (s->flags & PTRS_DORMANT) && (pressed1(s) || pressed2(s) || (s->activity & 0x01))) {
        s->flags |= PTRS_VISIBLE | PTRS_READ;
        s->flags = static_cast<std::uint8_t>(s->flags & ~PTRS_DORMANT);
      }
    }
  }

  // 3. The cursor picture.
  if (!s || !drawcursor) return;
  if (s->flags & PTRS_VISIBLE) {
    placecursor(s);
    if (pictures[image]) PIC_show(pictures[image]);
  } else {
    hidecursors();
  }
}

// Holds y in the high half and x in the low half. Each passes through 16 unsigned bits so that a
// negative x cannot spill into y: x -1 and y 2 give 0x0002FFFF. Without a state it is 0.
std::uint32_t PTR_position() {
  const PointerState* s = PTR_current;
  if (!s) return 0;
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(s->position[1])) << 16 |
         static_cast<std::uint16_t>(s->position[0]);
}

// Not clamped here; the next common step brings the place inside the bounds.
void PTR_setposition(std::int16_t x, std::int16_t y) {
  if (!PTR_current) return;
  PTR_current->position[0] = x;
  PTR_current->position[1] = y;
}

// Converts to a 640 by 480 layout centred on the screen. At 800 by 600 it takes off 80 and 60, so
// 400, 300 becomes 320, 240. The casts restore the sign of each half.
void PTR_layoutposition(int* x, int* y) {
  const std::uint32_t p = PTR_position();
  if (x) *x = static_cast<std::int16_t>(p & 0xFFFF) - floorhalf(SYS_screenwidth() - 640);
  if (y) *y = static_cast<std::int16_t>(p >> 16) - floorhalf(SYS_screenheight() - 480);
}

// Shows the picture at once, even if the state is hidden; the next drawn update hides it again. A
// number outside the table changes nothing.
void PTR_setimage(int n) {
  if (n < 0 || n >= kCursors) return;
  image = n;
  if (PTR_current) {
    PTR_current->cursor = pictures[n];
    placecursor(PTR_current);
  }
  for (int i = 0; i < kCursors; i++)
    if (pictures[i]) {
      if (i == n)
        PIC_show(pictures[i]);
      else
        PIC_hide(pictures[i]);
    }
}

int PTR_image() { return image; }
void PTR_setslot(int slot) { drivingslot = slot; }
int PTR_slot() { return drivingslot; }
int PTR_isfreemode() { return PTR_current && PTR_current->mode == PTRM_PRESNAP ? 1 : 0; }

void PTR_edgescroll(int* x, int* y) {
  int out[2] = {0, 0};
  const PointerState* s = PTR_current;
  if (s && drivingslot >= 0 && (CTRL_buttons(drivingslot) & 0x00000002u)) {
    for (int a = 0; a < 2; a++) {
      const int off = s->position[a] - s->centre[a];
      if (off > PTR_DEADZONE) {
        // The distance from the dead zone's rim to the bound, over which the result grows from 0
        // to 255: 50 into a room of 100 gives 255 * 50 / 100 = 127. With no room it is 255 at
        // once, which avoids dividing by zero, and min caps a position set beyond the bound.
        const int room = s->bounds[a + 2] - s->centre[a] - PTR_DEADZONE;
        out[a] = room > 0 ? std::min(255, 255 * (off - PTR_DEADZONE) / room) : 255;
      } else if (off < -PTR_DEADZONE) {
        const int room = s->centre[a] - s->bounds[a] - PTR_DEADZONE;
        out[a] = room > 0 ? -std::min(255, 255 * (-off - PTR_DEADZONE) / room) : -255;
      }
    }
  }
  if (x) *x = out[0];
  if (y) *y = out[1];
}

std::uint8_t PTR_buttons() { return PTR_current ? PTR_current->buttons : 0; }
std::uint8_t PTR_flags() { return PTR_current ? PTR_current->flags : 0; }

void PTR_setflags(std::uint8_t set, std::uint8_t clear) {
  // A bit named in both arguments ends up cleared.
  if (PTR_current) PTR_current->flags = static_cast<std::uint8_t>((PTR_current->flags | set) & ~clear);
}

void PTR_limit(DisplayObject* sheet) {
  PointerState* s = PTR_current;
  if (!s) return;
  if (sheet) {
    s->flags |= PTRS_LIMITED;
    // The limiting sheet and the capture routine's data share this field. That is why lifting the
    // limit below empties it only when no capture is set.
    s->capturedata = sheet;
  } else {
    s->flags = static_cast<std::uint8_t>(s->flags & ~PTRS_LIMITED);
    if (!s->capture) s->capturedata = nullptr;
  }
}

int PTR_captured() { return PTR_current && PTR_current->capture ? 1 : 0; }

// The capture belongs to the current state and goes when that is popped. A null routine ends it.
void PTR_setcapture(PointerCapture capture, void* data) {
  if (!PTR_current) return;
  PTR_current->capture = capture;
  PTR_current->capturedata = data;
}

// ---- Hot spots -------------------------------------------------------------------

int PTR_hitcell(std::int32_t sheet, std::int32_t subindex, std::int32_t element, std::uint32_t flags) {
  const PointerState* s = PTR_current;
  PrmInstance* p = prmStackEntry(sheet);
  if (!s || !p || !p->object) return 0;
  if (!(p->object->flags & OBJF_VISIBLE) || !(p->rec.flags & PRMF_VISIBLE)) return 0;
  PrmRecord* r = prmGetItem(p, subindex);
  if (!r || !(r->flags & PRMF_VISIBLE)) return 0;
  if (element < 0 || element >= static_cast<std::int32_t>(r->markercount)) return 0;
  const MarkerState& m = r->markers[element];
  // The active bit is read from the marker itself, not from the listed copy, so switching it off
  // makes the next test leave the spot. PTRF_ALWAYS in the passed flags skips this check.
  if (!(flags & PTRF_ALWAYS) && !(m.words[6] & PTRF_ACTIVE)) return 0;
  MarkerEntry e{};
  if (!prmMarkerOf(m, &e)) return 0;
  std::int32_t ox = p->offsetx + p->object->x, oy = p->offsety + p->object->y;
  // A sub-primitive adds its own place to the sheet's; the sheet's own record does not.
  if (r != &p->rec) {
    ox += r->x;
    oy += r->y;
  }
  const std::int32_t px = s->position[0], py = s->position[1];
  // Right and bottom are exclusive: left 0 and right 10 cover 0 to 9, so cells that share an edge
  // never both hit.
  return px >= ox + e.left && px < ox + e.right && py >= oy + e.top && py < oy + e.bottom ? 1 : 0;
}

void PTR_testhotspots() {
  PointerState* s = PTR_current;
  if (!s) return;
  // 4. A hidden pointer has no hot spots.
  if (!(s->flags & PTRS_VISIBLE)) {
    PTR_clearhotspots();
    return;
  }
  const std::uint32_t states = stategen;

  // 1. Those that the pointer left go (leave routines first); those still
  // under it that ask to hear of it every frame are entered again.
  for (std::size_t guard = 0; guard < 4096; guard++) {
    ActiveHotSpot* previous = nullptr;
    ActiveHotSpot* n = hotspots;
    while (n && PTR_hitcell(n->sheet, n->subindex, n->elementindex, n->set.flags)) {
      previous = n;
      n = n->next;
    }
    if (!n) break;
    PTR_deletehotspot(previous, n);
    if (states != stategen) return;
  }
  {
    const std::uint32_t gen = listgen;
    for (ActiveHotSpot* n = hotspots; n; n = n->next) {
      if (!(n->set.flags & PTRF_REENTER) || !n->set.enter) continue;
      // The routine gets values from a copy, as it may free the node; n is used again only if
      // nothing changed.
      const ActiveHotSpot copy = *n;
      copy.set.enter(copy.subnumber, copy.elementid, copy.set.user);
      if (gen != listgen || states != stategen) break;
    }
  }
  if (states != stategen) return;

  // 2. New elements under the pointer, nearest sheet first.
  for (std::int32_t i = prmStackDepth() - 1; i >= 0; i--) {
    PrmInstance* p = prmStackEntry(i);
    if (!p) continue;
    // While limited, other sheets gain no new spots; those already listed stay until the pointer
    // leaves them.
    if ((s->flags & PTRS_LIMITED) && prmInstance(static_cast<DisplayObject*>(s->capturedata)) != p) continue;
    // Elements missed by an early stop are found by a later call, since listed skips only those
    // already entered.
    if (!scansheet(p, i) || states != stategen) break;
  }
  if (states != stategen) return;

  // 3. The capture routine, then the presses.
  if (s->capture) {
    // Gets the ids of the last press, or zeros. Any result but 1 keeps the presses from the spots:
    // PTR_dragmove gives 0 while button 1 is held and 1 on release.
    const std::int32_t r = s->capture(haslastpress ? lastpress.subnumber : 0, haslastpress ? lastpress.elementid : 0,
                                      s->capturedata, s);
    if (states != stategen || r != 1) return;
  }
  const bool b1 = pressed1(s), b2 = pressed2(s);
  if (!b1 && !b2) return;
  // presstime is the end of the double-press window, so a positive difference means that it is
  // still open.
  if (b1 && static_cast<std::int32_t>(s->presstime - gameclock) > 0) {
    std::int32_t r = 1;
    if (haslastpress && lastpress.set.doublepress) {
      const ActiveHotSpot last = lastpress;
      r = last.set.doublepress(last.subnumber, last.elementid, last.set.user);
    }
    if (states != stategen) return;
    // Closes the window, so a third quick press counts as a first one again.
    s->presstime = gameclock;
    // A result of 1, also the value when there is no double-press routine, lets this press go on
    // as an ordinary one.
    if (r != 1) return;
  }
  std::int32_t result = 1;
  bool ended = false;
  ActiveHotSpot ender{};
  const std::uint32_t gen = listgen;
  for (ActiveHotSpot* n = hotspots; n; n = n->next) {
    // Each spot answers to one button: button 2 if flagged so, else button 1.
    if (!((n->set.flags & PTRF_BUTTON2) ? b2 : b1)) continue;
    const ActiveHotSpot copy = *n;
    // A result of 1, or no routine, passes the press on to the next spot. Any other ends the walk,
    // and 2 also prevents the grab and leaves the last press as it was.
    result = copy.set.press ? copy.set.press(copy.subnumber, copy.elementid, copy.set.user) : 1;
    if (result != 2 && (copy.set.flags & PTRF_GRAB) && copy.set.grabbed) grab(copy);
    if (result != 1) {
      ended = true;
      ender = copy;
      break;
    }
    if (gen != listgen || states != stategen) break;
  }
  if (states != stategen) return;
  if (b1 && result != 2) {
    haslastpress = ended;
    lastpress = ended ? ender : ActiveHotSpot{};
    // The copied link may point to a node freed later, so it is cut.
    lastpress.next = nullptr;
    s->presstime = gameclock + PTR_DOUBLEPRESS;
  }
}

void PTR_clearhotspots() {
  hidesystemcursor();
  ActiveHotSpot* list = hotspots;
  // Taken off before any leave routine runs: the routines see an empty list, and spots they add
  // are not freed by this loop.
  hotspots = nullptr;
  if (list) listgen++;
  while (list) {
    ActiveHotSpot* next = list->next;
    const ActiveHotSpot copy = *list;
    GMEM_heapfree(list);
    leave(copy);
    list = next;
  }
}

void PTR_removehotspot(std::int32_t sheet, std::int32_t newsheet) {
  // Bumped even when no spot matches, since the stack indices themselves have changed under any
  // walk.
  listgen++;
  if (haslastpress && lastpress.sheet == sheet) {
    if (newsheet < 0)
      haslastpress = false;
    else
      lastpress.sheet = newsheet;
  }
  // The sheet only moved to another index, so its spots are renumbered and no leave routine is
  // called.
  if (newsheet >= 0) {
    for (ActiveHotSpot* n = hotspots; n; n = n->next)
      if (n->sheet == sheet) n->sheet = newsheet;
    return;
  }
  // Unlink the sheet's spots first: their leave routines may change the list.
  ActiveHotSpot* gone = nullptr;
  for (ActiveHotSpot** link = &hotspots; *link;) {
    ActiveHotSpot* n = *link;
    if (n->sheet == sheet) {
      *link = n->next;
      n->next = gone;
      gone = n;
    } else {
      link = &n->next;
    }
  }
  while (gone) {
    ActiveHotSpot* next = gone->next;
    const ActiveHotSpot copy = *gone;
    GMEM_heapfree(gone);
    leave(copy);
    gone = next;
  }
}

void PTR_deletehotspot(ActiveHotSpot* previous, ActiveHotSpot* node) {
  if (!node) return;
  // previous must be the node's direct predecessor, or null for the head. If neither fits, nothing
  // is freed and no leave routine runs.
  if (previous && previous->next == node)
    previous->next = node->next;
  else if (hotspots == node)
    hotspots = node->next;
  else
    return;  // not in the list
  listgen++;
  const ActiveHotSpot copy = *node;
  GMEM_heapfree(node);
  leave(copy);
}

// The caller owns the record and gives it back with PTR_freehotspot. A null set yields an empty
// one.
HotSpot* PTR_newhotspot(const HotSpotRoutines* set, std::int32_t id) {
  auto* h = static_cast<HotSpot*>(GMEM_heapalloc(sizeof(HotSpot)));
  if (!h) {
    errorf("PTR_newhotspot - NO MEMORY\n");
    return nullptr;
  }
  h->set = set ? *set : HotSpotRoutines{};
  h->id = id;
  return h;
}

void PTR_freehotspot(HotSpot* record) { GMEM_heapfree(record); }

// The live list, not a copy: a call that removes spots frees these nodes.
ActiveHotSpot* PTR_hotspots() { return hotspots; }

// Writes the same set to each marker of the sub-primitive, with the active bit added whether or
// not the caller set it. False when there is no such reference or it has no markers.
bool PTR_attach(PrmInstance* sheet, std::int32_t ref, const HotSpotRoutines* set) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r || !set || r->markercount == 0) return false;
  HotSpotRoutines s = *set;
  s.flags |= PTRF_ACTIVE;
  MarkerState m;
  prmClearSubPrimState(&m);
  wordsof(s, &m);
  for (std::uint32_t n = 0; n < r->markercount; n++) prmSetSubPrimState(r, n, &m);
  return true;
}

bool PTR_routinesof(PrmInstance* sheet, std::int32_t ref, HotSpotRoutines* out) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r || !out || r->markercount == 0) return false;
  *out = setof(r->markers[0]);
  return true;
}

void PTR_setactive(PrmInstance* sheet, std::int32_t ref, bool active) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r) return;
  for (std::uint32_t n = 0; n < r->markercount; n++) {
    std::uintptr_t& w = r->markers[n].words[6];
    w = active ? (w | PTRF_ACTIVE) : (w & ~static_cast<std::uintptr_t>(PTRF_ACTIVE));
  }
}

void PTR_detach(PrmInstance* sheet, std::int32_t ref) {
  PrmRecord* r = prmSubPrimFind(sheet, ref);
  if (!r) return;
  // Matches the numbering of scansheet: -1 for the sheet's own record, else the place in subprims.
  const std::int32_t index = r == &sheet->rec ? -1 : static_cast<std::int32_t>(r - sheet->subprims);
  for (std::uint32_t n = 0; n < r->markercount; n++)
    for (std::uintptr_t& w : r->markers[n].words) w = 0;
  ActiveHotSpot* gone = nullptr;
  for (ActiveHotSpot** link = &hotspots; *link;) {
    ActiveHotSpot* n = *link;
    if (n->sheet == sheet->stackindex && n->subindex == index) {
      *link = n->next;
      n->next = gone;
      gone = n;
    } else {
      link = &n->next;
    }
  }
  if (gone) listgen++;
  while (gone) {
    ActiveHotSpot* next = gone->next;
    const ActiveHotSpot copy = *gone;
    GMEM_heapfree(gone);
    leave(copy);
    gone = next;
  }
  // Otherwise a quick second press could still call the detached double-press routine.
  if (haslastpress && lastpress.sheet == sheet->stackindex && lastpress.subindex == index) haslastpress = false;
}

// ---- Drag and drop ---------------------------------------------------------------

std::int32_t PTR_grabcell(std::int32_t subobject, std::int32_t, void* data) {
  auto* g = static_cast<GrabObject*>(data);
  if (!g) return 1;
  // Marks the object as held; PTR_firegrab clears the bit.
  g->flags |= 0x01;
  PrmInstance* p = prmStackEntry(g->sheet);
  PrmRecord* r = p ? prmSubPrimFind(p, subobject) : nullptr;
  int px = 0, py = 0;
  PTR_layoutposition(&px, &py);
  if (p && r) {
    const std::int32_t x = p->object->x + (r != &p->rec ? r->x : 0);
    const std::int32_t y = p->object->y + (r != &p->rec ? r->y : 0);
    ScreenManager* m = SCR_manager();
    // An existing copy is kept, so a repeated grab makes no second one.
    if (!g->copy && m && m->widgetlayer) {
      PrmCreate c{r->item, nullptr, 0, 2};
      g->copy = OBJ_create(m->widgetlayer, 1, &c);
      if (g->copy) {
        g->copy->x = x;
        g->copy->y = y;
      }
    }
    // Where in the cell the pointer took hold, so the copy does not jump: pointer 110 on a cell at
    // 100 gives 10, and PTR_dragmove with the pointer at 150 puts the copy at 140.
    g->offset[0] = static_cast<std::int16_t>(px - x);
    g->offset[1] = static_cast<std::int16_t>(py - y);
  }
  PTR_setimage(3);
  return 0;
}

std::int32_t PTR_dragmove(std::int32_t, std::int32_t, void* data, PointerState* state) {
  auto* g = static_cast<GrabObject*>(data);
  if (!state || !g) return 1;
  if (state->buttons & PTRB_1) {
    if (g->copy) {
      int px = 0, py = 0;
      PTR_layoutposition(&px, &py);
      g->copy->x = px - g->offset[0];
      g->copy->y = py - g->offset[1];
    }
    return 0;
  }
  // The capture ends before the drop routine runs, so the routine may set a new capture or pop the
  // state; state is not read afterwards.
  state->capture = nullptr;
  state->capturedata = nullptr;
  if (g->drop) g->drop(0, 0, g);
  return 1;
}

// The list holds spots found under the pointer, so a match is a drop target there that names this
// same object.
ActiveHotSpot* PTR_findgrab(GrabObject* object) {
  for (ActiveHotSpot* n = hotspots; n; n = n->next)
    if ((n->set.flags & PTRF_DROPTARGET) && n->set.grabbed == object) return n;
  return nullptr;
}

void PTR_firegrab(GrabObject* object) {
  if (!object) return;
  if (ActiveHotSpot* n = PTR_findgrab(object)) {
    // Copied because the drop routine may change the list and free the node.
    const ActiveHotSpot target = *n;
    object->droptarget = target.set;
    if (target.set.drop) target.set.drop(target.subnumber, target.elementid, object);
  }
  if (object->copy) {
    ScreenManager* m = SCR_manager();
    if (m && m->widgetlayer && framelayer) {
      // The copy passes to framelayer when there is one and is destroyed otherwise; either way the
      // object lets go of it.
      OBJ_unlink(m->widgetlayer, object->copy);
      OBJ_link(framelayer, object->copy);
    } else if (m && m->widgetlayer) {
      OBJ_destroy(m->widgetlayer, object->copy);
    }
    object->copy = nullptr;
  }
  // Reset only after the drop routine, which can still read who was grabbed.
  object->grabbedby = HotSpotRoutines{};
  object->flags = static_cast<std::uint8_t>(object->flags & ~0x01);
  hidesystemcursor();
  PTR_clearhotspots();
  PTR_setimage(0);
}

// A prm leaving the screen stack takes its sheet's hot spots with it
// through the prm's table (render/2d/prm.h), filled when this module
// starts.
namespace {
// The variable exists so that its initialiser makes the assignment at program start.
[[maybe_unused]] const bool pointer_prmstackfilled = [] {
  prmstackroutines.removehotspot = PTR_removehotspot;
  return true;
}();
}  // namespace

// The controller layer steps the pointer, reads its edge scroll and sets
// the slot that drives it through its table (core/input/ptrlink.h),
// filled when this module starts.
namespace {
[[maybe_unused]] const bool pointer_ctrlfilled = [] {
  // Filled by position, so the order must follow the fields of the table in core/input/ptrlink.h.
  ctrlpointer = {PTR_update, PTR_edgescroll, PTR_setslot, PTR_slot, PTR_mode};
  return true;
}();
}  // namespace
