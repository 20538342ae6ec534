/*
 * Checks sprite banks loaded from an archive and plays the frame lists inside them, word by word,
 * on display objects. SPRB_check proves the offsets and derives list lengths, and the players
 * later index by those results. The play calls choose a bank and a list, then SPRB_advance spends
 * ticks on the list's words, setting the object's pose, position and facing. The archive handle,
 * the loaded banks, the view override and the last event byte are shared by all players.
 * SPRB_closebanks ends the life of banks obtained from SPRB_loadbank, so a player must not be
 * advanced on one afterwards.
 */
#include "render/2d/spritebank.h"

#include <algorithm>
#include <memory>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/random.h"
#include "core/seams/matchscene_seam.h"
#include "render/3d/playermodel.h"
#include "render/objects.h"
#include "render/views.h"

// Low byte of the last 0x84 word played by any object; a later event overwrites an earlier one.
std::uint8_t spriteevent = 0;

namespace {

// Held through unique_ptr so that the address of bank, which SPRB_loadbank hands out, stays the
// same when the vector grows.
struct LoadedBank {
  std::uint32_t entry;
  SpriteBank bank;
};

std::uint16_t archive = PACK_NONE;
std::vector<std::unique_ptr<LoadedBank>> banks;
// Not owned; while null, SPRB_advance falls back to currentview.
View* playerview = nullptr;

// Compares by subtraction, so a huge offset plus length cannot wrap round and pass. Zero bytes at
// exactly the end fit.
bool fits(std::size_t size, std::uint64_t at, std::uint64_t bytes) { return at <= size && bytes <= size - at; }

// The cast relies on SpritePlayer being the first member of SpriteInstance.
SpritePlayer* playerof(DisplayObject* o) { return o && o->instance ? static_cast<SpritePlayer*>(o->instance) : nullptr; }
std::uint8_t& animbyte(DisplayObject* o) { return o->classwords[0]; }

// Skips the two bytes that open a list, the starting duration and the sync byte; pos counts 16-bit
// words after them.
std::uint16_t listword(const SpriteBank* b, std::int32_t list, std::uint32_t pos) {
  return SPRB_u16(b->bytes, b->rowstart[static_cast<std::size_t>(list)] + 2 + 2 * pos);
}

// A negative list makes SPRB_advance return at once, and timer 1 ends its loop. The clear mask 2
// drops the playing bit set by takelist; 3 drops bit 0 as well.
void stopplayer(DisplayObject* o, SpritePlayer* p, std::uint8_t clear) {
  p->list = -1;
  p->elapsed = 0;
  p->timer = 1;
  animbyte(o) = static_cast<std::uint8_t>(animbyte(o) & ~clear);
}

// The duration of the pose words from the start of a list until a jump, a
// 0x84 or a 0xBF word, each pose counting the duration in force.
std::uint32_t total(const SpriteBank* b, std::int32_t list, std::uint32_t duration) {
  // With duration 4, the words pose, pose, 0xC002, pose, jump give 4 + 4 + 2 = 10. The word after
  // 0x91 is an operand and is stepped over, or it could be counted as a pose.
  std::uint32_t sum = 0;
  const std::uint32_t words = b->rowwords[static_cast<std::size_t>(list)];
  for (std::uint32_t pos = 0; pos < words; pos++) {
    const std::uint16_t w = listword(b, list, pos);
    if (w < 0x4000) sum += duration;
    else if (w >= 0xC000) duration = w & 0x3FFF;
    else if ((w >> 8) == 0x81 || (w >> 8) == 0x84 || (w >> 8) == 0xBF) break;
    else if ((w >> 8) == 0x91) pos++;
  }
  return sum;
}

// Positions wrap like the game's 32-bit words.
void addto(std::int32_t& v, std::int64_t d) {
  v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

void movealong(DisplayObject* o, std::int8_t n, std::int32_t angle) {
  addto(o->x, static_cast<std::int64_t>(n) * FIXED_cos(angle) * 16);
  addto(o->y, static_cast<std::int64_t>(n) * FIXED_sin(angle) * 16);
}

}  // namespace

// Little-endian read that gives 0 outside the bytes, so a caller that must tell a missing word
// from a zero one has to check the range itself.
std::uint16_t SPRB_u16(std::span<const std::uint8_t> b, std::uint32_t at) {
  return fits(b.size(), at, 2) ? static_cast<std::uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
std::uint32_t SPRB_u32(std::span<const std::uint8_t> b, std::uint32_t at) {
  return fits(b.size(), at, 4) ? (b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24)
                               : 0;
}

// Fills a local bank and moves it to out only when everything has passed, so a refused bank leaves
// out untouched. The result keeps a span on the caller's bytes, which must outlive it.
bool SPRB_check(std::span<std::uint8_t> bytes, SpriteBank* out, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const std::size_t size = bytes.size();
  if (size < SPRB_HEADERBYTES) return fail("header: " + std::to_string(size) + " bytes");
  SpriteBank b;
  b.bytes = bytes;
  b.kind = SPRB_u32(bytes, 0);
  b.largest = SPRB_u32(bytes, 8);
  if (b.largest > SPRB_MAXPIXELS) return fail("largest frame " + std::to_string(b.largest));
  const char* names[5] = {"row directory", "table at 16", "direction table", "frame table", "relocation range"};
  std::uint32_t t[5];
  // Lists and the direction table carry no length. Each known start is gathered here, and the next
  // higher start is later taken as the end of a block.
  std::vector<std::uint32_t> starts;
  for (int i = 0; i < 5; i++) {
    t[i] = SPRB_u32(bytes, 12 + 4 * i);
    if (!fits(size, t[i], 4)) return fail(std::string(names[i]) + " offset " + std::to_string(t[i]));
    starts.push_back(t[i]);
  }
  b.rowdir = t[0];
  b.directions = t[2];
  b.frames = t[3];
  b.reloc = t[4];
  const std::uint32_t word32 = SPRB_u32(bytes, 32);
  if (b.kind == SPRB_RPST || b.kind == SPRB_TOMT) {
    if (!fits(size, word32, b.kind == SPRB_TOMT ? 4 : 0)) return fail("offset at 32: " + std::to_string(word32));
    starts.push_back(word32);
  }
  b.dataarea = word32;
  b.rowcount = SPRB_u32(bytes, b.rowdir);
  // The 64-bit product keeps a huge row count from wrapping to a small size. Each row record is 8
  // bytes: the info word, then the list offset.
  if (!fits(size, b.rowdir + 4ull, 8ull * b.rowcount)) return fail("row count " + std::to_string(b.rowcount));
  for (std::uint32_t r = 0; r < b.rowcount; r++) {
    const std::uint32_t at = SPRB_u32(bytes, b.rowdir + 8 + 8 * r);
    if (!fits(size, at, 2)) return fail("row " + std::to_string(r) + " frame list offset " + std::to_string(at));
    b.rowinfo.push_back(SPRB_u32(bytes, b.rowdir + 4 + 8 * r));
    b.rowstart.push_back(at);
    starts.push_back(at);
  }
  b.framecount = SPRB_u32(bytes, b.frames);
  const std::uint32_t record = b.kind == SPRB_RPST ? SPRB_FRAMEBYTES : 4;
  if (!fits(size, b.frames + 4ull, 1ull * record * b.framecount)) return fail("frame count " + std::to_string(b.framecount));
  if (!fits(size, b.reloc, 8)) return fail("relocation range");
  b.firstframe = SPRB_u16(bytes, b.reloc + 4);
  b.relocount = SPRB_u16(bytes, b.reloc + 6);
  if (static_cast<std::uint32_t>(b.firstframe) + b.relocount > b.framecount)
    return fail("relocation range " + std::to_string(b.firstframe) + "+" + std::to_string(b.relocount));
  if (b.kind == SPRB_RPST) {
    // Only frames in this range are checked, which is why SPRB_frame refuses those outside it.
    for (std::uint32_t f = b.firstframe; f < static_cast<std::uint32_t>(b.firstframe) + b.relocount; f++) {
      const std::uint32_t r = b.frames + 4 + SPRB_FRAMEBYTES * f;
      const std::uint8_t unit = bytes[r + 4], height = bytes[r + 5], flags = bytes[r + 6];
      // A unit of 16 is 64 pixels wide with flag 0x40 and 32 without.
      const std::uint32_t width = (flags & 0x40) ? unit * 4u : unit * 2u;
      const std::uint32_t pixels = width * height;
      const std::string name = "frame " + std::to_string(f);
      if (pixels == 0 || pixels > b.largest) return fail(name + ": " + std::to_string(pixels) + " pixels");
      const std::uint64_t data = static_cast<std::uint64_t>(b.dataarea) + SPRB_u32(bytes, r + 8);
      // Flag 0x40 packs two pixels to a byte, so 64 by 32 needs 1024 bytes. With bit 0 set only
      // the first byte is proved present, and a reader must stay within databytes.
      const std::uint64_t need = (flags & 1) ? 1 : ((flags & 0x40) ? (pixels + 1) / 2 : pixels);
      if (!fits(size, data, need)) return fail(name + ": data offset " + std::to_string(data));
    }
  } else {
    for (std::uint32_t f = b.firstframe; f < static_cast<std::uint32_t>(b.firstframe) + b.relocount; f++) {
      const std::uint64_t at = static_cast<std::uint64_t>(b.reloc) + SPRB_u32(bytes, b.frames + 4 + 4 * f);
      if (at >= size) return fail("frame " + std::to_string(f) + ": offset " + std::to_string(at));
    }
  }
  // The end of the bytes closes the last block.
  starts.push_back(static_cast<std::uint32_t>(size));
  std::sort(starts.begin(), starts.end());
  auto extent = [&](std::uint32_t at) {
    // upper_bound passes over equal starts, so rows sharing one list get the same length. With
    // starts 100, 100 and 120, both rows have (20 - 2) / 2 = 9 words.
    const auto next = std::upper_bound(starts.begin(), starts.end(), at);
    return (next == starts.end() ? static_cast<std::uint32_t>(size) : *next) - at;
  };
  for (std::uint32_t r = 0; r < b.rowcount; r++) b.rowwords.push_back((extent(b.rowstart[r]) - 2) / 2);
  b.directionwords = extent(b.directions) / 2;
  if (out) *out = std::move(b);
  return true;
}

// Opens the archive on first use and returns null when the archive, the entry or the check fails.
// The returned pointer holds until SPRB_closebanks.
const SpriteBank* SPRB_loadbank(std::uint32_t entry) {
  if (archive == PACK_NONE) {
    archive = PACK_open(SPRB_ARCHIVE, SPRB_ARCHIVEINDEX);
    if (archive == PACK_NONE) {
      errorf("SPRB_loadbank - cannot open '%s'\n", SPRB_ARCHIVE);
      return nullptr;
    }
  }
  auto* data = static_cast<std::uint8_t*>(PACK_getentry(archive, entry));
  if (!data) return nullptr;
  // Both entry and address must match: an entry now at another address needs its own record, since
  // the old span points elsewhere.
  for (const auto& l : banks)
    if (l->entry == entry && l->bank.bytes.data() == data) return &l->bank;
  auto l = std::make_unique<LoadedBank>();
  l->entry = entry;
  std::string why;
  if (!SPRB_check(std::span<std::uint8_t>(data, PACK_entrysize(archive, entry)), &l->bank, &why)) {
    errorf("SPRB_loadbank - sprite bank entry %u refused: %s\n", entry, why.c_str());
    PACK_freeentry(archive, entry);
    return nullptr;
  }
  // Written into the bank's own bytes; SPRB_check does not read byte 4, so the mark cannot alter a
  // later check.
  data[4] = static_cast<std::uint8_t>(data[4] | 1);
  banks.push_back(std::move(l));
  return &banks.back()->bank;
}

void SPRB_closebanks() {
  banks.clear();
  if (archive != PACK_NONE) PACK_close(archive);
  archive = PACK_NONE;
  playerview = nullptr;
  spriteevent = 0;
}

// Answers a zeroed frame with valid false for a null bank, another kind or a frame outside the
// checked range.
SpriteFrame SPRB_frame(const SpriteBank* b, std::uint32_t n) {
  SpriteFrame f{};
  if (!b || b->kind != SPRB_RPST || n < b->firstframe || n >= static_cast<std::uint32_t>(b->firstframe) + b->relocount)
    return f;
  const std::uint32_t r = b->frames + 4 + SPRB_FRAMEBYTES * n;
  const std::uint8_t unit = b->bytes[r + 4];
  f.anchorx = SPRB_u16(b->bytes, r);
  f.anchory = SPRB_u16(b->bytes, r + 2);
  f.height = b->bytes[r + 5];
  f.flags = b->bytes[r + 6];
  f.width = static_cast<std::uint16_t>((f.flags & 0x40) ? unit * 4 : unit * 2);
  f.data = b->dataarea + SPRB_u32(b->bytes, r + 8);
  // Runs to the end of the bank, not of this frame. The subtraction cannot go below zero because
  // SPRB_check has placed data inside the bytes.
  f.databytes = static_cast<std::uint32_t>(b->bytes.size() - f.data);
  f.valid = true;
  return f;
}

std::uint16_t SPRB_direction(const SpriteBank* b, std::uint32_t pose, std::uint32_t direction) {
  if (!b) return 0;
  // Eight words per pose, with the direction wrapping: pose 3, direction 10 gives 3 * 8 + 2 = 26.
  // Past the table the answer is frame word 0, the same as a stored 0.
  const std::uint64_t i = static_cast<std::uint64_t>(pose) * 8 + (direction & 7);
  if (i >= b->directionwords) return 0;
  return SPRB_u16(b->bytes, static_cast<std::uint32_t>(b->directions + 2 * i));
}

void SPRB_setview(View* view) { playerview = view; }
View* SPRB_view() { return playerview; }

namespace {

// Takes a new list from its start.
void takelist(DisplayObject* o, SpritePlayer* p, std::int32_t list, std::uint16_t row) {
  p->list = list;
  p->position = 0;
  // A timer of 0 is already due, so the next advance reads the first word.
  p->timer = 0;
  p->elapsed = 0;
  p->duration = p->bank->bytes[p->bank->rowstart[static_cast<std::size_t>(list)]];
  p->row = row;
  animbyte(o) = static_cast<std::uint8_t>(animbyte(o) | 2);
}

void installbank(SpritePlayer* p, const SpriteBank* bank) {
  p->bank = bank;
  p->position = 0;
  p->elapsed = 0;
  // The old list number indexes the old bank's rows; dropping it makes the next play start from
  // the beginning.
  p->list = -1;
}

void playon(DisplayObject* o, SpritePlayer* p, std::uint16_t row) {
  const SpriteBank* b = p->bank;
  const std::uint32_t index = row & 0xFF;
  if (!b || index >= b->rowcount) {
    errorf("SPRB_play - row %u is not in the bank\n", row);
    return;
  }
  const auto list = static_cast<std::int32_t>(index);
  // Lists with the same nonzero sync byte can replace each other in mid-play, keeping their
  // relative place; otherwise the new list starts afresh.
  const std::uint8_t sync = b->bytes[b->rowstart[index] + 1];
  if (p->list < 0 || b->bytes[b->rowstart[static_cast<std::size_t>(p->list)] + 1] != sync || sync == 0) {
    takelist(o, p, list, row);
    return;
  }
  // Same list data, perhaps under another row number: it plays on undisturbed.
  if (b->rowstart[index] == b->rowstart[static_cast<std::size_t>(p->list)]) return;
  const std::uint32_t told = total(b, p->list, p->duration);
  const std::uint32_t tnew = total(b, list, b->bytes[b->rowstart[index]]);
  // Keeps the fraction played: 6 ticks into a list of 12 becomes 10 in one of 20. An old list
  // without duration gives 0.
  const std::uint32_t scaled = told ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(p->elapsed) * tnew / told) : 0;
  p->list = list;
  // Enters at word 1, where takelist enters at word 0.
  p->position = 1;
  p->timer = 0;
  p->duration = b->bytes[b->rowstart[index]];
  p->row = row;
  p->elapsed = static_cast<std::uint16_t>(scaled);
  if (scaled != 0) {
    // SPRB_advance adds the ticks to elapsed itself, so it must start from 0. The words passed on
    // the way take effect, movement and events included.
    p->elapsed = 0;
    SPRB_advance(o, static_cast<std::int32_t>(scaled));
  }
}

}  // namespace

void SPRB_play(DisplayObject* o, std::uint16_t row) {
  SpritePlayer* p = playerof(o);
  if (!p) return;
  // High bytes 0 to 2 name a resident bank; a higher one plays the low byte's row from the bank
  // already installed.
  const int bank = row >> 8;
  if (bank <= 2) {
    const SpriteBank* resident = GFX_layerfor(row);
    if (!resident) {
      errorf("SPRB_play - no resident bank for row %u\n", row);
      return;
    }
    // Reinstalling the same bank would drop the current list and with it the synchronised change.
    if (resident != p->bank) installbank(p, resident);
  }
  playon(o, p, row);
}

void SPRB_playbank(DisplayObject* o, const SpriteBank* bank, std::uint16_t row, std::int16_t delay) {
  SpritePlayer* p = playerof(o);
  if (!p || !bank) return;
  installbank(p, bank);
  playon(o, p, row);
  // Set after playon, which zeroes the timer. A delay of 5 leaves 4 after the advance below, so
  // the first word waits 4 more ticks; 1 or less plays it now. If the row was refused, list is -1
  // and the advance does nothing.
  p->timer = delay;
  SPRB_advance(o, 1);
}

void SPRB_advance(DisplayObject* o, std::int32_t ticks) {
  SpritePlayer* p = playerof(o);
  if (!p || p->list < 0 || !p->bank) return;
  const SpriteBank* b = p->bank;
  if (static_cast<std::uint32_t>(p->list) >= b->rowcount) {
    stopplayer(o, p, 2);
    return;
  }
  p->timer = static_cast<std::int16_t>(p->timer - ticks);
  p->elapsed = static_cast<std::uint16_t>(p->elapsed + ticks);
  const View* view = playerview ? playerview : currentview;
  const std::int32_t yaw = view ? view->angles[2] : 0;
  const bool reversed = view && VIEW_isreversed(view);
  int idle = 0;
  // Reads words until a pose lifts the timer above 0 or the list stops. Overshoot carries over: at
  // -10 with duration 4, three poses pass (-6, -2, 2) and the last has 2 ticks left.
  while (p->timer < 1 && p->list >= 0) {
    const std::uint32_t words = b->rowwords[static_cast<std::size_t>(p->list)];
    // The idle count stops a list that loops without gaining time, such as a jump back to itself;
    // a pose with a nonzero duration resets it.
    if (p->position >= words || ++idle > SPRB_MAXWORDS) {
      errorf("SPRB_advance - row %u stopped: %s\n", p->row, p->position >= words ? "word past its list" : "no time gained");
      stopplayer(o, p, 2);
      return;
    }
    const std::uint16_t w = listword(b, p->list, p->position);
    const auto n = static_cast<std::int8_t>(w & 0xFF);
    if (w < 0x4000) {
      o->value = w;
      p->timer = static_cast<std::int16_t>(p->timer + p->duration);
      if (p->duration) idle = 0;
      p->position++;
      continue;
    }
    // The low 14 bits become the duration of the poses that follow; the pose already showing keeps
    // its time.
    if (w >= 0xC000) {
      p->duration = w & 0x3FFF;
      p->position++;
      continue;
    }
    switch (w >> 8) {
      case 0x81:
        if ((w & 0xFF) >= words) {
          errorf("SPRB_advance - row %u jumps past its list\n", p->row);
          stopplayer(o, p, 2);
          return;
        }
        p->position = w & 0xFF;
        // elapsed counts from the last jump, matching total, which also ends at a jump.
        p->elapsed = 0;
        continue;
      case 0x82: o->flags |= 1u << (18 + (w & 3)); break;
      case 0x84: spriteevent = static_cast<std::uint8_t>(w & 0xFF); break;
      // A full turn is 4096, so a reversed view adds half a turn, 0x800. Subtracting yaw makes the
      // step relative to the view.
      case 0x85: movealong(o, n, (reversed ? 0x800 : 0) - yaw); break;
      case 0x86: {
        const std::int32_t d = (w & 7) + (reversed ? 4 : 0);
        // Directions are 512 apart and 256 points at the middle of one. At yaw 0, direction 3
        // gives 1792; a reversed view makes it 7, giving 3840.
        p->facing = static_cast<std::uint16_t>(yaw + 512 * d + 256);
        break;
      }
      // Sideways step, a quarter turn from 0x85; 0xC00 plus the reversed half turn wraps to 0x400.
      case 0x87: movealong(o, n, (reversed ? 0x400 : 0xC00) - yaw); break;
      // Moves along the scene axis by the signed byte as it stands, without the view or the factor
      // 16.
      case 0x88: addto(o->x, n); break;
      case 0x89: addto(o->y, n); break;
      // Takes two words: three signed bytes give a point, which is passed through the owner's
      // player matrix and becomes the object's position. Without an owner of class 7 both words
      // are skipped and the object stays put.
      case 0x91: {
        if (static_cast<std::uint32_t>(p->position) + 1 >= words) {
          errorf("SPRB_advance - row %u place word without its offset\n", p->row);
          stopplayer(o, p, 2);
          return;
        }
        const std::uint16_t ab = listword(b, p->list, p->position + 1u);
        auto* owner = static_cast<DisplayObject*>(o->owner);
        if (owner && owner->classid == 7) {
          std::int32_t point[3] = {n * 4096, static_cast<std::int8_t>(ab >> 8) * 4096,
                                   static_cast<std::int8_t>(ab & 0xFF) * 4096};
          MDL_setplayermatrix(owner, point);
          o->x = point[0];
          o->y = point[1];
          o->z = point[2];
        }
        p->position = static_cast<std::uint16_t>(p->position + 2);
        continue;
      }
      // Clears bit 0 of the animation byte too, which 0xBF leaves alone.
      case 0xBE: stopplayer(o, p, 3); return;
      case 0xBF: stopplayer(o, p, 2); return;
      default: break;  // 0x92 and words outside the table: nothing
    }
    p->position++;
  }
}

void SPRB_advancelayer(DisplayLayer* layer, std::int32_t ticks) {
  if (!layer) return;
  for (DisplayObject* o = layer->newest; o;) {
    DisplayObject* prev = o->prev;
    // playerof's cast holds only for objects whose instance begins with a SpritePlayer, so other
    // classes are passed over.
    if (o->classid == 6 || o->classid == 11) SPRB_advance(o, ticks);
    o = prev;
  }
}

// Installs the row's bank without starting a list; after a change of bank the object plays nothing
// until a play call.
int SPRB_selectrow(DisplayObject* o, std::uint16_t row) {
  SpritePlayer* p = playerof(o);
  if (!p || (row >> 8) > 2) return 0;
  const SpriteBank* resident = GFX_layerfor(row);
  if (!resident) return 0;
  if (resident != p->bank) installbank(p, resident);
  return 1;
}

int SPRB_playloaded(DisplayObject*, std::uint16_t, std::int16_t) { return 3; }

// Info word 0x0002000A means set 2, row 10. At most room rows are written and counted; with a null
// out the full count is returned.
int SPRB_rowsofset(std::uint8_t set, std::uint16_t* out, int room) {
  const SpriteBank* b = GFX_layerfor(0);
  if (!b) return 0;
  int n = 0;
  for (std::uint32_t r = 0; r < b->rowcount; r++)
    if (((b->rowinfo[r] >> 16) & 0xFF) == set) {
      if (out && n < room) out[n] = static_cast<std::uint16_t>(b->rowinfo[r] & 0xFFFF);
      n++;
    }
  return n < room || !out ? n : room;
}

// Answers 2 after asking SPRB_play for a row and 3 when there is none to ask for.
int SPRB_playrandom(DisplayObject* o, std::uint8_t set, std::int16_t) {
  std::uint16_t rows[256];
  const int n = SPRB_rowsofset(set, rows, 256);
  if (n == 0) return 3;
  const std::uint16_t row = rows[SYS_randrange(static_cast<std::uint32_t>(n))];
  // A row of 256 or more would select another bank than the one whose rows were listed.
  if (row >= 256) return 3;
  SPRB_play(o, row);
  return 2;
}
