/*
 * Plays keyed pose sequences on model instances. A start looks up a key and direction in a bank
 * and runs commands until time is gained; later advances take time off the remaining count and,
 * when it runs out, read further commands, leaving two poses and a blend between them. The bank in
 * a slot can change between calls, so the sequence's bank is looked up and checked again before
 * use. Selection by key counts the matches in all slots into one shared work list, then maps the
 * chosen position back to a slot and direction.
 */
#include "render/3d/anim.h"

#include <cstring>
#include <vector>

#include "core/netlink.h"
#include "core/debug.h"
#include "core/random.h"
#include "core/seams/matchscene_seam.h"
#include "render/3d/playermodel.h"
#include "render/3d/animcache.h"
#include "render/objects.h"

namespace {

// Bounds the index into the ANIM_families table in ANIM_selectsequence.
constexpr int kFamilies = 2;
constexpr std::uint16_t kAnimClass = 7;

// Overwritten by each ANIM_countsequences call, so the pointer that call returns describes only
// the latest count.
AnimWorkList worklist{};

struct Bank {
  const AnimBankInfo* info = nullptr;
  std::span<const std::uint8_t> bytes;
  explicit operator bool() const { return info != nullptr; }
};

Bank bankof(std::uint32_t slot) {
  Bank b;
  if (slot != ANIM_NOSLOT) b.info = ANIM_readybank(slot, &b.bytes);
  return b;
}

// ANIM_moveref must run while the field still holds the old slot; storing first would hand it the
// new slot twice.
void setslot(std::uint16_t& field, std::uint16_t slot) {
  ANIM_moveref(field, slot);
  field = slot;
}

// The bank of the instance's sequence, when the sequence is still there.
Bank sequencebank(const AnimState* a) {
  if (a->seqslot == ANIM_NOSLOT) return {};
  const AnimBankSlot* s = ANIM_slot(a->seqslot);
  // The slot number alone proves nothing, since another entry may have been loaded there. Entry,
  // sequence index and sequence offset must all still match what ANIM_startsequence recorded.
  if (!s || s->entry != a->seqentry) return {};
  Bank b = bankof(a->seqslot);
  if (!b || a->seqindex >= b.info->seqcount || b.info->seqstart[a->seqindex] != a->seqoffset) return {};
  return b;
}

// Word 0 of a sequence: the low byte is the duration in sixteenths of a tick, the high byte a
// group number that lets related sequences continue one another (0 for none).
std::uint16_t seqheader(const Bank& b, std::uint32_t index) {
  return static_cast<std::uint16_t>(ANIMB_seqword(b.bytes, *b.info, index, 0));
}

void stopwith(AnimState* a, const char* what) {
  errorf("ANIM_advance - sequence %u of entry %u stopped: %s\n", a->seqindex, a->seqentry, what);
  a->remaining = ANIM_STOPPED;
}

enum class Step { Ok, Stop };

// Reads and applies the command at the cursor; `time` gets its duration.
Step command(DisplayObject* o, AnimState* a, std::int32_t* time) {
  *time = 0;
  const Bank b = sequencebank(a);
  if (!b) {
    stopwith(a, "its bank is gone");
    return Step::Stop;
  }
  const std::uint32_t words = b.info->seqwords[a->seqindex];
  // The cursor counts words after the header, hence the + 1. In a sequence of 5 words, cursors 0
  // to 3 can be read and 4 stops the player.
  if (static_cast<std::uint32_t>(a->cursor) + 1 >= words) {
    stopwith(a, "the cursor left the sequence");
    return Step::Stop;
  }
  const std::int16_t w = ANIMB_seqword(b.bytes, *b.info, a->seqindex, a->cursor + 1u);
  // Stepped before the command runs, so marks and repeats below see the position after their own
  // word.
  a->cursor++;
  const std::int32_t d = a->duration;
  if (w >= 0) {
    if (static_cast<std::uint32_t>(w) >= b.info->posecount) {
      stopwith(a, "pose out of range");
      return Step::Stop;
    }
    // The pose reached so far becomes the start of the next blend. Right after a start there is no
    // target, and frompose keeps the pose of the previous sequence.
    if (a->target != ANIM_NOPOSE) {
      a->frompose = a->target;
      setslot(a->fromslot, a->targetslot);
    }
    a->target = static_cast<std::uint16_t>(w);
    setslot(a->targetslot, a->seqslot);
    // A pending turn is applied together with the pose that follows it. Both ends of the blend
    // become that pose, so the figure does not blend across the change of facing; ANIMF_CUT
    // records this until the next pose without a turn.
    if (a->flags & ANIMF_TURN) {
      a->frompose = a->target;
      setslot(a->fromslot, a->targetslot);
      a->facing = static_cast<std::uint16_t>((a->facing + a->turn) & 0xFFF);
      a->flags = static_cast<std::uint8_t>((a->flags & ~ANIMF_TURN) | ANIMF_CUT);
    } else {
      a->flags = static_cast<std::uint8_t>(a->flags & ~ANIMF_CUT);
    }
    *time = d + a->slowtime;
    // The extra time from 0xBD is spent on one pose only.
    a->slowtime = 0;
    return Step::Ok;
  }
  // Bit 6 of the opcode is ignored: 0xC1 acts as 0x81.
  const int op = ((static_cast<std::uint16_t>(w) >> 8) & 0xFF) & 0xBF;
  const std::uint8_t arg = static_cast<std::uint8_t>(w & 0xFF);
  switch (op) {
    case 0x81:
      a->cursor = 0;
      a->elapsed = 0;
      break;
    case 0x82: o->flags |= 1u << ((arg & 3) + 18); break;
    // Two words carry three signed bytes, each scaled by 4096: 0x83FF followed by 0x0201 gives the
    // point (-4096, 8192, 4096).
    case 0x83: {
      if (static_cast<std::uint32_t>(a->cursor) + 1 >= words) {
        stopwith(a, "the move command has no second word");
        return Step::Stop;
      }
      const std::int16_t next = ANIMB_seqword(b.bytes, *b.info, a->seqindex, a->cursor + 1u);
      a->cursor++;
      std::int32_t point[3] = {static_cast<std::int8_t>(arg) * 4096,
                               static_cast<std::int8_t>((static_cast<std::uint16_t>(next) >> 8) & 0xFF) * 4096,
                               static_cast<std::int8_t>(next & 0xFF) * 4096};
      auto* head = static_cast<AnimModelHead*>(o->instance);
      const std::uint16_t size = head->size;
      // The family's size stands in only while the matrix is set up; the instance's own size is
      // put back straight after the call.
      if (a->flags & ANIMF_SIZE) {
        const AnimFamilyRecord* r = ANIM_familyrecord(a->family);
        if (r) head->size = r->value;
      }
      MDL_setplayermatrix(o, point);
      head->size = size;
      o->x = point[0];
      o->y = point[1];
      o->z = point[2];
      break;
    }
    case 0x84:
    case 0x85: break;
    case 0x86: ANIM_queueevent(arg); break;
    case 0x87: CUE_stub(arg); break;
    // Only collected here; ANIM_advance adds it once a command has gained time. An arg of 20 adds
    // 320 sixteenths of a tick plus 16 times what SYS_randrange(10) returns.
    case 0x88: a->waittime += (static_cast<std::int32_t>(arg) + static_cast<std::int32_t>(SYS_randrange(arg >> 1))) * 16; break;
    case 0x89: {
      const int r = arg >> 4;
      if (r >= 2) {
        stopwith(a, "repeat names no loop record");
        return Step::Stop;
      }
      AnimLoop& l = a->loops[r];
      // On first arrival last differs from the cursor, so the count is loaded and the first jump
      // made. The body after the mark therefore plays count + 2 times: arg 0x02 jumps back three
      // times, four passes in all, and then falls through.
      if (l.last != a->cursor) {
        l.last = a->cursor;
        l.count = arg & 15;
        a->cursor = l.start;
      } else if (l.count != 0) {
        l.count--;
        a->cursor = l.start;
      }
      break;
    }
    case 0x8A: {
      const int r = static_cast<std::int8_t>(arg);
      if (r < 0 || r >= 2) {
        stopwith(a, "mark names no loop record");
        return Step::Stop;
      }
      // start lies behind the mark, so a repeat does not run the mark again. Resetting last makes
      // the next repeat command load its count afresh when the sequence comes round once more.
      a->loops[r].start = a->loops[r].last = a->cursor;
      break;
    }
    case 0x8C: o->flags |= 1u << 22; break;
    case 0xB9:
      // Facing has 4096 steps to a full turn, so arg 64 is a quarter turn (1024). The command
      // gains one duration itself; the turn waits for the next pose.
      a->turn = static_cast<std::uint16_t>(arg * 16);
      a->flags |= ANIMF_TURN;
      *time = d;
      break;
    case 0xBA:
      a->turn = 0;
      a->flags |= ANIMF_TURN;
      *time = d;
      break;
    case 0xBB: a->flags |= ANIMF_SIZE; break;
    // Lengthens the next pose and its blend together. With a duration of 32, one such command
    // makes the pose last 32 + 32 = 64, and the doubled multiplier spreads the blend over 64 as
    // well.
    case 0xBD:
      a->slowtime = static_cast<std::uint16_t>(a->slowtime + d);
      a->multiplier = static_cast<std::uint16_t>(a->multiplier * 2);
      break;
    case 0xBE: o->flags &= ~(1u << 16); break;
    case 0xBF:
      o->flags &= ~(1u << 17);
      // Leaves the cursor on the stop word, so reading again would meet the same stop and not run
      // on into what follows.
      a->cursor--;
      a->remaining = ANIM_STOPPED;
      return Step::Stop;
    default: *time = d; break;
  }
  return Step::Ok;
}

// Settles a stopped instance: both ends of the blend are the same pose, so nothing is left to move
// towards.
void stopped(AnimState* a) {
  a->blend = a->multiplier;
  a->frompose = a->target;
  setslot(a->fromslot, a->targetslot);
}

// Nominal length in the units of elapsed, used to carry progress from one sequence to another.
// Poses, 0xBC and 0xBD count one duration each up to the first 0x81 or 0xBF; repeats and waits are
// left out. Duration 32 with three poses and a stop gives 96.
std::uint32_t lengthof(const Bank& b, std::uint32_t index) {
  if (!b || index >= b.info->seqcount) return 0;
  const std::uint32_t words = b.info->seqwords[index];
  const std::uint32_t d = seqheader(b, index) & 0xFF;
  std::uint32_t n = 0;
  for (std::uint32_t i = 1; i < words; i++) {
    const std::int16_t w = ANIMB_seqword(b.bytes, *b.info, index, i);
    if (w >= 0) {
      n++;
      continue;
    }
    const int op = ((static_cast<std::uint16_t>(w) >> 8) & 0xFF) & 0xBF;
    if (op == 0x81 || op == 0xBF) break;
    if (op == 0xBC || op == 0xBD) n++;
    // The second word of a move is data and could otherwise be taken for a pose or a command.
    if (op == 0x83) i++;
  }
  return d * n;
}

// An id holds the slot in its high 16 bits and the pose in its low 16.
bool validid(std::uint32_t id) {
  const Bank b = bankof(id >> 16);
  return b && (id & 0xFFFF) < b.info->posecount;
}

}  // namespace

// Null without an instance. The object's class is not checked, so callers must pass an object
// whose instance really is an AnimState.
AnimState* ANIM_state(DisplayObject* object) {
  return object && object->instance ? static_cast<AnimState*>(object->instance) : nullptr;
}

void ANIM_resetplayback() { worklist = AnimWorkList{}; }

void ANIM_advance(DisplayObject* o, std::int32_t t) {
  AnimState* a = ANIM_state(o);
  if (!a) return;
  // A stopped instance reads no more commands until ANIM_startsequence clears remaining.
  if (a->remaining >= ANIM_STOPPED) {
    stopped(a);
    return;
  }
  // Time is in sixteenths of a tick and overshoot is carried on. With duration 32, remaining 10
  // and t 48, rem is -38; two poses bring it to -6 and then 26, and the blend becomes 4096 - 26 x
  // 128 = 768.
  std::int32_t rem = a->remaining - t;
  if (rem <= 0) {
    a->multiplier = 1;
    int idle = 0;
    do {
      std::int32_t time = 0;
      if (command(o, a, &time) == Step::Stop) {
        rem = ANIM_STOPPED;
        break;
      }
      rem += time;
      a->elapsed = static_cast<std::uint16_t>(a->elapsed + time);
      if (time != 0) {
        // Commands that gain no time are counted in a row, because a sequence that jumps to its
        // start without a timed command would keep this loop going forever. Poses of duration 0
        // count too.
        idle = 0;
      } else if (++idle > ANIM_MAXIDLESTEPS) {
        stopwith(a, "its commands gain no time");
        rem = ANIM_STOPPED;
        break;
      }
    } while (rem <= 0);
    // The wait comes before the blend: while rem is above dm the blend stays 0, and it starts
    // rising only when the wait is used up.
    rem += a->waittime;
    a->waittime = 0;
    // Covers both a stop from the loop and a time too long to store, since remaining must stay
    // below ANIM_STOPPED while the sequence runs.
    if (rem >= ANIM_STOPPED) {
      a->remaining = ANIM_STOPPED;
      stopped(a);
      return;
    }
  }
  a->remaining = static_cast<std::int16_t>(rem);
  const std::int32_t dm = static_cast<std::int32_t>(a->duration) * a->multiplier;
  // rem is at least 1 here, so rem <= dm also rules out a division by zero when the duration is 0.
  a->blend = rem <= dm ? static_cast<std::uint16_t>(4096 - rem * 4096 / dm) : 0;
}

void ANIM_step(DisplayObject* object, std::uint32_t ticks) {
  // Only the low 12 bits of ticks count, unlike in ANIM_updatelayer.
  ANIM_advance(object, static_cast<std::int32_t>((ticks & 0xFFF) * 16));
}

int ANIM_startsequence(DisplayObject* o, std::uint32_t slot, std::uint16_t key, std::uint32_t direction) {
  AnimState* a = ANIM_state(o);
  if (!a) return 0;
  // Set before any check, so it is also set when the start fails; command 0xBF clears it.
  o->flags |= 1u << 17;
  const Bank b = bankof(slot);
  if (!b) {
    errorf("ANIM_startsequence - slot %u holds no bank\n", slot);
    return 0;
  }
  const std::int32_t k = ANIMB_findkey(b.bytes, *b.info, key);
  if (k < 0) {
    errorf("ANIM_startsequence - key %u is not in slot %u\n", key, slot);
    return 0;
  }
  const std::uint32_t list = ANIMB_directionlist(b.bytes, *b.info, static_cast<std::uint32_t>(k));
  if (direction >= ANIMB_u32(b.bytes, list)) {
    errorf("ANIM_startsequence - key %u has no direction %u\n", key, direction);
    return 0;
  }
  // A direction list is a u32 count and then 8-byte records that begin with the sequence index:
  // direction 2 is read at list + 20.
  const std::uint16_t index = ANIMB_u16(b.bytes, list + 4 + 8 * direction);
  const AnimBankSlot* s = ANIM_slot(slot);
  a->startword = 0;
  for (AnimLoop& l : a->loops) l = AnimLoop{0, 0, 1};
  a->flags = static_cast<std::uint8_t>(a->flags & ~ANIMF_SIZE);
  a->word = 0;
  a->multiplier = 1;
  const std::uint16_t header = seqheader(b, index);
  // Must be fetched before the seq fields are overwritten below, as they identify the old
  // sequence.
  const Bank old = sequencebank(a);
  const bool continuing = old && (seqheader(old, a->seqindex) >> 8) != 0 &&
                          (seqheader(old, a->seqindex) >> 8) == (header >> 8);
  // Starting the sequence that is already playing does not restart it: cursor and time stay,
  // though loops, multiplier and ANIMF_SIZE were reset above.
  if (continuing && a->seqslot == slot && a->seqindex == index) {
    a->key = key;
    return 1;
  }
  std::int32_t skip = 0;
  if (continuing) {
    const std::uint32_t oldlength = lengthof(old, a->seqindex), newlength = lengthof(b, index);
    // Enters the new sequence at the same fraction of its length: elapsed 96 of 192 becomes 64 of
    // 128.
    if (oldlength) skip = static_cast<std::int32_t>(static_cast<std::uint64_t>(a->elapsed) * newlength / oldlength);
  }
  a->duration = header & 0xFF;
  a->elapsed = 0;
  a->remaining = 0;
  a->cursor = 0;
  a->slowtime = 0;
  a->waittime = 0;
  if (a->target != ANIM_NOPOSE) {
    a->frompose = a->target;
    setslot(a->fromslot, a->targetslot);
  }
  setslot(a->targetslot, static_cast<std::uint16_t>(slot));
  // With the target left in place, the first pose command would copy it to frompose again, paired
  // with the new slot, and so name a pose of the wrong bank.
  a->target = ANIM_NOPOSE;
  a->seqslot = static_cast<std::uint16_t>(slot);
  a->seqentry = s->entry;
  a->seqindex = index;
  a->seqoffset = b.info->seqstart[index];
  // remaining is 0, so even a skip of 0 runs commands at once and normally loads the first pose.
  // The seq fields must be set by now.
  ANIM_advance(o, skip);
  a->key = key;
  return 1;
}

void ANIM_releaseinstance(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  if (!a) return;
  // Gives the slots back through setslot. seqslot is stored directly here and in
  // ANIM_startsequence, as no reference is moved for it.
  setslot(a->targetslot, ANIM_NOSLOT);
  setslot(a->fromslot, ANIM_NOSLOT);
  a->seqslot = ANIM_NOSLOT;
  a->target = a->frompose = ANIM_NOPOSE;
}

void ANIM_resetinstance(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  if (!a) return;
  // Wipes the slot fields without telling ANIM_moveref, so an instance that still holds slots must
  // go through ANIM_releaseinstance first.
  std::memset(a, 0, sizeof *a);
  // Slot 0 is a real slot, so zeroed fields would name a bank; the no-slot value must be in place
  // before the start below calls setslot.
  a->seqslot = a->targetslot = a->fromslot = ANIM_NOSLOT;
  a->seqentry = ANIM_NOENTRY;
  a->target = a->frompose = ANIM_NOPOSE;
  a->multiplier = 1;
  a->remaining = ANIM_STOPPED;
  for (AnimLoop& l : a->loops) l = AnimLoop{0, 0, 1};
  const std::uint32_t first = static_cast<std::uint32_t>(ANIM_fixedcount());
  const Bank b = bankof(first);
  if (b && b.info->keycount > 0) ANIM_startsequence(o, first, ANIMB_u16(b.bytes, b.info->keytable + 4), 0);
  a->family = 0;
  a->flags = 0;
  // Shows the first pose unblended, as there is no earlier pose to come from.
  a->frompose = a->target;
  setslot(a->fromslot, a->targetslot);
}

const AnimWorkList* ANIM_countsequences(DisplayObject* o, std::uint16_t key) {
  worklist.count = 0;
  AnimState* a = ANIM_state(o);
  std::uint32_t total = 0;
  const int slots = ANIM_slotcount();
  for (int i = 0; i < slots; i++) {
    const auto slot = static_cast<std::uint32_t>(i);
    // Old matches are cleared for each slot, even without an instance, so ANIM_locate cannot find
    // results of an earlier key.
    ANIM_setmatchlist(slot, 0, 0);
    const Bank b = bankof(slot);
    if (!a || !b || b.info->family != a->family) continue;
    const std::int32_t k = ANIMB_findkey(b.bytes, *b.info, key);
    if (k < 0) continue;
    const std::uint32_t list = ANIMB_directionlist(b.bytes, *b.info, static_cast<std::uint32_t>(k));
    const std::uint32_t n = ANIMB_u32(b.bytes, list);
    ANIM_setmatchlist(slot, list, n);
    // Records point into the bank bytes and follow slot order, then direction order. ANIM_locate
    // relies on that order.
    for (std::uint32_t d = 0; d < n && total < ANIM_WORKMAX; d++, total++)
      worklist.records[total] = b.bytes.data() + list + 4 + 8 * d;
  }
  worklist.count = static_cast<std::uint16_t>(total);
  return &worklist;
}

// Maps a work list position back, using the match lists of the latest ANIM_countsequences. If slot
// 2 has 3 directions and slot 5 has 2, position 4 is slot 5, direction 1.
int ANIM_locate(std::uint32_t position, std::uint32_t* slot, std::uint32_t* direction) {
  const int slots = ANIM_slotcount();
  for (int i = 0; i < slots; i++) {
    const AnimBankSlot* s = ANIM_slot(static_cast<std::uint32_t>(i));
    if (!s->matchlist) continue;
    if (position < s->matchcount) {
      if (slot) *slot = static_cast<std::uint32_t>(i);
      if (direction) *direction = position;
      return 1;
    }
    position -= s->matchcount;
  }
  return 0;
}

int ANIM_selectsequence(DisplayObject* o, std::uint16_t key, std::int32_t argument) {
  AnimState* a = ANIM_state(o);
  if (!a) return 0;
  const AnimWorkList* list = ANIM_countsequences(o, key);
  if (list->count == 0) return 0;
  const AnimFamily* families = ANIM_families();
  if (!families || a->family >= kFamilies) return 0;
  const AnimFamily& f = families[a->family];
  if (key >= f.count || !f.routines || !f.routines[key]) return 0;
  // The family's routine picks a position from the list; a negative or too large answer means no
  // sequence is started.
  const int position = f.routines[key](list, argument);
  if (position < 0 || position >= list->count) return 0;
  std::uint32_t slot = 0, direction = 0;
  if (!ANIM_locate(static_cast<std::uint32_t>(position), &slot, &direction)) return 0;
  return ANIM_startsequence(o, slot, key, direction);
}

void ANIM_checkpending(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  if (!a) return;
  // When the target pose or the sequence has lost its bank, the family's own recorded sequence is
  // started, provided its entry is in a slot.
  if (!validid(ANIM_id(a->targetslot, a->target)) || !sequencebank(a)) {
    const AnimFamilyRecord* r = ANIM_familyrecord(a->family);
    const int slots = ANIM_slotcount();
    for (int i = 0; r && i < slots; i++) {
      const AnimBankSlot* s = ANIM_slot(static_cast<std::uint32_t>(i));
      const Bank b = bankof(static_cast<std::uint32_t>(i));
      if (s->entry == r->entry && b && b.info->family == a->family) {
        ANIM_startsequence(o, static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(r->key), 0);
        break;
      }
    }
  }
  // Checked after the restart, because ANIM_startsequence moves the old and perhaps lost target
  // into frompose.
  const std::uint32_t from = ANIM_id(a->fromslot, a->frompose);
  if (!validid(from)) {
    const std::uint32_t fallback = ANIM_resolve(from);
    if (fallback != ANIM_NOID) {
      setslot(a->fromslot, static_cast<std::uint16_t>(fallback >> 16));
      a->frompose = static_cast<std::uint16_t>(fallback & 0xFFFF);
    }
  }
}

void ANIM_updatelayer(DisplayLayer* layer, std::uint32_t ticks) {
  if (layer) {
    // Only a network client leaves its free figures to the snapshots.
    const NetPlayer* me = NETL_localplayer();
    const bool client = me && !(NETL_playerflags(me) & NETP_HOST);
    for (DisplayObject* o = layer->newest; o;) {
      // Read before the object is stepped, so the walk does not depend on the object's links
      // afterwards.
      DisplayObject* prev = o->prev;
      if (o->classid == kAnimClass && (!client || (o->flags & OBJF_HELD))) {
        ANIM_checkpending(o);
        ANIM_advance(o, static_cast<std::int32_t>(ticks * 16));
      }
      o = prev;
    }
  }
  // Called after the walk, and also for a null layer, so events queued by commands are not handled
  // in the middle of the list.
  ANIM_runevents();
}

// A valid id comes back unchanged; otherwise the first slot with poses supplies its pose 0,
// whatever its family.
std::uint32_t ANIM_resolve(std::uint32_t id) {
  if (validid(id)) return id;
  const int slots = ANIM_slotcount();
  for (int i = 0; i < slots; i++) {
    const Bank b = bankof(static_cast<std::uint32_t>(i));
    if (b && b.info->posecount > 0) return ANIM_id(static_cast<std::uint32_t>(i), 0);
  }
  return ANIM_NOID;
}

std::int32_t ANIM_findsequence(std::uint32_t slot, std::uint16_t key, std::uint32_t direction) {
  const Bank b = bankof(slot);
  if (!b) return -1;
  const std::int32_t k = ANIMB_findkey(b.bytes, *b.info, key);
  if (k < 0) return -1;
  const std::uint32_t list = ANIMB_directionlist(b.bytes, *b.info, static_cast<std::uint32_t>(k));
  if (direction >= ANIMB_u32(b.bytes, list)) return -1;
  return ANIMB_u16(b.bytes, list + 4 + 8 * direction);
}

std::uint32_t ANIM_sequenceaddress(std::uint32_t slot, std::uint32_t n) {
  const Bank b = bankof(slot);
  return b && n < b.info->seqcount ? b.info->seqstart[n] : 0;
}

std::uint32_t ANIM_sequencelength(std::uint32_t slot, std::uint32_t n) { return lengthof(bankof(slot), n); }

// The id names a slot and a pose, not a sequence index.
std::span<const std::uint8_t> ANIM_sequencedata(std::uint32_t id) {
  const Bank b = bankof(id >> 16);
  if (!b) return {};
  return ANIMB_pose(b.bytes, *b.info, id & 0xFFFF);
}

std::span<const std::uint8_t> ANIM_bankdata(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  if (!a) return {};
  const Bank b = bankof(a->targetslot);
  return b ? ANIMB_parts(b.bytes, *b.info) : std::span<const std::uint8_t>{};
}

std::uint32_t ANIM_getsequence(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a ? ANIM_id(a->targetslot, a->target) : ANIM_NOID;
}
// Returns the pose being blended from, not one still to come.
std::uint32_t ANIM_getnextsequence(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a ? ANIM_id(a->fromslot, a->frompose) : ANIM_NOID;
}
std::uint16_t ANIM_getblend(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a ? a->blend : 0;
}
void ANIM_setblend(DisplayObject* o, std::uint16_t blend) {
  if (AnimState* a = ANIM_state(o)) a->blend = blend;
}
std::uint16_t ANIM_getfacing(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a ? a->facing : 0;
}
void ANIM_setfacing(DisplayObject* o, std::uint16_t facing) {
  if (AnimState* a = ANIM_state(o)) a->facing = facing & 0xFFF;
}

// Stores the slot without moving a reference; ANIM_setcurrentref is the variant that does.
// ANIM_setnextkey and ANIM_setnext differ in the same way for the from pose.
void ANIM_setcurrent(DisplayObject* o, std::uint32_t id) {
  AnimState* a = ANIM_state(o);
  const std::uint32_t r = ANIM_resolve(id);
  if (!a || r == ANIM_NOID) return;
  a->targetslot = static_cast<std::uint16_t>(r >> 16);
  a->target = static_cast<std::uint16_t>(r & 0xFFFF);
}
void ANIM_setcurrentref(DisplayObject* o, std::uint32_t id) {
  AnimState* a = ANIM_state(o);
  const std::uint32_t r = ANIM_resolve(id);
  if (!a || r == ANIM_NOID) return;
  setslot(a->targetslot, static_cast<std::uint16_t>(r >> 16));
  a->target = static_cast<std::uint16_t>(r & 0xFFFF);
}
void ANIM_setnextkey(DisplayObject* o, std::uint32_t id) {
  AnimState* a = ANIM_state(o);
  const std::uint32_t r = ANIM_resolve(id);
  if (!a || r == ANIM_NOID) return;
  a->fromslot = static_cast<std::uint16_t>(r >> 16);
  a->frompose = static_cast<std::uint16_t>(r & 0xFFFF);
}
void ANIM_setnext(DisplayObject* o, std::uint32_t id) {
  AnimState* a = ANIM_state(o);
  const std::uint32_t r = ANIM_resolve(id);
  if (!a || r == ANIM_NOID) return;
  setslot(a->fromslot, static_cast<std::uint16_t>(r >> 16));
  a->frompose = static_cast<std::uint16_t>(r & 0xFFFF);
}

void ANIM_setfamily(DisplayObject* o, std::uint16_t family) {
  if (AnimState* a = ANIM_state(o)) a->family = family;
}
std::uint8_t ANIM_getflags(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a ? a->flags : 0;
}
// Replaces the whole byte, so a turn still waiting for its pose is dropped unless the caller
// passes ANIMF_TURN.
void ANIM_setflags(DisplayObject* o, std::uint8_t flags) {
  if (AnimState* a = ANIM_state(o)) a->flags = flags;
}
int ANIM_isunflagged(DisplayObject* o) {
  AnimState* a = ANIM_state(o);
  return a && (a->flags & ANIMF_CUT) ? 0 : 1;
}
void ANIM_resetloops(DisplayObject* o) {
  if (AnimState* a = ANIM_state(o))
    for (AnimLoop& l : a->loops) l = AnimLoop{0, 0, 1};
}

void ANIM_scaleduration(DisplayObject* o, std::int32_t speed) {
  AnimState* a = ANIM_state(o);
  if (!a) return;
  const Bank b = sequencebank(a);
  if (!b) return;
  const std::int64_t byte = seqheader(b, a->seqindex) & 0xFF;
  // speed is 16.16 fixed point: 0x10000 keeps the header's duration, 0x8000 turns 32 into 48, and
  // 0x20000 or more gives 0. Starting from the header byte keeps repeated calls from compounding.
  std::int64_t d = (byte * (0x20000 - static_cast<std::int64_t>(speed))) >> 16;
  if (d < 0) d = 0;
  if (d > 0xFFFF) d = 0xFFFF;
  const std::int64_t old = a->duration;
  if (old != 0) {
    // Elapsed and remaining scale with the duration so the place within the pose is kept: going
    // from 32 to 48, a remaining 16 becomes 24.
    a->elapsed = static_cast<std::uint16_t>(a->elapsed * d / old);
    if (a->remaining < ANIM_STOPPED) {
      std::int64_t r = a->remaining * d / old;
      // A running sequence must not reach the value that means stopped.
      if (r >= ANIM_STOPPED) r = ANIM_STOPPED - 1;
      a->remaining = static_cast<std::int16_t>(r);
    }
  }
  a->duration = static_cast<std::uint16_t>(d);
}

std::intptr_t ANIM_nop(std::intptr_t value) { return value; }
