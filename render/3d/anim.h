// Sequence playback of animated models (display-object class 7). Each
// instance starts with an AnimState that steps through a sequence of pose
// and command words in time (sixteenths of a game tick), keeping a target
// pose, a blend-from pose and the blend weight between them (0..4096, the
// target's share). Drawing the two poses belongs to the model display;
// choosing sequences belongs to the simulation and the presentation through
// per-family choice routines.
//
// Settled choices:
// - The AnimState holds its sequence as bank slot, the entry that slot held,
//   the sequence's index and its offset; every read checks them against the
//   slot's current entry, so a released bank leaves nothing dangling (the
//   sequence then stops and the next update falls back).
// - Every pose, key, direction, sequence and loop-record index and every
//   cursor position is checked before use; a command that breaks a check,
//   or a cursor that leaves its sequence, stops the sequence with a
//   diagnostic.
// - One advance takes at most ANIM_MAXIDLESTEPS commands in a row that gain
//   no time (restarts, jumps over zero durations); more stop the sequence.
// - Divisions by a zero length or duration are skipped (continuation
//   starts at 0, ANIM_scaleduration keeps the times).
// - The per-frame layer update advances every animated model, except on a
//   network client: there the host's snapshots pose the figures, so only
//   the models another object draws (OBJF_HELD) advance. A network host
//   advances all of its figures as a game on one machine does; it decides
//   the field (its figures do not wait for an alternate-view copy).
// - A work-list entry is the address of an 8-byte direction record inside
//   a loaded bank; it is valid only during the choice call.
#pragma once

#include <cstdint>
#include <span>

#include "render/3d/animbank.h"

struct DisplayObject;
struct DisplayLayer;
struct Attachment;

inline constexpr std::uint16_t ANIM_NOPOSE = 0x7FFF;
inline constexpr std::int16_t ANIM_STOPPED = 0x7000;
inline constexpr int ANIM_WORKMAX = 30;
inline constexpr int ANIM_MAXIDLESTEPS = 256;

// AnimState flags.
enum AnimFlags : std::uint8_t {
  ANIMF_SIZE = 0x1,   // the move command uses the family record's size value
  ANIMF_TURN = 0x2,   // the next pose is a cut and turns the facing
  ANIMF_CUT = 0x4,    // the current pose was reached by a cut
};

struct AnimLoop {
  std::uint16_t start;
  std::uint16_t last;
  std::uint16_t count;
};

struct AnimState {
  std::uint16_t duration;    // frame duration D
  std::uint16_t elapsed;     // time in the sequence
  std::int16_t remaining;    // of the current step; ANIM_STOPPED or more: stopped
  std::uint16_t key;         // current key
  std::uint16_t cursor;      // index of the next command (word cursor + 1)
  std::uint16_t seqslot;     // bank slot of the sequence, ANIM_NOSLOT none
  std::uint16_t seqentry;    // the entry that slot held
  std::uint16_t seqindex;    // index in the sequence table
  std::uint32_t seqoffset;   // offset of the sequence in its bank
  std::uint32_t word;        // set to 0 at every start
  std::uint16_t target;      // target pose, ANIM_NOPOSE none
  std::uint16_t targetslot;  // ANIM_NOSLOT none
  std::uint16_t fromslot;
  std::uint16_t frompose;
  std::uint16_t blend;       // 0..4096
  std::uint16_t multiplier;
  std::uint16_t startword;   // set to 0 at every start
  AnimLoop loops[2];
  std::uint16_t facing;      // 4096 per turn
  std::uint16_t turn;
  std::uint16_t family;
  std::uint8_t flags;
  // Kept between the words of one sequence: the extra time of a slow
  // command for the next pose, and a random wait still to be added.
  std::uint16_t slowtime;
  std::int32_t waittime;
};

// The engine's view of the start of a class-7 instance: the AnimState, the
// size word (which the move command overrides while it runs), the head of
// the attachment list and the part rotations (x, y, z per part).
struct AnimModelHead {
  AnimState anim;
  std::uint16_t size;
  Attachment* attachments;
  std::uint16_t rotations[ANIM_PARTS][3];
};

// The work list of ANIM_countsequences.
struct AnimWorkList {
  std::uint16_t count;
  const std::uint8_t* records[ANIM_WORKMAX + 1];
};
// A choice routine: the position chosen in the list (0..count-1), or -1.
using AnimChoiceRoutine = int (*)(const AnimWorkList* list, std::int32_t argument);
struct AnimFamily {
  std::uint32_t count;                // keys with a routine
  const AnimChoiceRoutine* routines;  // indexed by key
};

// A pose id: bank slot << 16 | pose.
inline constexpr std::uint32_t ANIM_id(std::uint32_t slot, std::uint32_t pose) { return slot << 16 | (pose & 0xFFFF); }
inline constexpr std::uint32_t ANIM_NOID = 0xFFFFFFFF;

AnimState* ANIM_state(DisplayObject* object);
// Clears the playback's module state (the work list); ANIM_init and
// ANIM_shutdown call it.
void ANIM_resetplayback();

// For a new instance (its class init cleared it), or one whose references
// ANIM_releaseinstance dropped.
void ANIM_resetinstance(DisplayObject* object);
// Drops the instance's bank references and its sequence (class free).
void ANIM_releaseinstance(DisplayObject* object);
// 1 when the sequence was started.
int ANIM_startsequence(DisplayObject* object, std::uint32_t slot, std::uint16_t key, std::uint32_t direction);
int ANIM_selectsequence(DisplayObject* object, std::uint16_t key, std::int32_t argument);
void ANIM_advance(DisplayObject* object, std::int32_t time);
void ANIM_step(DisplayObject* object, std::uint32_t ticks);
void ANIM_updatelayer(DisplayLayer* layer, std::uint32_t ticks);
void ANIM_checkpending(DisplayObject* object);

// Lookups.
std::uint32_t ANIM_resolve(std::uint32_t id);
// The sequence index of a key and direction in a slot, or -1.
std::int32_t ANIM_findsequence(std::uint32_t slot, std::uint16_t key, std::uint32_t direction);
// The offset of sequence n of a slot, or 0.
std::uint32_t ANIM_sequenceaddress(std::uint32_t slot, std::uint32_t n);
const AnimWorkList* ANIM_countsequences(DisplayObject* object, std::uint16_t key);
// The slot and direction that position `position` of the last work list
// falls in; 0 when it falls in none.
int ANIM_locate(std::uint32_t position, std::uint32_t* slot, std::uint32_t* direction);
// Length in time units of sequence n of a slot.
std::uint32_t ANIM_sequencelength(std::uint32_t slot, std::uint32_t n);
// The bytes of the key pose of an id (empty when it is not valid).
std::span<const std::uint8_t> ANIM_sequencedata(std::uint32_t id);
// The skeleton's part records of the target bank (empty when none).
std::span<const std::uint8_t> ANIM_bankdata(DisplayObject* object);

// Accessors.
std::uint32_t ANIM_getsequence(DisplayObject* object);
std::uint32_t ANIM_getnextsequence(DisplayObject* object);
std::uint16_t ANIM_getblend(DisplayObject* object);
void ANIM_setblend(DisplayObject* object, std::uint16_t blend);
std::uint16_t ANIM_getfacing(DisplayObject* object);
void ANIM_setfacing(DisplayObject* object, std::uint16_t facing);
void ANIM_setcurrent(DisplayObject* object, std::uint32_t id);
void ANIM_setcurrentref(DisplayObject* object, std::uint32_t id);
void ANIM_setnextkey(DisplayObject* object, std::uint32_t id);
void ANIM_setnext(DisplayObject* object, std::uint32_t id);
void ANIM_setfamily(DisplayObject* object, std::uint16_t family);
std::uint8_t ANIM_getflags(DisplayObject* object);
void ANIM_setflags(DisplayObject* object, std::uint8_t flags);
int ANIM_isunflagged(DisplayObject* object);
void ANIM_resetloops(DisplayObject* object);
// New D = (duration byte x (0x20000 - speed)) >> 16; elapsed and remaining
// rescaled by new D / old D.
void ANIM_scaleduration(DisplayObject* object, std::int32_t speed);
std::intptr_t ANIM_nop(std::intptr_t value);
