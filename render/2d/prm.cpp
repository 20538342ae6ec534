/*
 * Runs the display objects of class 1, which draw package items and turn their text commands into
 * pictures. prmInit gives an object a stack slot, a picture layer, sub-prim records, marker states
 * and text buffers; prmRender queues prmDrawCallback, which walks the list and then draws the
 * layer. A text picture is made once and kept over the frames until it is released or prmReset
 * drops it. The live stack and the global text table are shared and can be set aside and restored
 * together. The routines at the end paint and measure glyphs and share only prmInkColour.
 */
#include "render/2d/prm.h"

#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

// Added to the pixel values of both glyph painters; setnibble keeps the low four bits of the sum.
std::uint8_t prmInkColour = 0;

// A heap copy of the live stack with the two tables that were current. The records are chained so
// that prmFree can find an object whose stack is set aside.
struct PrmSavedStack {
  DisplayObject* slots[PRM_STACKSIZE];
  std::int32_t depth;
  PrmText* globaltext;
  PrmTable* pictures;
  PrmSavedStack* next;
};

namespace {

// Text tables hold at most this many entries: a larger count is taken for
// a damaged table.
constexpr std::uint32_t kMaxTexts = 4096;

// Slots 0 to stackdepth - 1 are in use and the rest are null. The prm in slot i holds i as its
// stackindex, so code that moves a slot must update both.
DisplayObject* stack[PRM_STACKSIZE] = {};
std::int32_t stackdepth = 0;
PrmSavedStack* savedstacks = nullptr;
// Word 0 is the entry count and the strings start at word 1. The table belongs to the caller and
// is not freed here.
PrmText* globaltext = nullptr;

// Built from single bytes, so the address need not be aligned.
std::uint16_t rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int16_t rdi16(const std::uint8_t* p) { return static_cast<std::int16_t>(rd16(p)); }

std::uint32_t textcount(const PrmText* table) {
  if (!table) return 0;
  return table[0] > kMaxTexts ? kMaxTexts : static_cast<std::uint32_t>(table[0]);
}

// The casts to 16 bits keep the sign of x out of the upper half: (-1, 2) packs to 0x0002FFFF.
std::uint32_t packposition(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}

// One set of text buffers (flags and pictures) of a prm.
struct Buffers {
  std::uint8_t** flags;
  DisplayObject*** pictures;
  std::uint32_t* count;
};
// Buffers points at the fields of the instance, so one set of routines can replace the arrays and
// count of either text table in place.
Buffers localbuffers(PrmInstance* p) { return Buffers{&p->localflags, &p->localpictures, &p->localcount}; }
Buffers globalbuffers(PrmInstance* p) { return Buffers{&p->globalflags, &p->globalpictures, &p->globalcount}; }

// Frees the arrays only. The pictures they name belong to the picture layer and must be retired
// first, or they stay drawn with no entry leading to them.
void freebuffers(const Buffers& b) {
  GMEM_heapfree(*b.flags);
  GMEM_heapfree(*b.pictures);
  *b.flags = nullptr;
  *b.pictures = nullptr;
  *b.count = 0;
}

void allocbuffers(const Buffers& b, const PrmText* table) {
  freebuffers(b);
  if (!table) return;
  const std::uint32_t n = textcount(table);
  // One element more than the count, because entries run from 1 and index 0 is unused.
  auto* flags = static_cast<std::uint8_t*>(GMEM_heapalloc(n + 1));
  auto* pictures = static_cast<DisplayObject**>(GMEM_heapalloc((n + 1) * sizeof(DisplayObject*)));
  // After a failure the pointers stay null and the count 0, so prmDrawText skips the table's texts
  // instead of indexing missing arrays.
  if (!flags || !pictures) {
    errorf("prmInit - no memory for the buffers of %u texts\n", n);
    GMEM_heapfree(flags);
    GMEM_heapfree(pictures);
    return;
  }
  std::memset(flags, 0, n + 1);
  std::memset(pictures, 0, (n + 1) * sizeof(DisplayObject*));
  *b.flags = flags;
  *b.pictures = pictures;
  *b.count = n;
}

// Hands a text picture to the per-frame layer, which frees it after the
// frame that may still draw it.
void retire(PrmInstance* p, DisplayObject* picture) {
  if (!picture) return;
  // The layer links are in the object itself, so it has to leave the prm's layer before it joins
  // another.
  OBJ_unlink(p->picturelayer, picture);
  if (framelayer)
    OBJ_link(framelayer, picture);
  else
    OBJ_destroyfree(picture);
}

// Forgets the pictures without freeing them, which is why prmReset retires them beforehand. Colour
// rows set by setmode are lost too, so the row of the command counts again.
void clearbuffers(const Buffers& b) {
  if (!*b.flags) return;
  for (std::uint32_t n = 1; n <= *b.count; n++) {
    (*b.flags)[n] = 0;
    (*b.pictures)[n] = nullptr;
  }
}

// The y given is the bottom edge of the text. A picture 41 wide and 12 high, centred at (100, 50),
// gets its top left corner at (80, 38). Alignment 3 is treated as left.
void placetext(DisplayObject* picture, std::uint32_t align, std::int32_t x, std::int32_t y) {
  const auto* pic = static_cast<const PictureObject*>(picture->instance);
  if (!pic) return;
  const std::int32_t w = pic->width, h = pic->height;
  if (align == PRMALIGN_CENTRE)
    x -= w / 2;
  else if (align == PRMALIGN_RIGHT)
    x -= w;
  PIC_setposition(picture, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y - h));
}

DisplayObject* maketext(PrmInstance* p, const char* text, std::uint32_t slot, std::uint32_t align, std::int32_t x,
                        std::int32_t y, std::uint8_t row) {
  if (!p->picturelayer) return nullptr;
  PictureSpec desc{};
  desc.flags = PIC_TEXT;
  desc.text = text;
  desc.font = prmFont(slot);
  // Takes back the 2 that prmInit adds: with a depth base of 10 the record has depth 12 and its
  // texts 10.
  desc.depth = static_cast<std::int16_t>(p->rec.depth - 2);
  DisplayObject* picture = OBJ_create(p->picturelayer, 0, &desc);
  if (!picture) return nullptr;
  // Placing needs the width and height of the picture, so it can only follow its creation.
  placetext(picture, align, x, y);
  PIC_setsubpalette(picture, row);
  PIC_show(picture);
  return picture;
}

// Reports a bad entry number from a caller. prmDrawText makes its own silent test, since it would
// otherwise repeat the message on every frame.
bool inrange(const Buffers& b, std::uint32_t n, const char* who) {
  if (*b.flags && n >= 1 && n <= *b.count) return true;
  errorf("%s - no text entry %u\n", who, n);
  return false;
}

// The next draw finds no picture and makes one from the string then in the table, so this is how a
// changed string gets shown. A row set by setmode survives.
void release(PrmInstance* p, const Buffers& b, std::uint32_t n) {
  if (!inrange(b, n, "prmItemRelease")) return;
  std::uint8_t& f = (*b.flags)[n];
  if (!(f & PRMT_PICTURE)) return;
  f = static_cast<std::uint8_t>(f & ~PRMT_PICTURE);
  retire(p, (*b.pictures)[n]);
  (*b.pictures)[n] = nullptr;
}

void setmode(const Buffers& b, std::uint32_t n, std::uint8_t row) {
  if (!inrange(b, n, "prmItemSetMode")) return;
  std::uint8_t& f = (*b.flags)[n];
  // The low four bits take the row, so 0x13 is stored as 3, and PRMT_OWNROW makes prmDrawText
  // prefer it to the row of the command.
  f = static_cast<std::uint8_t>((f & 0xD0) | (row & 0x0F) | PRMT_OWNROW);
  // A picture that already exists is recoloured at once, because later draws leave an unmoved
  // picture alone.
  if ((f & PRMT_PICTURE) && (*b.pictures)[n]) PIC_setsubpalette((*b.pictures)[n], row & 0x0F);
}

void stringmove(PrmInstance* p, const Buffers& b, PrmText* table, std::uint32_t a, std::uint32_t to) {
  const std::uint32_t n = textcount(table);
  // Both numbers are checked against the table and the buffers, because the table's count word may
  // have changed since the buffers were sized.
  if (!*b.flags || a < 1 || to < 1 || a > n || to > n || a > *b.count || to > *b.count) {
    errorf("prmLStringMove - no text entries %u and %u\n", a, to);
    return;
  }
  std::uint8_t* flags = *b.flags;
  DisplayObject** pictures = *b.pictures;
  // The picture of the target goes whether or not it still has a string:
  // one left behind would stay drawn with nothing to free it.
  if ((flags[to] & PRMT_PICTURE) && pictures[to]) retire(p, pictures[to]);
  pictures[to] = pictures[a];
  // The target inherits the row of the source, and PRMT_MOVED makes the next draw place the
  // picture where the target's command says.
  flags[to] = static_cast<std::uint8_t>(flags[a] | PRMT_MOVED);
  flags[a] = static_cast<std::uint8_t>(flags[a] & ~PRMT_PICTURE);
  pictures[a] = nullptr;
  table[to] = table[a];
  // A zero string makes prmDrawText skip the source entry from now on.
  table[a] = 0;
}

// When moving up, a and b name the last entries of the runs: a = 3, b = 5, count = 3 moves 3 to 5,
// 2 to 4 and 1 to 3. When moving down they name the first ones. Either way an overlapping entry is
// moved before it is overwritten.
void moverun(DisplayObject* object, std::uint32_t a, std::uint32_t b, std::uint32_t count, bool global) {
  for (std::uint32_t i = 0; i < count; i++) {
    // A run that goes below entry 1 reaches 0 or wraps to a huge number, and stringmove refuses
    // both.
    const std::uint32_t from = a < b ? a - i : a + i, to = a < b ? b - i : b + i;
    if (global)
      prmGStringMove(object, from, to);
    else
      prmLStringMove(object, from, to);
  }
}

void freemarkers(MarkerState*& states, std::uint16_t& count) {
  GMEM_heapfree(states);
  states = nullptr;
  count = 0;
}

// Takes a prm out of a stack table, moving the last prm into its slot.
// Returns the old index of the prm that moved (-1 when none did).
std::int32_t takeout(DisplayObject** slots, std::int32_t& depth, std::int32_t index) {
  // Needs 0 <= index < depth. Taking slot 1 out of 4 puts slot 3 into slot 1, clears slot 3 and
  // returns 3.
  const std::int32_t last = depth - 1;
  DisplayObject* moved = slots[last];
  slots[index] = moved;
  slots[last] = nullptr;
  depth--;
  if (last == index) return -1;
  if (PrmInstance* m = prmInstance(moved)) m->stackindex = index;
  return last;
}

// OBJ_shutdown destroys every layer on the stack, newest first: the picture
// layer of a prm may be gone before the prm is freed.
bool onstack(const DisplayLayer* layer) {
  // Only compares addresses and never reads through the pointer given, so it may name a layer that
  // has been destroyed.
  for (const DisplayLayer* l = layerstack; l; l = l->below)
    if (l == layer) return true;
  return false;
}

// Rounds down for negative values as well: -3 gives -2, where plain division gives -1.
std::int32_t floorhalf(std::int32_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

}  // namespace

// The class test guards the cast. Callers get null for another class or a null object and do
// nothing.
PrmInstance* prmInstance(DisplayObject* object) {
  return object && object->classid == 1 ? static_cast<PrmInstance*>(object->instance) : nullptr;
}

// The caller owns the array. The count is set only on success, so a null result goes with a count
// of 0.
MarkerState* prmMakeMarkerStates(std::uint16_t id, std::uint16_t* count) {
  const MarkerTable table = prmPackageMarkers(id);
  *count = 0;
  if (table.count == 0) return nullptr;
  auto* states = static_cast<MarkerState*>(GMEM_heapalloc(table.count * sizeof(MarkerState)));
  if (!states) {
    errorf("prmInit - no memory for the %u markers of item %u\n", table.count, id);
    return nullptr;
  }
  std::memset(states, 0, table.count * sizeof(MarkerState));
  for (std::uint16_t i = 0; i < table.count; i++) {
    // A state names its marker by item and number instead of by address, and numbers start at 1 so
    // that a zeroed state means no marker.
    states[i].item = id;
    states[i].marker = static_cast<std::uint16_t>(i + 1);
  }
  *count = table.count;
  return states;
}

void prmFreeSubPrims(PrmInstance* prm) {
  if (!prm->subprims) return;
  // Each record owns its marker states, so they go before the array that holds the records.
  for (std::uint32_t i = 0; i < prm->subprimcount; i++) freemarkers(prm->subprims[i].markers, prm->subprims[i].markercount);
  GMEM_heapfree(prm->subprims);
  prm->subprims = nullptr;
  prm->subprimcount = 0;
}

void prmInstallClasses(DisplayConfig* config) {
  if (!config) return;
  // Row 1 has to match the class number that prmInstance tests for.
  ObjectClass& prm = config->rows[1];
  prm.size = sizeof(PrmInstance);
  prm.init = prmInit;
  prm.free = prmFree;
  prm.update = nullptr;
  prm.render = prmRender;
  ObjectClass& link = config->rows[2];
  link.size = sizeof(PaletteLink);
  link.init = palLinkInit;
  link.free = nullptr;
  link.update = nullptr;
  link.render = palLinkRender;
}

void prmInit(DisplayObject* object, void* create) {
  PrmInstance* p = prmInstance(object);
  if (!p) return;
  // Clearing comes first because allocbuffers frees whatever the buffer pointers hold before it
  // sets them.
  std::memset(p, 0, sizeof *p);
  const PrmCreate none{0xFFFF, nullptr, 0, 0};
  const PrmCreate& c = create ? *static_cast<const PrmCreate*>(create) : none;
  p->object = object;
  p->rec.item = c.item;
  p->rec.reference = PRM_NOREFERENCE;
  p->localtext = c.localtext;
  p->userword = c.userword;
  // An unknown item is only reported; the object is still completed and can be given another item
  // by prmSetItem.
  if (prmPackageEntry(c.item).empty()) errorf("prmInit - item %u is in no loaded package\n", c.item);
  if (stackdepth < PRM_STACKSIZE) {
    stack[stackdepth] = object;
    p->stackindex = stackdepth++;
  } else {
    errorf("prmInit - the prm stack is full (%d): item %u gets no slot\n", PRM_STACKSIZE, c.item);
    // Without a slot the object can still be drawn, but walks over the stack such as prmResetText
    // do not reach it.
    p->stackindex = -1;
  }
  object->flags |= OBJF_VISIBLE;
  p->rec.flags = PRMF_VISIBLE;
  p->picturelayer = OBJ_createlayer(0, 0, nullptr);
  p->rec.depth = static_cast<std::uint16_t>(c.depthbase + 2);
  // The item id must be stored by now, since the sub-prims are read from the item's own list.
  prmBuildSubPrims(p);
  p->rec.markers = prmMakeMarkerStates(c.item, &p->rec.markercount);
  if (globaltext) allocbuffers(globalbuffers(p), globaltext);
  if (p->localtext) allocbuffers(localbuffers(p), p->localtext);
  object->x = object->y = object->z = 0;
  p->rec.x = p->rec.y = 0;
  // Centres a 640 by 480 layout: a screen 800 wide gives an offset of 80, one 512 wide gives -64.
  p->offsetx = static_cast<std::int16_t>(floorhalf(SYS_screenwidth() - 640));
  p->offsety = static_cast<std::int16_t>(floorhalf(SYS_screenheight() - 480));
}

// Filled from outside this module; prmFree skips the call while the pointer is null.
PrmStackRoutines prmstackroutines{};

void prmFree(DisplayObject* object) {
  PrmInstance* p = prmInstance(object);
  if (!p) return;
  const std::int32_t index = p->stackindex;
  // The slot is compared as well as the index, because a prm of a saved stack may hold an index
  // that another prm now has in the live stack.
  if (index >= 0 && index < stackdepth && stack[index] == object) {
    const std::int32_t moved = takeout(stack, stackdepth, index);
    if (prmstackroutines.removehotspot) {
      // The freed index is reported first, then the renumbering. Freeing slot 1 of 4 calls with
      // (1, -1) and then (3, 1); in the other order the two prms would share index 1.
      prmstackroutines.removehotspot(index, -1);
      if (moved >= 0) prmstackroutines.removehotspot(moved, index);
    }
  } else {
    // A prm of a saved stack leaves that record.
    for (PrmSavedStack* s = savedstacks; s; s = s->next)
      for (std::int32_t i = 0; i < s->depth; i++)
        if (s->slots[i] == object) {
          takeout(s->slots, s->depth, i);
          break;
        }
  }
  p->stackindex = -1;
  // Destroying the layer takes the text pictures with it, so the buffers below can be freed
  // without retiring them one by one.
  if (p->picturelayer && onstack(p->picturelayer)) OBJ_destroylayer(p->picturelayer);
  p->picturelayer = nullptr;
  freemarkers(p->rec.markers, p->rec.markercount);
  prmFreeSubPrims(p);
  freebuffers(localbuffers(p));
  freebuffers(globalbuffers(p));
}

void prmRender(DisplayObject* object, OrderingTable* table) {
  // Nothing is drawn here; the callback does the work and takes its table from the current view.
  if (table) PRIM_addcallback(table, prmDrawCallback, object, 3);
}

void prmDrawCallback(void* data) {
  auto* object = static_cast<DisplayObject*>(data);
  PrmInstance* p = prmInstance(object);
  if (!p || !currentview) return;
  OrderingTable* table = currentview->table;
  const std::int16_t ox = static_cast<std::int16_t>(object->x), oy = static_cast<std::int16_t>(object->y);
  if ((p->rec.flags & PRMF_BUILT) && (ox != p->rec.x || oy != p->rec.y) && p->picturelayer) {
    const std::int32_t dx = ox - p->rec.x, dy = oy - p->rec.y;
    // Pictures keep screen positions, so they are shifted by what the object moved since the last
    // draw. This must come before the list is walked: a picture made there already has the new
    // position and would be shifted twice.
    for (DisplayObject* o = p->picturelayer->newest; o; o = o->prev) {
      const std::int16_t* at = PIC_getposition(o);
      PIC_setposition(o, static_cast<std::int16_t>(at[0] + dx), static_cast<std::int16_t>(at[1] + dy));
    }
  }
  prmDrawList(p, &p->rec, 0, 0, table);
  // Follows the walk so that pictures made in it appear in the same frame.
  OBJ_drawlayer(p->picturelayer, table);
  // Set only after the first walk, which has to find it clear to make the inline texts.
  p->rec.flags |= PRMF_BUILT;
  p->rec.x = ox;
  p->rec.y = oy;
}

void prmDrawText(PrmInstance* p, std::span<const std::uint8_t> cmd) {
  if (!p || cmd.size() < 5) return;
  const std::uint8_t c = cmd[0];
  std::size_t at = 1;
  std::uint8_t row = 0;
  if (c & PRM_TEXTROW) row = cmd[at++];
  if (cmd.size() < at + 4) return;
  const std::int32_t x = rdi16(&cmd[at]) + p->object->x + p->offsetx;
  const std::int32_t y = rdi16(&cmd[at + 2]) + p->object->y + p->offsety;
  at += 4;
  // Command 0xA5 is centred (1), from the global table (1), in font slot 1 and without a row byte.
  const std::uint32_t align = (c >> 5) & 3, slot = c & 3;
  const std::uint32_t source = (c >> 2) & 3;
  if (source == PRMSRC_INLINE) {
    // Inline texts have no buffer entry to remember their picture, so this flag alone prevents a
    // new one on each frame.
    if ((p->rec.flags & PRMF_BUILT) || cmd.size() <= at) return;
    const std::size_t length = cmd[at];
    if (cmd.size() < at + 1 + length) return;
    // A terminated copy: the package is never written to.
    const std::string text(reinterpret_cast<const char*>(&cmd[at + 1]), length);
    maketext(p, text.c_str(), slot, align, x, y, row);
    return;
  }
  if (source == PRMSRC_NONE || cmd.size() <= at) return;
  const bool global = source == PRMSRC_GLOBAL;
  PrmText* table = global ? globaltext : p->localtext;
  const Buffers b = global ? globalbuffers(p) : localbuffers(p);
  // The operand counts from 0 and the table from 1, so byte 0 names entry 1 and a command can
  // reach entry 256 at most.
  const std::uint32_t n = cmd[at] + 1u;
  if (!table || !*b.flags || n > textcount(table) || n > *b.count) return;
  const char* text = reinterpret_cast<const char*>(table[n]);
  if (!text) return;
  std::uint8_t& f = (*b.flags)[n];
  const std::uint8_t use = (f & PRMT_OWNROW) ? (f & 0x0F) : row;
  if (!(f & PRMT_PICTURE)) {
    DisplayObject* picture = maketext(p, text, slot, align, x, y, use);
    (*b.pictures)[n] = picture;
    // If no picture could be made the flag stays clear, and the next frame tries again.
    if (picture) f |= PRMT_PICTURE;
  } else if ((f & PRMT_MOVED) && (*b.pictures)[n]) {
    f = static_cast<std::uint8_t>(f & ~PRMT_MOVED);
    placetext((*b.pictures)[n], align, x, y);
    PIC_setsubpalette((*b.pictures)[n], use);
  }
}

void palLinkInit(DisplayObject* object, void* create) {
  auto* link = static_cast<PaletteLink*>(object->instance);
  if (!link) return;
  *link = create ? *static_cast<const PaletteLink*>(create) : PaletteLink{};
}

void palLinkRender(DisplayObject* object, OrderingTable*) {
  const auto* link = static_cast<const PaletteLink*>(object->instance);
  if (!link || !link->picture || !link->colours || link->picture->classid != 0) return;
  const auto* picture = static_cast<const PictureObject*>(link->picture->instance);
  if (!picture || picture->palette < 0) return;
  std::uint8_t bytes[32];
  // Runs at each render, so a change in the colours shows without further calls. The low byte goes
  // first: 0x7C1F is stored as 0x1F, 0x7C.
  for (int i = 0; i < 16; i++) {
    bytes[2 * i] = static_cast<std::uint8_t>(link->colours[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(link->colours[i] >> 8);
  }
  const ColourTable table{0x001F, 0x03E0, 0x7C00, 0, 16, 16, std::span<const std::uint8_t>(bytes, sizeof bytes)};
  PIXF_setpaletteentries(picture->palette, 0, 16, &table);
}

// Brings the prm back to its state before the first draw, so the next one makes all texts again
// from the current list, strings and offset.
void prmReset(DisplayObject* object) {
  PrmInstance* p = prmInstance(object);
  if (!p) return;
  if (p->picturelayer)
    while (DisplayObject* o = p->picturelayer->newest) retire(p, o);
  clearbuffers(localbuffers(p));
  clearbuffers(globalbuffers(p));
  p->rec.flags = static_cast<std::uint8_t>(p->rec.flags & ~PRMF_BUILT);
}

// Text pictures that already exist stay where they are; the offset is used when a text is next
// placed.
void prmSetPosition(DisplayObject* object, std::int16_t x, std::int16_t y) {
  if (PrmInstance* p = prmInstance(object)) {
    p->offsetx = x;
    p->offsety = y;
  }
}

void prmGetPosition(DisplayObject* object, std::int16_t* x, std::int16_t* y) {
  PrmInstance* p = prmInstance(object);
  if (x) *x = p ? p->offsetx : 0;
  if (y) *y = p ? p->offsety : 0;
}

void prmSetFlags(DisplayObject* object, std::uint8_t bits) {
  // Bits can only be added here; prmReset is what clears PRMF_BUILT.
  if (PrmInstance* p = prmInstance(object)) p->rec.flags |= bits;
}

void prmSetLayer(DisplayObject* object, std::uint32_t word) {
  if (PrmInstance* p = prmInstance(object)) p->userword = word;
}

void prmSetLocalText(DisplayObject* object, PrmText* table) {
  PrmInstance* p = prmInstance(object);
  if (!p) return;
  // Pictures of the old table go first: the buffers that name them go next.
  prmReset(object);
  p->localtext = table;
  freebuffers(localbuffers(p));
  // The buffers are sized by the count at this moment. Entries added to the table later are not
  // drawn until it is set again.
  if (table) allocbuffers(localbuffers(p), table);
}

// Drops the pictures of the previous list but leaves the sub-prim records and marker states as
// they were built.
void prmSetItem(DisplayObject* object, std::uint16_t id) {
  PrmInstance* p = prmInstance(object);
  if (!p) return;
  p->rec.item = id;
  prmReset(object);
}

void prmItemRelease(DisplayObject* object, std::uint32_t n) {
  if (PrmInstance* p = prmInstance(object)) release(p, localbuffers(p), n);
}

void prmItemSetMode(DisplayObject* object, std::uint32_t n, std::uint8_t row) {
  if (PrmInstance* p = prmInstance(object)) setmode(localbuffers(p), n, row);
}

void prmGStringRelease(DisplayObject* object, std::uint32_t n) {
  if (PrmInstance* p = prmInstance(object)) release(p, globalbuffers(p), n);
}

void prmGStringSetMode(DisplayObject* object, std::uint32_t n, std::uint8_t row) {
  if (PrmInstance* p = prmInstance(object)) setmode(globalbuffers(p), n, row);
}

// Gives the top left corner of the picture, not the position in the command. Before the first draw
// there is no picture, and out keeps its values.
void prmLStringGetPosition(DisplayObject* object, std::uint32_t n, std::int32_t out[2]) {
  PrmInstance* p = prmInstance(object);
  if (p && p->localflags && n >= 1 && n <= p->localcount && (p->localflags[n] & PRMT_PICTURE) &&
      p->localpictures[n]) {
    const std::int16_t* at = PIC_getposition(p->localpictures[n]);
    out[0] = at[0];
    out[1] = at[1];
    return;
  }
  errorf("prmLStringGetPosition did not find string %ld\n", static_cast<long>(n));
}

void prmLStringMove(DisplayObject* object, std::uint32_t a, std::uint32_t b) {
  if (PrmInstance* p = prmInstance(object)) stringmove(p, localbuffers(p), p->localtext, a, b);
}

void prmGStringMove(DisplayObject* object, std::uint32_t a, std::uint32_t b) {
  if (PrmInstance* p = prmInstance(object)) stringmove(p, globalbuffers(p), globaltext, a, b);
}

void prmLStringMoveRun(DisplayObject* object, std::uint32_t a, std::uint32_t b, std::uint32_t count) {
  moverun(object, a, b, count, false);
}

void prmGStringMoveRun(DisplayObject* object, std::uint32_t a, std::uint32_t b, std::uint32_t count) {
  moverun(object, a, b, count, true);
}

std::intptr_t prmStub(std::intptr_t a) { return a; }
std::intptr_t prmStub2(std::intptr_t a, std::intptr_t) { return a; }

PrmRecord* prmGetItem(PrmInstance* prm, std::int32_t n) {
  if (!prm) return nullptr;
  // Number -1 stands for the prm itself, as in prmForEachSubPrim.
  if (n == -1) return &prm->rec;
  if (n >= 0 && static_cast<std::uint32_t>(n) < prm->subprimcount) return &prm->subprims[n];
  return nullptr;
}

PrmRecord* prmSubPrimFind(PrmInstance* prm, std::int32_t ref) {
  if (!prm) return nullptr;
  // Only the low byte counts, read as signed, so 255 means -1 and selects the prm itself. Among
  // equal references the first record wins.
  const auto want = static_cast<std::int8_t>(ref);
  if (want == -1) return &prm->rec;
  for (std::uint32_t i = 0; i < prm->subprimcount; i++)
    if (static_cast<std::int8_t>(prm->subprims[i].reference) == want) return &prm->subprims[i];
  return nullptr;
}

std::uint32_t prmSubPrimGetPosition(PrmInstance* prm, std::int32_t ref) {
  if (!prm) return 0;
  // These are the coordinates of the last draw, so a later move of the object is not in them yet.
  // An unknown reference gives the position of the prm alone.
  std::int32_t x = prm->rec.x, y = prm->rec.y;
  PrmRecord* r = prmSubPrimFind(prm, ref);
  if (r && r != &prm->rec) {
    x += r->x;
    y += r->y;
  }
  return packposition(x, y);
}

void prmSubPrimSetPosition(PrmInstance* prm, std::int32_t ref, std::uint32_t position) {
  if (!prm) return;
  PrmRecord* r = prmSubPrimFind(prm, ref);
  if (!r) {
    errorf("Sub-Prim with reference %d does not exist", static_cast<int>(ref));
    return;
  }
  const auto x = static_cast<std::int16_t>(position & 0xFFFF), y = static_cast<std::int16_t>(position >> 16);
  // A sub-prim is stored relative to its prm: with the prm at x = 100, a wanted x of 130 is kept
  // as 30.
  r->x = static_cast<std::int16_t>(x - prm->rec.x);
  r->y = static_cast<std::int16_t>(y - prm->rec.y);
}

// Goes from the last sub-prim to the first and ends with the prm itself: three sub-prims give 2,
// 1, 0, -1. A result of 0 or less stops the walk and is returned.
std::int32_t prmForEachSubPrim(PrmInstance* prm, PrmSubPrimRoutine fn, void* user) {
  if (!prm || !fn) return 1;
  std::int32_t result = 1;
  for (std::int32_t n = static_cast<std::int32_t>(prm->subprimcount) - 1; n >= 0 && result > 0; n--)
    result = fn(prm->stackindex, n, user);
  if (result > 0) result = fn(prm->stackindex, -1, user);
  return result;
}

bool prmMarkerOf(const MarkerState& state, MarkerEntry* out) {
  if (state.marker == 0) return false;
  const MarkerTable table = prmPackageMarkers(state.item);
  // The package may have been replaced since the state was made, so the number is checked against
  // the table of today.
  if (state.marker > table.count) return false;
  *out = table.at(state.marker - 1u);
  return true;
}

// Returns the origin of the record that carries the marker, with the screen offset; the marker's
// rectangle is not added. A result of 0 can mean not found or the position (0, 0).
std::uint32_t prmMarkerGetPosition(PrmInstance* prm, std::int32_t ref, std::uint16_t key) {
  PrmRecord* r = prmSubPrimFind(prm, ref);
  if (!r) return 0;
  for (std::uint16_t i = 0; i < r->markercount; i++) {
    MarkerEntry e{};
    if (!prmMarkerOf(r->markers[i], &e) || e.key != key) continue;
    // Keys from PRM_ENABLEDKEY up count only while bit 0 of word 6 is set.
    if (key >= PRM_ENABLEDKEY && !(r->markers[i].words[6] & 1)) return 0;
    std::int32_t x = prm->rec.x + prm->offsetx, y = prm->rec.y + prm->offsety;
    if (r != &prm->rec) {
      x += r->x;
      y += r->y;
    }
    return packposition(x, y);
  }
  return 0;
}

void prmClearSubPrimState(MarkerState* state) {
  if (state) std::memset(state, 0, sizeof *state);
}

void prmSetSubPrimState(PrmRecord* record, std::uint32_t n, const MarkerState* state) {
  if (!record || !state || n >= record->markercount) return;
  MarkerState& m = record->markers[n];
  // A source without a marker replaces the words and keeps the binding, so a state from
  // prmClearSubPrimState resets the words alone.
  if (state->marker != 0) {
    m.item = state->item;
    m.marker = state->marker;
  }
  std::memcpy(m.words, state->words, sizeof m.words);
}

void prmSetSubPrimStateByRef(PrmRecord* record, std::uint16_t key, const MarkerState* state) {
  if (!record) return;
  const MarkerTable table = prmPackageMarkers(record->item);
  // States are made in table order, so the row of the key is also the index of its state. The
  // first of equal keys is used.
  for (std::uint32_t i = 0; i < table.count; i++)
    if (table.at(i).key == key) {
      prmSetSubPrimState(record, i, state);
      return;
    }
}

std::int32_t prmStackDepth() { return stackdepth; }

PrmInstance* prmStackEntry(std::int32_t n) {
  return n >= 0 && n < stackdepth ? prmInstance(stack[n]) : nullptr;
}

PrmSavedStack* prmSaveStack() {
  auto* s = static_cast<PrmSavedStack*>(GMEM_heapalloc(sizeof(PrmSavedStack)));
  if (!s) {
    errorf("prmSaveStack - no memory\n");
    return nullptr;
  }
  std::memcpy(s->slots, stack, sizeof stack);
  s->depth = stackdepth;
  s->globaltext = globaltext;
  // This one call both detaches the picture table and returns it for the record.
  s->pictures = prmSetTargetLayer(nullptr);
  s->next = savedstacks;
  savedstacks = s;
  std::memset(stack, 0, sizeof stack);
  stackdepth = 0;
  globaltext = nullptr;
  return s;
}

void prmRestoreStack(PrmSavedStack* record) {
  // Walking the chain unlinks the record and also proves that it is still saved, so a pointer
  // restored earlier is refused without being read.
  PrmSavedStack** link = &savedstacks;
  while (*link && *link != record) link = &(*link)->next;
  if (!record || !*link) {
    errorf("prmRestoreStack - not a saved stack\n");
    return;
  }
  *link = record->next;
  // Prms on the stack being replaced go on existing without a slot.
  for (std::int32_t i = 0; i < stackdepth; i++)
    if (PrmInstance* p = prmInstance(stack[i])) p->stackindex = -1;
  std::memcpy(stack, record->slots, sizeof stack);
  stackdepth = record->depth;
  globaltext = record->globaltext;
  prmSetTargetLayer(record->pictures);
  for (std::int32_t i = 0; i < stackdepth; i++)
    if (PrmInstance* p = prmInstance(stack[i])) {
      p->stackindex = i;
      // The packages may have changed while the stack was set aside; a missing item is reported
      // and the prm keeps its slot.
      if (prmPackageEntry(p->rec.item).empty())
        errorf("prmRestoreStack - item %u is in no loaded package\n", p->rec.item);
    }
  GMEM_heapfree(record);
}

void prmResetText(PrmText* table) {
  globaltext = table;
  // Only the live stack is reached. Prms of saved stacks keep the buffers that fit their own saved
  // table.
  for (std::int32_t i = 0; i < stackdepth; i++) {
    PrmInstance* p = prmInstance(stack[i]);
    if (!p) continue;
    // The pictures have to be retired before the buffers that name them are replaced.
    prmReset(stack[i]);
    allocbuffers(globalbuffers(p), table);
  }
}

PrmText* prmGlobalText() { return globaltext; }

// A null object selects the global table, and entry 0 is the count word. After storing a new
// string, the entry must be released for a picture already made to change.
PrmText* prmTextEntry(DisplayObject* object, std::uint32_t n) {
  PrmText* table = globaltext;
  if (object) {
    PrmInstance* p = prmInstance(object);
    table = p ? p->localtext : nullptr;
  }
  if (!table || n > textcount(table)) {
    errorf("prmTextEntry - no text entry %u\n", n);
    return nullptr;
  }
  return &table[n];
}

void prmGStringReleaseAll(std::uint32_t n) {
  for (std::int32_t i = 0; i < stackdepth; i++) {
    PrmInstance* p = prmInstance(stack[i]);
    // Tested here so that a prm without this entry is passed over without a diagnostic.
    if (p && p->globalflags && n >= 1 && n <= p->globalcount) prmGStringRelease(stack[i], n);
  }
}

// Empties the tables and frees the saved records but touches no object, so a later prmFree finds
// no slot and still releases what the prm owns.
void prmResetAll() {
  std::memset(stack, 0, sizeof stack);
  stackdepth = 0;
  while (PrmSavedStack* s = savedstacks) {
    savedstacks = s->next;
    GMEM_heapfree(s);
  }
  globaltext = nullptr;
  prmSetTargetLayer(nullptr);
}

// ---- 4-bit text bitmaps ---------------------------------------------

namespace {

void setnibble(std::span<std::uint8_t> buffer, std::int32_t width, std::int32_t px, std::int32_t py,
               std::uint8_t value) {
  // Two pixels share a byte, the even one in the high half. With width 32, pixel (5, 2) is the low
  // half of byte 2 * 16 + 2 = 34. Callers keep px and py from being negative.
  const std::size_t at = static_cast<std::size_t>(py) * static_cast<std::size_t>(width / 2) +
                         static_cast<std::size_t>(px / 2);
  if (at >= buffer.size()) return;
  std::uint8_t& b = buffer[at];
  value &= 0x0F;
  b = (px & 1) ? static_cast<std::uint8_t>((b & 0xF0) | value) : static_cast<std::uint8_t>((b & 0x0F) | value << 4);
}

void blitbits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::span<std::uint8_t> buffer,
              std::span<const std::uint8_t> glyph, bool mirrored) {
  if (glyph.size() < 4 || width <= 0) return;
  const std::int32_t xo = static_cast<std::int8_t>(glyph[0]), yo = static_cast<std::int8_t>(glyph[1]);
  // Each row is padded to whole bytes, so a glyph 9 wide uses 2 bytes a row, with the leftmost
  // pixel in bit 7.
  const std::int32_t w = glyph[2], h = glyph[3], rowbytes = (w + 7) / 8;
  if (glyph.size() < 4 + static_cast<std::size_t>(h * rowbytes)) return;
  const std::int32_t sx = mirrored ? x - xo : x + xo, sy = y + yo;
  const auto ink = static_cast<std::uint8_t>(prmInkColour + 1);
  for (std::int32_t r = 0; r < h; r++)
    for (std::int32_t c = 0; c < w; c++) {
      if (!(glyph[4 + static_cast<std::size_t>(r * rowbytes + c / 8)] & (0x80 >> (c & 7)))) continue;
      const std::int32_t px = mirrored ? sx - c : sx + c, py = sy + r;
      // Clips pixel by pixel and leaves the last four rows alone: a height of 32 allows rows 0 to
      // 27.
      if (px >= 0 && px < width && py >= 0 && py < height - 4) setnibble(buffer, width, px, py, ink);
    }
}

// The record of glyph `index` of a 4-bit font: empty when it does not
// lie whole inside the font.
std::span<const std::uint8_t> glyphof(std::span<const std::uint8_t> font, std::uint32_t index) {
  if (font.size() < 2) return {};
  const std::uint32_t n = rd16(font.data());
  if (index >= n || font.size() < 2 + 2 * static_cast<std::size_t>(n)) return {};
  // Offsets count from the end of the offset table: with 3 glyphs that is byte 8, so an offset of
  // 10 leads to byte 18.
  const std::size_t at = 2 + 2 * static_cast<std::size_t>(n) + rd16(&font[2 + 2 * index]);
  if (at + 4 > font.size()) return {};
  // These glyphs use one byte per pixel, unlike the bit rows of blitbits: 5 by 7 takes 4 + 35 = 39
  // bytes.
  const std::size_t size = 4 + static_cast<std::size_t>(font[at + 2]) * font[at + 3];
  if (at + size > font.size()) return {};
  return font.subspan(at, size);
}

std::int32_t blitchar(std::int8_t x, std::int8_t y, std::uint8_t width, std::uint8_t height,
                      std::span<std::uint8_t> buffer, std::span<const std::uint8_t> font, std::uint32_t index,
                      bool mirrored) {
  const std::span<const std::uint8_t> g = glyphof(font, index);
  if (g.empty()) return 0;
  const std::int32_t xo = static_cast<std::int8_t>(g[0]), yo = static_cast<std::int8_t>(g[1]);
  const std::int32_t w = g[2], h = g[3];
  // Columns covered: [lo, lo + w - 1]; a glyph is drawn only when they and
  // its rows keep one column (row) clear of the far edge.
  const std::int32_t lo = mirrored ? x - xo - w + 1 : x + xo, top = y + yo;
  // Mirrored with x = 20, offset 2 and width 5, the glyph covers columns 14 to 18. Unlike
  // blitbits, a glyph that does not fit is left out whole and 0 is returned.
  if (lo < 0 || lo + w >= width || top < 0 || top + h >= height) return 0;
  for (std::int32_t r = 0; r < h; r++)
    for (std::int32_t c = 0; c < w; c++) {
      const std::uint8_t v = g[4 + static_cast<std::size_t>(r * w + c)];
      // Zero is transparent, so the background stays.
      if (v == 0) continue;
      const std::int32_t px = mirrored ? x - xo - c : lo + c;
      setnibble(buffer, width, px, top + r, static_cast<std::uint8_t>(v + prmInkColour));
    }
  return h;
}

}  // namespace

void prmBlitGlyphs4(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::span<std::uint8_t> buffer, std::span<const std::uint8_t> glyph) {
  blitbits(x, y, width, height, buffer, glyph, false);
}

void prmBlitGlyphs4b(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::span<std::uint8_t> buffer, std::span<const std::uint8_t> glyph) {
  blitbits(x, y, width, height, buffer, glyph, true);
}

std::int32_t prmBlitChar4(std::int8_t x, std::int8_t y, std::uint8_t width, std::uint8_t height,
                          std::span<std::uint8_t> buffer, std::span<const std::uint8_t> font, std::uint32_t index) {
  return blitchar(x, y, width, height, buffer, font, index, false);
}

std::int32_t prmBlitChar4Mirrored(std::int8_t x, std::int8_t y, std::uint8_t width, std::uint8_t height,
                                  std::span<std::uint8_t> buffer, std::span<const std::uint8_t> font,
                                  std::uint32_t index) {
  return blitchar(x, y, width, height, buffer, font, index, true);
}

std::int32_t prmTextWidth(const char* text, std::span<const std::uint8_t> font, std::int32_t spacing,
                          std::uint32_t base) {
  if (!text) return 0;
  std::int32_t width = 0;
  for (const char* s = text; *s; s++) {
    const char ch = *s;
    // These two characters take a fixed width and no glyph; spacing is added for them alone, not
    // between letters.
    if (ch == ' ' || ch == '\'') {
      width += spacing + 2;
      continue;
    }
    // Any character outside the set, lower case included, uses glyph 37. The text A-7 looks up
    // base + 0, base + 36 and base + 33.
    std::uint32_t code = 37;
    if (ch >= 'A' && ch <= 'Z')
      code = static_cast<std::uint32_t>(ch - 'A');
    else if (ch >= '0' && ch <= '9')
      code = 26u + static_cast<std::uint32_t>(ch - '0');
    else if (ch == '-')
      code = 36;
    const std::span<const std::uint8_t> g = glyphof(font, base + code);
    if (!g.empty()) width += g[2];
  }
  return width;
}
