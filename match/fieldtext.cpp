/*
 * Keeps the state behind the text written over the field: a fixed set of slots, a queue of
 * messages, a tenths timer and one picture buffer filled by a background read. FTXT_init must run
 * first and FTXT_exit last; between them FTXT_update, once a frame, advances the timer, settles a
 * finished read and then lets the drawing side catch up with the slots. Messages wait in the queue
 * until FTXT_runnextmessage hands the first to its routine and returns its done value. A nonzero
 * current-message word holds the queue back.
 */
#include "match/fieldtext.h"

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/seams/fieldtext_seam.h"
#include "league/alltime.h"
#include "match/banners.h"
#include "match/ftxtboxes.h"
#include "match/ftxtdraw.h"
#include "match/intro.h"
#include "match/ftxtmsg.h"
#include "match/penmenu.h"
#include "match/playbyplay.h"
#include "match/scoresummary.h"
#include "match/stadium.h"
#include "net/netgame.h"
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

FieldTextSlots ftxtslots;

// The boards keep the items their callers name them by.
static_assert(FTXT_boardlayout(INTRO_TITLEBOARD) != 0 && FTXT_boardlayout(INTRO_TEAMSBOARD) != 0 &&
              FTXT_boardlayout(SUMMARY_BOARD) != 0);
static_assert(SUMMARY_LINES <= 16, "every summary line has a cell of its board");

namespace {

inline constexpr std::uint32_t FLAG_HIDDEN = 1;
inline constexpr std::uint32_t FLAG_LOADING = 2;

bool active = false;
DisplayLayer* parentlayer = nullptr;
std::uint32_t moduleflags = 0;
std::array<TextSlot, FTXT_SLOTCOUNT> slots;

std::array<FieldTextMessage, FTXT_QUEUECAPACITY> queue;
std::uint16_t queuecount = 0;
// Nonzero while a message holds the screen; FTXT_runnextmessage starts nothing until it is 0
// again.
std::uint16_t current = 0;
// Changes each time the current-message word is set (FTXT_currentmark).
std::uint32_t currentmark = 0;

int timerstate = TIMER_OFF;
// Ticks not yet turned into tenths; below 5 after each update.
std::uint32_t timerticks = 0;
std::uint16_t timertenths = 0;
std::string timertext;

// The banner picture: its buffer, the number in it and the read in flight.
std::unique_ptr<std::uint8_t[]> picturebuffer;
// The number last asked for, not proof that its bytes have arrived: pictureloading tells that. It
// is 0 when the buffer holds nothing to show.
std::uint16_t picturenumber = 0;
bool pictureloading = false;
// The entry being read, remembered so that the polling, the cancelling and the unlocking address
// the same one that was started.
std::uint16_t loadpack = PACK_NONE;
std::uint32_t loadentry = 0;

// Also turns away the -1 that the named slots hold when they have none.
bool validslot(int slot) { return slot >= 0 && slot < FTXT_SLOTCOUNT; }

std::string tenthstext(unsigned tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// True once the read in flight has let go of the buffer (or none runs).
bool loadfinished() {
  if (!pictureloading) return true;
  // While the device is still at work nothing is released, and the caller has to ask again.
  if (PACK_entrystate(loadpack, loadentry) & PACK_PENDING) return false;
  // The pack keeps no pointer into our buffer.
  PACK_setentry(loadpack, loadentry, nullptr);
  PACK_unlock(loadpack, loadentry);
  // Cleared together with the unlock, so that a later call returns at the top and does not unlock
  // the entry twice.
  pictureloading = false;
  moduleflags &= ~FLAG_LOADING;
  return true;
}

// Through the platform's sleep, so that the file device gets its turn
// under the virtual clock as well.
void waitload() {
  while (!loadfinished()) plat::sleep_ms(1);
}

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------

void FTXT_init(DisplayLayer* parent) {
  for (auto& s : slots) s = TextSlot{};
  parentlayer = parent;
  moduleflags = 0;
  ftxtslots = FieldTextSlots{};
  FTXT_resetcells();
  FTXT_resetbanners();
  FTXT_resetplayevent();
  FTXT_resetpenaltymenu();
  picturenumber = 0;
  pictureloading = false;
  timerstate = TIMER_OFF;
  timerticks = 0;
  timertenths = 0;
  timertext.clear();
  FTXT_resetqueue();
  FTXT_drawopen(parent);
  active = true;
}

// The order matters: the menus go while their slots still exist, the host tells the peer to close,
// and the picture is freed, which may wait for the device, before the slots are wiped and the
// drawing side is closed.
void FTXT_exit() {
  FTXT_closepenaltymenu();
  FTXT_resetpenaltymenu();
  if (validslot(ftxtslots.menu1)) FTXT_cleartext(ftxtslots.menu1);
  if (validslot(ftxtslots.menu2)) FTXT_cleartext(ftxtslots.menu2);
  current = 0;
  if (NETG_ishost(1)) FTXT_sendclose(6, 0);
  FTXT_freepicture();
  for (auto& s : slots) s = TextSlot{};
  ftxtslots = FieldTextSlots{};
  FTXT_resetqueue();
  FTXT_resetbanners();
  parentlayer = nullptr;
  moduleflags = 0;
  timerstate = TIMER_OFF;
  timertext.clear();
  FTXT_drawclose();
  active = false;
}

bool FTXT_active() { return active; }

// ---- Slots ------------------------------------------------------------------------

void FTXT_settext(int slot, int kind, std::string_view text, int style) {
  if (!validslot(slot)) {
    errorf("FTXT_settext - NO SLOT %d\n", slot);
    return;
  }
  TextSlot& s = slots[static_cast<std::size_t>(slot)];
  // The whole record is reset first, so that no box, team colours, picture or position of the
  // former text shows through.
  s = TextSlot{};
  s.flags = 1;
  s.kind = static_cast<std::int16_t>(kind);
  s.style = style;
  s.lines.emplace_back(text);
}

// Takes the lowest free slot. A slot counts as free while its kind is negative, so kind must be 0
// or more or the slot would be handed out again.
int FTXT_addtext(int kind, std::string_view text, int style) {
  for (int i = 0; i < FTXT_SLOTCOUNT; i++)
    if (slots[static_cast<std::size_t>(i)].kind < 0) {
      FTXT_settext(i, kind, text, style);
      return i;
    }
  errorf("FTXT_addtext - ALL %d TEXT SLOTS ARE IN USE\n", FTXT_SLOTCOUNT);
  return -1;
}

// Frees the slot by putting its kind back to -1. A named slot in ftxtslots that held this number
// is not changed; its owner has to set it to -1.
void FTXT_cleartext(int slot) {
  if (validslot(slot)) slots[static_cast<std::size_t>(slot)] = TextSlot{};
}

void FTXT_setlines(int slot, const std::vector<std::string>& lines) {
  if (!validslot(slot)) return;
  TextSlot& s = slots[static_cast<std::size_t>(slot)];
  if (s.kind >= 0 && s.lines != lines) s.lines = lines;
}

// The pointer goes into the fixed slot array, so it stays readable, but what it shows changes as
// soon as the slot is cleared or reused.
const TextSlot* FTXT_gettextobj(int slot) {
  if (!validslot(slot) || slots[static_cast<std::size_t>(slot)].kind < 0) return nullptr;
  return &slots[static_cast<std::size_t>(slot)];
}

void FTXT_setslotflags(int slot, std::uint16_t bits) {
  if (validslot(slot)) slots[static_cast<std::size_t>(slot)].flags |= bits;
}
void FTXT_clearslotflags(int slot, std::uint16_t bits) {
  if (validslot(slot)) slots[static_cast<std::size_t>(slot)].flags &= static_cast<std::uint16_t>(~bits);
}
std::uint16_t FTXT_slotflags(int slot) { return validslot(slot) ? slots[static_cast<std::size_t>(slot)].flags : 0; }

int FTXT_freeslots() {
  int n = 0;
  for (const auto& s : slots) n += s.kind < 0 ? 1 : 0;
  return n;
}

int FTXT_textbox(int layout, int team, const std::vector<std::string>& lines, int picture) {
  // The empty text only claims the slot; its single blank line is replaced by the caller's lines
  // below.
  const int slot = FTXT_addtext(layout, {}, 0);
  if (slot < 0) return -1;
  TextSlot& s = slots[static_cast<std::size_t>(slot)];
  s.layout = layout;
  s.team = team;
  // Layouts 144 and 176 always carry the team's own banner pictures.
  s.picture = (layout == 144 || layout == 176) ? 0 : picture;
  s.lines = lines;
  // Centres a 640 by 480 layout across the screen and rests it on the bottom edge: at 800 by 600
  // that is x = 80, y = 120.
  s.x = (SYS_screenwidth() - 640) / 2;
  s.y = SYS_screenheight() - 480;
  return slot;
}

int FTXT_addboard(int kind, int team, const std::vector<std::string>& lines, int style) {
  const int slot = FTXT_addtext(kind, {}, style);
  if (slot < 0) return -1;
  TextSlot& s = slots[static_cast<std::size_t>(slot)];
  // Unlike a text box, whose kind is its layout, a board keeps its own kind and looks the box
  // design up from it.
  s.layout = FTXT_boardlayout(kind);
  s.team = team;
  s.lines = lines;
  s.x = (SYS_screenwidth() - 640) / 2;
  s.y = SYS_screenheight() - 480;
  return slot;
}

// Finds the first slot whose kind equals the item. The item must not be negative, because -1 would
// match a free slot.
int FTXT_boardslot(int item) {
  for (int i = 0; i < FTXT_SLOTCOUNT; i++)
    if (slots[static_cast<std::size_t>(i)].kind == item) return i;
  return -1;
}

int FTXT_showboard(int item, const std::vector<std::string>& lines, int x, int y) {
  // A board already up keeps its slot, so showing it again uses no second one; its team, picture
  // and style stay as they were.
  int slot = FTXT_boardslot(item);
  if (slot < 0) slot = FTXT_addtext(item, {}, 0);
  if (slot < 0) return -1;
  TextSlot& s = slots[static_cast<std::size_t>(slot)];
  s.flags = 1;
  s.layout = FTXT_boardlayout(item);
  s.lines = lines;
  s.x = x;
  s.y = y;
  return slot;
}

void FTXT_hideboard(int item) {
  const int slot = FTXT_boardslot(item);
  if (slot >= 0) FTXT_cleartext(slot);
}

void FTXT_dropboard(int item) { FTXT_hideboard(item); }

// Only a flag changes here: the slots keep their texts, and the timer and the queue go on.
void FTXT_hidelayer() { moduleflags |= FLAG_HIDDEN; }
void FTXT_showlayer() { moduleflags &= ~FLAG_HIDDEN; }
bool FTXT_layerhidden() { return (moduleflags & FLAG_HIDDEN) != 0; }

// ---- Queue ------------------------------------------------------------------------

void FTXT_resetqueue() {
  for (auto& m : queue) m = FieldTextMessage{};
  queuecount = 0;
  current = 0;
}

bool FTXT_queuemessage(const FieldTextMessage& message) {
  // Refused at the door, because the routine later serves as an index into the routine table.
  if (static_cast<int>(message.routine) >= static_cast<int>(FieldRoutine::Count)) {
    errorf("FTXT_queuemessage - UNKNOWN ROUTINE %d\n", static_cast<int>(message.routine));
    return false;
  }
  if (queuecount >= FTXT_QUEUECAPACITY) {
    errorf("FTXT_queuemessage - THE QUEUE IS FULL (%d MESSAGES)\n", FTXT_QUEUECAPACITY);
    return false;
  }
  queue[queuecount++] = message;
  return true;
}

bool FTXT_queuepending() { return queuecount != 0; }
int FTXT_queuecount() { return queuecount; }
const FieldTextMessage* FTXT_queuedmessage(int i) {
  return i >= 0 && i < queuecount ? &queue[static_cast<std::size_t>(i)] : nullptr;
}

int FTXT_runnextmessage() {
  if (current) return 0;
  if (!queuecount) return 1;
  // An injury-scene wait lets everything queued behind it go first.
  if (queue[0].routine == FieldRoutine::InjurySceneWait && queuecount > 1) {
    // One rotation by a place: wait, A, B becomes A, B, wait, and A runs now. The next call does
    // the same with wait, if it leads again; once alone it runs.
    FieldTextMessage wait = std::move(queue[0]);
    for (int i = 1; i < queuecount; i++) queue[static_cast<std::size_t>(i - 1)] = std::move(queue[static_cast<std::size_t>(i)]);
    queue[static_cast<std::size_t>(queuecount - 1)] = std::move(wait);
  }
  // The message is moved out and the queue closed up before the routine runs, so the routine finds
  // a consistent queue and may add to it.
  FieldTextMessage taken = std::move(queue[0]);
  for (int i = 1; i < queuecount; i++) queue[static_cast<std::size_t>(i - 1)] = std::move(queue[static_cast<std::size_t>(i)]);
  queue[static_cast<std::size_t>(--queuecount)] = FieldTextMessage{};
  FTXT_callroutine(taken);
  // Read after the call, since the routine gets the message by reference and may change its done
  // value.
  return taken.done;
}

void FTXT_closeupmessage(int ticks) {
  FieldTextMessage m;
  m.routine = FieldRoutine::InjurySceneWait;
  m.a = ticks;
  // The done value is held to 0-32767 while a keeps the ticks as given: 40000 yields done 32767
  // and a 40000.
  m.done = static_cast<std::uint16_t>(std::clamp(ticks, 0, 0x7FFF));
  FTXT_queuemessage(m);
}

void FTXT_setcurrent(int message) {
  current = static_cast<std::uint16_t>(message);
  // Counts even when the word is set to the value it already had, or to 0, so that an old holder
  // can tell that someone else has set it since.
  currentmark++;
}
std::uint32_t FTXT_currentmark() { return currentmark; }
int FTXT_getcurrent() { return current; }

// ---- Timer ------------------------------------------------------------------------

void FTXT_starttimer() {
  // A timer already on screen keeps its slot and starts again from zero. With no slot free the
  // number stays -1, and the timer still counts without being shown.
  if (!validslot(ftxtslots.timer)) ftxtslots.timer = static_cast<std::int16_t>(FTXT_addtext(FTXT_TIMERPICTURE, "0.0", 0));
  if (validslot(ftxtslots.timer)) {
    TextSlot& s = slots[static_cast<std::size_t>(ftxtslots.timer)];
    s.picture = FTXT_TIMERPICTURE;
    s.x = SYS_screenwidth() - 640;
    s.y = 0;
    s.lines = {"0.0"};
  }
  timerstate = TIMER_COUNTING;
  timerticks = 0;
  timertenths = 0;
  timertext = "0.0";
}

// The slot and the last text stay up until FTXT_removetimer; a timer that is off stays off.
void FTXT_stoptimer() {
  if (timerstate == TIMER_COUNTING) timerstate = TIMER_STOPPED;
}

void FTXT_removetimer() {
  if (validslot(ftxtslots.timer)) FTXT_cleartext(ftxtslots.timer);
  // Forgetting the number matters: the slot may soon belong to another text, which a later timer
  // update would otherwise overwrite.
  ftxtslots.timer = -1;
  timerstate = TIMER_OFF;
  timertext.clear();
}

int FTXT_timerstate() { return timerstate; }
const std::string& FTXT_timertext() { return timertext; }

// ---- Per frame --------------------------------------------------------------------

void FTXT_update() {
  if (timerstate == TIMER_COUNTING) {
    timerticks += frameticks;
    bool changed = false;
    // Five ticks make a tenth. A long frame can yield several, and the rest carries over: 4 left
    // plus 8 new is 12, so two tenths pass and 2 ticks remain.
    while (timerticks >= 5) {
      timerticks -= 5;
      timertenths++;
      changed = true;
    }
    if (changed) {
      timertext = tenthstext(timertenths);
      if (validslot(ftxtslots.timer)) slots[static_cast<std::size_t>(ftxtslots.timer)].lines = {timertext};
    }
  }
  // The answer is not needed; the call releases a read that has ended even if nobody asks for the
  // picture.
  loadfinished();
  FTXT_bannercountdown(static_cast<int>(frameticks));
  FTXT_updatecells();
  FTXT_penaltymenu_update();
  // Comes last so that the display picks up the slot changes made above in the same frame.
  FTXT_drawsync();
}

// ---- Banner picture ---------------------------------------------------------------

bool FTXT_allocpicture() {
  // An existing buffer is kept. Clearing the number makes a request for the same portrait read it
  // anew instead of being taken as already there.
  if (!picturebuffer) picturebuffer = std::make_unique<std::uint8_t[]>(FTXT_PICTUREBYTES);
  picturenumber = 0;
  return true;
}

void FTXT_freepicture() {
  // The file device may still be reading a portrait into the buffer (the
  // pause and halftime menus free it at any moment): the read is called
  // off, and the buffer goes only once the device has let go of it.
  if (pictureloading) PACK_cancelentry(loadpack, loadentry);
  // Cancelling alone is not enough: the buffer must outlive the device's last write, so this
  // blocks until the entry is no longer pending.
  waitload();
  picturebuffer.reset();
  picturenumber = 0;
  pictureloading = false;
  moduleflags &= ~FLAG_LOADING;
}

void FTXT_showpicture(int n) {
  if (n == 0) return;
  // Sent ahead of the local checks, so the peer hears of the request even if this machine already
  // has the picture or cannot read it.
  if (NETG_ishost(1)) FTXT_sendbanner(6, n, 0);
  if (n == picturenumber) return;
  // There is one buffer, so a request during another read is dropped, not queued. With 12 in
  // flight, asking for 30 sets the number to 0; once the read ends FTXT_pictureid answers 0, and
  // the caller has to ask for 30 again.
  if (pictureloading) {
    picturenumber = 0;
    return;
  }
  if (!picturebuffer) {
    errorf("FTXT_showpicture - NO PICTURE BUFFER\n");
    return;
  }
  const std::uint16_t pack = SCENE_portraitpack();
  // The sign is tested before the cast, which would turn a negative number into a huge entry
  // index.
  if (pack == PACK_NONE || n < 0 || static_cast<std::uint32_t>(n) >= PACK_entrycount(pack)) {
    errorf("FTXT_showpicture - NO PORTRAIT %d\n", n);
    return;
  }
  const std::uint32_t size = PACK_entrysize(pack, static_cast<std::uint32_t>(n));
  // The read goes straight into the fixed buffer, so a larger entry would run past its end.
  if (size > FTXT_PICTUREBYTES) {
    errorf("FTXT_showpicture - PORTRAIT %d HAS %u BYTES, MORE THAN %u\n", n, size, FTXT_PICTUREBYTES);
    return;
  }
  if (!PACK_readentryasync(pack, static_cast<std::uint32_t>(n), picturebuffer.get())) return;
  // Recorded only once the read has started; a refused read leaves the former picture's number
  // standing.
  picturenumber = static_cast<std::uint16_t>(n);
  pictureloading = true;
  loadpack = pack;
  loadentry = static_cast<std::uint32_t>(n);
  moduleflags |= FLAG_LOADING;
}

int FTXT_pictureid() {
  // Polls first, so a read that has just ended is reported at once rather than after the next
  // update.
  loadfinished();
  return pictureloading ? -1 : picturenumber;
}

void FTXT_waitpicture() { waitload(); }

// Lets a read in flight run to its end, where FTXT_freepicture cancels it, and keeps the buffer
// for the next picture.
void FTXT_droppicture() {
  if (NETG_ishost(1)) FTXT_sendclose(6, 0);
  waitload();
  picturenumber = 0;
}

std::vector<std::uint8_t> FTXT_picturebytes() {
  // Does not poll: the bytes stay unavailable until FTXT_update, FTXT_pictureid or a wait has
  // settled the read.
  if (!picturebuffer || pictureloading || !picturenumber) return {};
  const std::uint16_t pack = SCENE_portraitpack();
  std::uint32_t size = pack == PACK_NONE ? 0 : PACK_entrysize(pack, picturenumber);
  if (size > FTXT_PICTUREBYTES) size = 0;
  return std::vector<std::uint8_t>(picturebuffer.get(), picturebuffer.get() + size);
}

// ---- Text helpers -----------------------------------------------------------------

namespace {
std::string clockwith(int seconds, const char* colon) {
  // A negative time shows as zero, ":00"; 65 seconds give "1:05".
  if (seconds < 0) seconds = 0;
  const int m = seconds / 60, s = seconds % 60;
  std::string out = m ? std::to_string(m) : std::string();
  out += colon;
  if (s < 10) out += "0";
  return out + std::to_string(s);
}
}  // namespace

std::string FTXT_clocktext(int seconds) { return clockwith(seconds, ":"); }
std::string FTXT_clocktextblank(int seconds) { return clockwith(seconds, ": "); }

std::string FTXT_ordinal(int n) {
  const int tens = (n / 10) % 10, last = n % 10;
  const char* suffix = "TH";
  // A tens digit of 1 keeps TH: 11TH, 12TH and 113TH, but 21ST and 102ND.
  if (tens != 1) {
    if (last == 1) suffix = "ST";
    else if (last == 2) suffix = "ND";
    else if (last == 3) suffix = "RD";
  }
  return std::to_string(n) + suffix;
}

std::string FTXT_shortdown(int down, int distance) {
  std::string out = FTXT_ordinal(down) + " AND ";
  if (distance < 0) return out + "GOAL";
  if (distance == 0) return out + "INCHES";
  return out + std::to_string(distance);
}

std::string FTXT_signeddecimal(std::int32_t value) {
  const bool negative = value < 0;
  // Widened to 64 bits because the lowest 32-bit value has no positive counterpart and the
  // multiplication by ten below would overflow.
  std::int64_t v = negative ? -std::int64_t{value} : value;
  // Tenths, rounded to the nearest.
  const std::int64_t tenths = (v * 10 + 32768) >> 16;
  // The sign is dropped when the value rounds to nothing: -3000 gives (30000 + 32768) >> 16 = 0
  // and so "0.0", while -26214 gives 4 tenths and "-0.4".
  std::string out = negative && tenths ? "-" : "";
  return out + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string FTXT_percent(int n) { return std::to_string(n) + "%"; }

std::intptr_t FTXT_stub(std::intptr_t value) { return value; }

// The all-time record check shows its line through its table
// (league/alltime.h), filled when this module starts.
namespace {
// The variable exists for its initialiser, which fills the table entry during static
// initialisation, without a call from FTXT_init.
[[maybe_unused]] const bool fieldtext_alltimefilled = [] {
  alltimeroutines.recordline = [](std::int32_t a, std::int32_t b, std::int32_t c, std::string_view oldholder) {
    FieldTextMessage m;
    m.routine = FieldRoutine::RecordLine;
    m.a = a;
    m.b = b;
    m.c = c;
    // Copied into the message's own string, because the message may wait in the queue long after
    // the caller's view has ended.
    m.text.assign(oldholder);
    FTXT_queuemessage(m);
  };
  return true;
}();
}  // namespace
