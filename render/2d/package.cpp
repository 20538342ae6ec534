/*
 * Holds up to two packages of display items in memory, checks them before use and turns an item's
 * command list into drawing packets. A package comes in through lock or prmUsePackage, which both
 * run prmCheckPackage before recording it; itembytes then resolves an item id to bytes for the
 * routines that read, patch, build or draw. The routines that walk a command list step by
 * prmCommandLength. Packages, colour registers, fonts and picture table are shared by the whole
 * file, so a shape command can change the colours of later ones. Sub-prims must be built with
 * prmBuildSubPrims before prmDrawList can draw them.
 */
#include "render/2d/package.h"

#include <algorithm>
#include <cstring>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "render/2d/prm.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"

namespace {

// One loaded package. The data begins with a table of 8-byte entries, offset then size, one for
// each item; a null data pointer means that nothing is loaded.
struct Package {
  std::uint16_t pack = PACK_NONE;  // PACK_NONE: memory the caller keeps
  std::uint32_t entry = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t items = 0;
};

Package packages[2];  // general, second
// Word 0 holds the table's length including itself, and the words after it hold object addresses.
// Null makes placepicture draw nothing.
PrmTable* picturetable = nullptr;
std::int16_t fonts[4] = {-1, -1, -1, -1};
// Colours as red, green and blue from the top byte down, with the low byte zero. They outlive a
// command: PRM_KEEPR1 and PRM_KEEPR2 make a shape reuse what an earlier one left here.
std::uint32_t registers[4] = {};

std::uint16_t rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int16_t rdi16(const std::uint8_t* p) { return static_cast<std::int16_t>(rd16(p)); }
std::uint32_t rd32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// These three sort the low five bits of a command byte. readcolours and prmCommandLength both rely
// on the first two, so a kind moved between groups changes how many bytes each takes.
bool onecolour(std::uint32_t kind) { return kind == 0 || kind == 5 || kind == 16 || kind == 21; }
bool fourcolour(std::uint32_t kind) { return kind == 10 || kind == 29 || kind == 11 || kind == 26; }
bool shapekind(std::uint32_t kind) { return kind <= 11 || (kind >= 16 && kind <= 26) || kind == 29; }

std::uint32_t rgb(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8;
}

// Reads the colour operands of a shape command into the registers; returns
// the offset of its coordinates.
std::size_t readcolours(std::span<const std::uint8_t> cmd) {
  const std::uint8_t c = cmd[0];
  const std::uint32_t kind = c & 0x1F;
  std::size_t p = 1;
  // A kept register has no bytes in the command, so the offset advances only for colours that are
  // present. The caller must have measured the command with prmCommandLength, since nothing here
  // checks its size.
  if (!(c & PRM_KEEPR1)) {
    registers[0] = rgb(&cmd[p]);
    p += 3;
  }
  if (!onecolour(kind) && !(c & PRM_KEEPR2)) {
    registers[1] = rgb(&cmd[p]);
    p += 3;
  }
  // Registers 2 and 3 have no keep flag, so a four-colour shape carries both every time.
  if (fourcolour(kind)) {
    registers[2] = rgb(&cmd[p]);
    registers[3] = rgb(&cmd[p + 3]);
    p += 6;
  }
  return p;
}

// The item's bytes as (start, size) inside a package; false when the id
// names no item.
bool locate(const Package& pk, std::uint16_t id, std::uint32_t* start, std::uint32_t* size) {
  if (!pk.data || (id & 4)) return false;  // bit 2 would select a size word
  // Ids go up in steps of 8: id 24 is item 3, whose table entry starts at byte 24. The top bit is
  // masked off because it takes no part in the item number.
  const std::uint32_t n = (id & 0x7FFFu) >> 3;
  if (n >= pk.items) return false;
  const std::uint32_t off = rd32(pk.data + 8 * n), sz = rd32(pk.data + 8 * n + 4);
  // Comparing against the space left after the offset avoids adding two 32-bit values that could
  // wrap round.
  if (off > pk.size || sz > pk.size - off) return false;
  *start = off;
  *size = sz;
  return true;
}

// Gives a writable view into the package itself, not a copy. It must not be used after that
// package is released or replaced; an unknown id gives an empty view.
std::span<std::uint8_t> itembytes(std::uint16_t id) {
  const Package& pk = packages[(id & PRM_SECOND) ? 1 : 0];
  std::uint32_t start = 0, size = 0;
  if (!locate(pk, id, &start, &size)) return {};
  return {pk.data + start, size};
}

// The header is optional: 12 bytes with the magic word, the offset of the display list and the
// offset of the marker table. Without the magic word the item is a display list from its first
// byte.
bool hasheader(std::span<const std::uint8_t> item) { return item.size() >= 12 && rd32(item.data()) == PRM_MAGIC; }

// Checks one item: header, marker table and display list.
bool checkitem(std::span<const std::uint8_t> item, std::uint32_t n, const char* who) {
  std::span<const std::uint8_t> list = item;
  if (item.size() >= 4 && rd32(item.data()) == PRM_MAGIC) {
    if (item.size() < 12) {
      errorf("%s - item %u (id %u): header cut short\n", who, n, n * 8);
      return false;
    }
    const std::uint32_t listat = rd32(&item[4]), markat = rd32(&item[8]);
    // The list may not begin inside the 12-byte header, and it needs at least one byte of the
    // item.
    if (listat < 12 || listat >= item.size()) {
      errorf("%s - item %u (id %u): display list offset %u outside the item\n", who, n, n * 8, listat);
      return false;
    }
    // A marker table starts with 6 bytes, the last two of which are the marker count; the entries
    // follow.
    if (markat > item.size() || item.size() - markat < 6) {
      errorf("%s - item %u (id %u): marker table offset %u outside the item\n", who, n, n * 8, markat);
      return false;
    }
    const std::uint32_t count = rd16(&item[markat + 4]);
    if ((item.size() - markat - 6) / PRM_MARKERBYTES < count) {
      errorf("%s - item %u (id %u): %u markers run past the item\n", who, n, n * 8, count);
      return false;
    }
    list = item.subspan(listat);
  }
  if (!prmCheckList(list, nullptr)) {
    errorf("%s - item %u (id %u): display list runs past the item\n", who, n, n * 8);
    return false;
  }
  return true;
}

// Gives back only entries locked from a pack; memory supplied through prmUsePackage stays with its
// owner. Resetting the slot makes a second release do nothing.
void release(int which) {
  Package& pk = packages[which];
  if (pk.data && pk.pack != PACK_NONE) PACK_freeentry(pk.pack, pk.entry);
  pk = Package{};
}

// The old package is released first, so after a failed load the slot is empty and does not hold
// the previous contents.
int lock(int which, std::uint16_t pack, std::uint32_t entry, const char* who) {
  release(which);
  auto* data = static_cast<std::uint8_t*>(PACK_lockentry(pack, entry));
  if (!data) {
    errorf("%s - entry %u cannot be loaded\n", who, entry);
    return 0;
  }
  const std::uint32_t size = PACK_entrysize(pack, entry);
  if (!prmCheckPackage({data, size}, who)) {
    errorf("%s - entry %u refused\n", who, entry);
    // The entry is not recorded in packages yet, so release would not find it and the lock has to
    // be given back here.
    PACK_freeentry(pack, entry);
    return 0;
  }
  packages[which] = Package{pack, entry, data, size, rd32(data) / 8};
  return 1;
}

// Converts pixels to 16.16 fixed point, so 10 becomes 655360. The clamp keeps the product inside
// 32 bits: 32767 gives 2147418112, and 32768 would overflow.
std::int32_t fixed(std::int32_t pixels) { return std::clamp(pixels, -32768, 32767) * 0x10000; }

// Splits a register into its channels. With half set each one is halved, so 0x80402000 gives 64,
// 32, 16 in place of 128, 64, 32; the translucent types use this together with alpha 128.
PrimColour colourof(std::uint32_t reg, std::uint8_t alpha, bool half) {
  std::uint8_t r = static_cast<std::uint8_t>(reg >> 24), g = static_cast<std::uint8_t>(reg >> 16),
               b = static_cast<std::uint8_t>(reg >> 8);
  if (half) {
    r >>= 1;
    g >>= 1;
    b >>= 1;
  }
  return PrimColour{r, g, b, alpha};
}

void drawshape(std::span<const std::uint8_t> cmd, std::int32_t bx, std::int32_t by, std::uint16_t depth,
               OrderingTable* table) {
  const std::uint8_t c = cmd[0];
  const std::uint32_t kind = c & 0x1F;
  // The colours are read before a packet is requested, so a failed allocation still leaves the
  // registers right for later shapes that keep them.
  const std::size_t at = readcolours(cmd);
  std::uint8_t type = 0;
  // Picks the packet type: 9 and 13 are flat, 10 and 14 have four colours, and 11, 12, 15 and 16
  // are two-colour gradients. Types 13 and 14 are translucent as a whole, while 15 and 16 fade one
  // end to alpha 0. Kind 5, for example, becomes type 13.
  switch (kind) {
    case 0: case 16: type = 9; break;
    case 1: case 17: case 4: case 20: type = 15; break;
    case 2: case 18: case 3: case 19: type = 16; break;
    case 5: case 21: type = 13; break;
    case 6: case 9: case 22: case 25: type = 11; break;
    case 7: case 8: case 23: case 24: type = 12; break;
    case 10: case 29: type = 10; break;
    default: type = 14; break;  // 11, 26
  }
  PrimPacket* pk = PRIM_alloc(table, type);
  if (!pk) return;
  PrimPoint* points = nullptr;
  const std::uint32_t* r = registers;
  switch (type) {
    case 9:
    case 13: {
      auto* q = PRIM_as<PktFlatQuad>(pk);
      points = q->p;
      q->c = type == 9 ? colourof(r[0], 255, false) : colourof(r[0], 128, true);
      break;
    }
    case 10:
    case 14: {
      auto* q = PRIM_as<PktGouraudQuad>(pk);
      points = q->p;
      if (type == 10) {
        for (int i = 0; i < 4; i++) q->c[i] = colourof(r[i], 255, false);
      } else {
        // The last two colours come from registers 3 and 2, in the opposite order to the opaque
        // type 10.
        q->c[0] = colourof(r[0], 128, true);
        q->c[1] = colourof(r[1], 128, true);
        q->c[2] = colourof(r[3], 128, true);
        q->c[3] = colourof(r[2], 128, true);
      }
      break;
    }
    default: {
      auto* q = PRIM_as<PktGradientQuad>(pk);
      points = q->p;
      // Kinds 3 and 4 share packet types with 2 and 1 but put register 1 first. In kind 3 register
      // 1 is the opaque end and register 0 fades out; in kind 4 register 0 stays opaque and
      // register 1 fades out.
      if (kind == 3 || kind == 19) {
        q->c[0] = colourof(r[1], 255, false);
        q->c[1] = colourof(r[0], 0, false);
      } else if (kind == 4 || kind == 20) {
        q->c[0] = colourof(r[1], 0, false);
        q->c[1] = colourof(r[0], 255, false);
      } else if (type == 15 || type == 16) {
        q->c[0] = colourof(r[0], 255, false);
        q->c[1] = colourof(r[1], 0, false);
      } else {
        q->c[0] = colourof(r[0], 255, false);
        q->c[1] = colourof(r[1], 255, false);
      }
      break;
    }
  }
  prmSetQuad(points, cmd.subspan(at), bx, by, c);
  // A translucent shade over the screen's corner waits for the render front.
  if (type == 13 && points[0].x == 0 && points[0].y == 0 && renderstate == RS_NONE) return;
  PRIM_insert(table, pk, depth);
}

// Draws a picture object from the target layer at the place named by the command. The object's own
// position is changed only for the draw and is put back afterwards.
void placepicture(PrmInstance* prm, std::span<const std::uint8_t> cmd, std::int32_t bx, std::int32_t by) {
  const std::int32_t px = rdi16(&cmd[1]) + bx, py = rdi16(&cmd[3]) + by;
  const std::uint32_t k = cmd[5];
  // Picture k lies in word k + 1, after the length word. Picture 0 therefore needs a length of at
  // least 2.
  if (!picturetable || k + 1 >= picturetable[0]) return;
  auto* object = reinterpret_cast<DisplayObject*>(picturetable[k + 1]);
  if (!object || object->classid != 0) return;
  if (prm->rec.flags & PRMF_PICTUREDEPTH) PIC_setdepth(object, prm->rec.depth);
  const std::int16_t* at = PIC_getposition(object);
  // The position is copied out before it is changed, because both the offset sum and the restore
  // after drawing need the old values.
  const std::int16_t sx = at[0], sy = at[1];
  if (prm->rec.flags & PRMF_PICTUREOFFSET)
    PIC_setposition(object, static_cast<std::int16_t>(sx + px), static_cast<std::int16_t>(sy + py));
  else
    PIC_setposition(object, static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
  PIC_draw(object);
  PIC_setposition(object, sx, sy);
}

}  // namespace

// An index past the count, or past the bytes actually held, gives a default entry, so callers may
// ask for marker 0 of an empty table.
MarkerEntry MarkerTable::at(std::uint32_t n) const {
  if (n >= count || entries.size() < (n + 1) * PRM_MARKERBYTES) return MarkerEntry{};
  const std::uint8_t* p = entries.data() + n * PRM_MARKERBYTES;
  return MarkerEntry{rd16(p), rdi16(p + 2), rdi16(p + 4), rdi16(p + 6), rdi16(p + 8)};
}

// Accepts a package only if its offset table and every item in it pass, so one bad item refuses
// the whole package.
bool prmCheckPackage(std::span<const std::uint8_t> bytes, const char* who) {
  if (bytes.size() < 8) {
    errorf("%s - package of %zu bytes has no offset table\n", who, bytes.size());
    return false;
  }
  // The first item follows the table directly, so its offset is also the table's size: 24 means
  // three items.
  const std::uint32_t first = rd32(bytes.data());
  if (first < 8 || first % 8 != 0 || first > bytes.size()) {
    errorf("%s - offset table of %u bytes does not fit the package\n", who, first);
    return false;
  }
  const std::uint32_t items = first / 8;
  for (std::uint32_t n = 0; n < items; n++) {
    const std::uint32_t off = rd32(&bytes[8 * n]), size = rd32(&bytes[8 * n + 4]);
    // An offset below the first would place an item inside the offset table, where prmPatchItem
    // could then overwrite table entries.
    if (off < first || off > bytes.size() || size > bytes.size() - off) {
      errorf("%s - item %u (id %u): offset %u size %u outside the package\n", who, n, n * 8, off, size);
      return false;
    }
    if (!checkitem(bytes.subspan(off, size), n, who)) return false;
  }
  return true;
}

// Installs memory owned by the caller, which must stay valid and writable while the package is in
// use. The check comes before the release, so a refused package leaves the current one in place.
int prmUsePackage(bool second, std::span<std::uint8_t> bytes) {
  const int which = second ? 1 : 0;
  if (!prmCheckPackage(bytes, second ? "prmLoadPackage2" : "prmLoadPackage")) return 0;
  release(which);
  packages[which] = Package{PACK_NONE, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                            rd32(bytes.data()) / 8};
  if (!second) {
    prmResetText(nullptr);
    picturetable = nullptr;
  }
  return 1;
}

// The general package, its text and the picture table are dropped even if the load then fails. The
// caller has to set the target layer again afterwards, or picture commands draw nothing.
int prmLoadPackage(std::uint16_t pack, std::uint32_t entry) {
  release(0);
  prmResetText(nullptr);
  picturetable = nullptr;
  const int ok = lock(0, pack, entry, "prmLoadPackage");
  // The second package is fetched from the same pack only when none is present; a failure here
  // does not change the result.
  if (!packages[1].data) lock(1, pack, PRM_SECONDENTRY, "prmLoadPackage");
  return ok;
}

int prmLoadPackage2(std::uint16_t pack, std::uint32_t entry) { return lock(1, pack, entry, "prmLoadPackage2"); }

void prmUnloadPackages() {
  release(0);
  release(1);
}

int prmPackageLoaded() { return packages[0].data ? 1 : 0; }

std::uint32_t prmPackageItems(bool second) { return packages[second ? 1 : 0].items; }

std::span<const std::uint8_t> prmPackageItem(std::uint16_t id) { return itembytes(id); }

const std::uint8_t* prmPackageItemAddress(std::uint16_t id) {
  const std::span<const std::uint8_t> item = itembytes(id);
  return item.empty() ? nullptr : item.data();
}

// Gives the bytes from the display list to the end of the item, skipping a header if there is one.
// The view can run on past the list's end command.
std::span<const std::uint8_t> prmPackageEntry(std::uint16_t id) {
  const std::span<const std::uint8_t> item = itembytes(id);
  if (!hasheader(item)) return item;
  const std::uint32_t at = rd32(&item[4]);
  return at < item.size() ? item.subspan(at) : std::span<const std::uint8_t>{};
}

// The bounds are tested again, although loading checked them, because prmPatchItem can rewrite the
// header or the count afterwards.
MarkerTable prmPackageMarkers(std::uint16_t id) {
  const std::span<const std::uint8_t> item = itembytes(id);
  if (!hasheader(item)) return MarkerTable{};
  const std::uint32_t at = rd32(&item[8]);
  if (at > item.size() || item.size() - at < 6) return MarkerTable{};
  const std::uint16_t count = rd16(&item[at + 4]);
  const std::size_t room = (item.size() - at - 6) / PRM_MARKERBYTES;
  if (room < count) return MarkerTable{};
  return MarkerTable{item.subspan(at + 6, count * PRM_MARKERBYTES), count};
}

MarkerEntry prmPackageFirstMarker(std::uint16_t id) { return prmPackageMarkers(id).at(0); }

// Writes into the shared item, so whatever reads it later sees the change. The item is not checked
// again. An unknown id has no bytes, so a patch with any content is refused.
int prmPatchItem(std::uint16_t id, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  const std::span<std::uint8_t> item = itembytes(id);
  if (offset > item.size() || bytes.size() > item.size() - offset) {
    errorf("prmPatchItem - item %u: %zu bytes at %u lie outside it\n", id, bytes.size(), offset);
    return 0;
  }
  std::copy(bytes.begin(), bytes.end(), item.begin() + offset);
  return 1;
}

// Replaces the nth inline text of an item, counting from 0, without changing its length byte, so
// the commands after it stay where they are. In a field of 5, "AB" is padded with three blanks and
// "ABCDEFG" is cut to "ABCDE".
int prmSetInlineText(std::uint16_t id, std::uint32_t n, std::string_view text) {
  const std::span<const std::uint8_t> list = prmPackageEntry(id);
  const std::span<std::uint8_t> item = itembytes(id);
  if (list.size() < PRM_LEADBYTES) return 0;
  // The list is a read-only view of the same bytes, so its distance from the item's start turns a
  // list position into a writable one.
  const std::size_t base = static_cast<std::size_t>(list.data() - item.data());
  std::size_t pos = PRM_LEADBYTES;
  while (pos < list.size()) {
    const std::size_t len = prmCommandLength(list.subspan(pos));
    const std::uint8_t c = list[pos];
    if (len == 0 || c == PRM_END) return 0;
    // The count goes down only when the first two tests hold, so other commands do not use it up.
    if ((c & PRM_TEXT) && ((c >> 2) & 3) == PRMSRC_INLINE && n-- == 0) {
      const std::size_t at = pos + 1 + ((c & PRM_TEXTROW) ? 1 : 0) + 4;
      const std::size_t length = list[at];
      for (std::size_t i = 0; i < length; i++)
        item[base + at + 1 + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
      return 1;
    }
    pos += len;
  }
  return 0;
}

void prmSetFonts(std::int16_t font0, std::int16_t font1, std::int16_t font2, std::int16_t font3) {
  fonts[0] = font0;
  fonts[1] = font1;
  fonts[2] = font2;
  fonts[3] = font3;
}

std::int16_t prmFont(std::uint32_t slot) { return fonts[slot & 3]; }

// Returns the previous table so that a caller can put it back after drawing with another one.
PrmTable* prmSetTargetLayer(PrmTable* table) {
  PrmTable* previous = picturetable;
  picturetable = table;
  return previous;
}

PrmTable* prmTargetLayer() { return picturetable; }

std::uint32_t prmColourRegister(int n) { return registers[n & 3]; }
void prmSetColourRegister(int n, std::uint32_t value) { registers[n & 3] = value; }

// Gives the full length of the command at the front of the list, or 0 when the list is empty or
// ends inside the command. Walkers must stop on 0, or they would stay on the same spot for ever.
std::size_t prmCommandLength(std::span<const std::uint8_t> list) {
  if (list.empty()) return 0;
  const std::uint8_t c = list[0];
  // The end command is recognised as a whole byte before its bits are read as a text flag or a
  // kind.
  if (c == PRM_END) return 1;
  std::size_t n = 0;
  if (c & PRM_TEXT) {
    n = 1 + ((c & PRM_TEXTROW) ? 1 : 0) + 4;
    switch ((c >> 2) & 3) {
      case PRMSRC_INLINE:
        if (list.size() <= n) return 0;
        // The length byte is itself counted: a 5-character inline text without a row byte takes 1
        // + 4 + 1 + 5 = 11 bytes.
        n += 1 + list[n];
        break;
      case PRMSRC_GLOBAL:
      case PRMSRC_LOCAL: n += 1; break;
      default: break;
    }
  } else {
    const std::uint32_t kind = c & 0x1F;
    switch (kind) {
      case 12: n = 7; break;
      case 13: case 14: case 27: case 28: case 31: n = 1; break;
      case 15: n = 6; break;
      case 30: n = 10; break;
      default: {
        // Must count exactly the colour bytes that readcolours consumes. Kind 10 with nothing kept
        // has 1 + 3 + 3 + 6 = 13 bytes before its coordinates.
        n = 1 + ((c & PRM_KEEPR1) ? 0 : 3);
        if (!onecolour(kind)) n += (c & PRM_KEEPR2) ? 0 : 3;
        if (fourcolour(kind)) n += 6;
        n += (kind & PRM_FOURPOINT) ? 16 : 8;
        break;
      }
    }
  }
  return n <= list.size() ? n : 0;
}

// A list is valid only if an end command is reached before the bytes run out. The number of
// sub-prim commands, kind 12, is stored only on success.
bool prmCheckList(std::span<const std::uint8_t> list, std::uint32_t* subprims) {
  if (list.size() < PRM_LEADBYTES) return false;
  std::uint32_t count = 0;
  std::size_t pos = PRM_LEADBYTES;
  while (pos < list.size()) {
    const std::size_t len = prmCommandLength(list.subspan(pos));
    if (len == 0) return false;
    const std::uint8_t c = list[pos];
    if (c == PRM_END) {
      if (subprims) *subprims = count;
      return true;
    }
    if (!(c & PRM_TEXT) && (c & 0x1F) == 12) count++;
    pos += len;
  }
  return false;
}

// Fills four corners from either four points or two opposite ones. Corners (10,20) and (50,60)
// become (10,20), (50,20), (50,60), (10,60) before x and y are added. If there are too few
// coordinate bytes, the vertices are left untouched.
void prmSetQuad(PrimPoint* vertices, std::span<const std::uint8_t> coords, std::int32_t x, std::int32_t y,
                std::uint8_t command) {
  std::int32_t px[4], py[4];
  if (command & PRM_FOURPOINT) {
    if (coords.size() < 16) return;
    for (int i = 0; i < 4; i++) {
      px[i] = rdi16(&coords[4 * i]);
      py[i] = rdi16(&coords[4 * i + 2]);
    }
  } else {
    if (coords.size() < 8) return;
    const std::int32_t x0 = rdi16(&coords[0]), y0 = rdi16(&coords[2]), x1 = rdi16(&coords[4]),
                       y1 = rdi16(&coords[6]);
    px[0] = x0, py[0] = y0;
    px[1] = x1, py[1] = y0;
    px[2] = x1, py[2] = y1;
    px[3] = x0, py[3] = y1;
  }
  for (int i = 0; i < 4; i++) vertices[i] = PrimPoint{fixed(px[i] + x), fixed(py[i] + y), PRM_Z};
}

// Makes one SubPrim for each kind 12 command, in list order, after freeing the earlier set. It
// returns their number, or 0 when the list is invalid, has none, or memory runs out.
int prmBuildSubPrims(PrmInstance* prm) {
  if (!prm) return 0;
  prmFreeSubPrims(prm);
  const std::span<const std::uint8_t> list = prmPackageEntry(prm->rec.item);
  std::uint32_t count = 0;
  if (!prmCheckList(list, &count) || count == 0) return 0;
  void* block = GMEM_alloc(0, count * sizeof(SubPrim));
  if (block == GMEM_FAILED) {
    errorf("prmBuildSubPrims - no memory for %u sub-prims of item %u\n", count, prm->rec.item);
    return 0;
  }
  auto* subs = static_cast<SubPrim*>(block);
  std::memset(subs, 0, count * sizeof(SubPrim));
  std::uint32_t n = 0;
  for (std::size_t pos = PRM_LEADBYTES; pos < list.size() && n < count;) {
    const std::span<const std::uint8_t> cmd = list.subspan(pos);
    const std::size_t len = prmCommandLength(cmd);
    const std::uint8_t c = cmd[0];
    if (len == 0 || c == PRM_END) break;
    // Shapes are not drawn here, but their colours are still loaded, so the registers change as
    // they do when the list is drawn.
    if (!(c & PRM_TEXT) && shapekind(c & 0x1F)) readcolours(cmd);
    if (!(c & PRM_TEXT) && (c & 0x1F) == 12) {
      SubPrim& s = subs[n];
      // A sub-prim comes from the second package: its one-byte item number is shifted into id
      // form, so 3 becomes 24 plus the PRM_SECOND bit.
      s.item = static_cast<std::uint16_t>(PRM_SECOND | (cmd[1] << 3));
      s.reference = cmd[2];
      s.x = rdi16(&cmd[3]);
      s.y = rdi16(&cmd[5]);
      s.depth = prm->rec.depth;
      if (prmPackageEntry(s.item).empty()) {
        errorf("prmBuildSubPrims - item %u: sub-prim %u names item %u past the second package\n", prm->rec.item, n,
               static_cast<unsigned>(cmd[1]));
        // A missing item still takes up its place in the array, invisible, because prmDrawList
        // matches sub-prims to commands by order alone.
        s.flags = 0;
      } else {
        s.flags = PRMF_VISIBLE;
        s.markers = prmMakeMarkerStates(s.item, &s.markercount);
      }
      n++;
    }
    pos += len;
  }
  prm->subprims = subs;
  prm->subprimcount = count;
  return static_cast<int>(count);
}

// Draws the list of one record, either the prm's own or that of one of its sub-prims, relative to
// the prm's offset and its object's position. Nothing is drawn if the record is not visible or the
// prm has no object.
void prmDrawList(PrmInstance* prm, PrmRecord* record, std::int32_t x, std::int32_t y, OrderingTable* table) {
  if (!prm || !record || !prm->object || !(record->flags & PRMF_VISIBLE)) return;
  const std::span<const std::uint8_t> list = prmPackageEntry(record->item);
  if (list.size() < PRM_LEADBYTES) return;
  const std::int32_t bx = prm->offsetx + x + prm->object->x, by = prm->offsety + y + prm->object->y;
  // Only the prm's own list draws sub-prims: a sub-prim's list drawing the
  // prm's sub-prims again would never end.
  const bool own = record == &prm->rec;
  std::uint32_t drawn = 0;
  for (std::size_t pos = PRM_LEADBYTES; pos < list.size();) {
    const std::span<const std::uint8_t> cmd = list.subspan(pos);
    const std::size_t len = prmCommandLength(cmd);
    const std::uint8_t c = cmd[0];
    if (len == 0 || c == PRM_END) return;
    if (c & PRM_TEXT) {
      prmDrawText(prm, cmd.first(len));
    } else {
      switch (c & 0x1F) {
        case 12:
          if (own && drawn < prm->subprimcount) {
            // The index advances with each kind 12 command, in the order prmBuildSubPrims used.
            // The sub-prim's list is drawn at once and shares the colour registers, so its colours
            // can carry over into the commands that follow.
            SubPrim* s = &prm->subprims[drawn++];
            prmDrawList(prm, s, s->x, s->y, table);
          }
          break;
        case 13: case 14: case 27: case 28: case 30: case 31: break;
        case 15: placepicture(prm, cmd, bx, by); break;
        default: drawshape(cmd, bx, by, record->depth, table); break;
      }
    }
    pos += len;
  }
}
