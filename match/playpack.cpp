/*
 * Turns a user's choice record into a play script and a thumbnail art record by following indices
 * through one held catalogue. The bytes come in through PCALL_setcatalogue as a private copy or
 * through PCALL_fieldinit from a pack entry, and validate walks the tables before the catalogue
 * counts as held in the shared state st. Packing calls checkrecord once and pick per slot, and
 * writes to the caller only after the last slot has succeeded. The accessors at the end read the
 * same catalogue and give -1, false, 0 or empty once letgo has dropped it. When both fill one art
 * record, PCALL_packslots must follow PCALL_packplayinfo, which rewrites all of it.
 */
#include "match/playpack.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "match/blockbytes.h"
#include "match/createpanel.h"
#include "core/files/pack.h"
#include "core/seams/simplay_seam.h"
#include "frontend/profile.h"
#include "match/playbook.h"
#include "sim/ai.h"
#include "sim/vocab.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

using blockbytes::fits;
using blockbytes::le16;
using blockbytes::le32;

constexpr std::uint16_t kPassRoute = 0xFFFE;
constexpr int kSlots = 11;
// The index is the place among script bytes 4 to 8, the value the art entry it feeds: byte 4 feeds
// entry 1, byte 7 feeds entry 0. It must stay a permutation of 0 to 4, since PCALL_packslots
// searches it without a bound.
constexpr int kOrder[PCALL_MAXRECEIVERS] = {1, 2, 3, 0, 4};

// A view, not an owner: bytes points into State::own or into the pack's entry, and the rest are
// offsets and counts read from it. Empty bytes mean that no catalogue is held, so the struct is
// always replaced as a whole.
struct Catalogue {
  Bytes bytes;
  std::uint32_t blocks = 0, rows = 0, lists = 0, formations = 0, texts = 0;
  int blockcount = 0, rowcount = 0, listcount = 0;
};

struct State {
  Catalogue cat;
  std::vector<std::uint8_t> own;  // a caller's catalogue, copied
  std::uint16_t pack = PACK_NONE;
  // True only while cat views the pack's entry. It tells letgo that there is an entry to free, so
  // it stays false for an own copy and for a refused entry.
  bool fromPack = false;
  std::array<std::uint8_t, PCALL_PANELBYTES> panel{};
  bool panelheld = false;
  std::string fault;
};
State st;

// Indexed by team, offensive flag, play and byte. PCALL_customscript and PCALL_customart hand out
// pointers into these arrays, and PCALL_fieldexit zeroes what they point at.
std::uint8_t scripts[2][2][PCALL_CUSTOMPLAYS][PCALL_SCRIPTBYTES];
std::uint8_t arts[2][2][PCALL_CUSTOMPLAYS][PCALL_ARTBYTES];

bool inbuffers(int team, int offensive, int play) {
  return team >= 0 && team < 2 && (offensive == 0 || offensive == 1) && play >= 0 && play < PCALL_CUSTOMPLAYS;
}

// A table of u16 count, u16, count u32 offsets.
bool offsettable(Bytes b, std::uint32_t at, int* count) {
  // The count may be read only once the four header bytes fit. The sums below are in 64 bits so
  // that an offset near the top of 32 bits cannot wrap.
  if (!fits(b, at, 4)) return false;
  *count = le16(b, at);
  return fits(b, std::uint64_t{at} + 4, std::uint64_t{4} * *count);
}

// Makes no bounds check: i must already be below the count from offsettable. Item 2 of a table at
// 100 is read at 112.
std::uint32_t item(Bytes b, std::uint32_t table, int i) { return le32(b, table + 4 + 4 * static_cast<std::size_t>(i)); }

// One slot's commands, whole: ids below 70, argument bytes inside, the last
// command (and only it) marked.
bool slotscript(Bytes b) {
  std::size_t p = 0;
  for (int n = 0; p < b.size(); n++) {
    // A slot has at most eight commands here; a ninth refuses the block.
    if (n >= 8) return false;
    const int id = b[p] & 0x7F;
    // Must come before the id is used as an index into AI_argcounts.
    if (id >= CMD_COUNT) return false;
    const bool last = b[p] & 0x80;
    p += 1 + AI_argcounts[id];
    if (p > b.size()) return false;
    // Bytes behind the marked command would be read as the next slot's commands once the blocks
    // are joined, so it has to end exactly at the block's end.
    if (last) return p == b.size();
  }
  // Reached by an empty block, or when the bytes run out with no marked command.
  return false;
}

// Returns an empty string for a sound catalogue, otherwise the name of the first part that fails,
// and fills out only on success. The three counts are read before any item is walked, because rows
// are checked against the block count and lists against the row count. Later lookups lean on this
// and do not test the item offsets again.
std::string validate(Bytes b, Catalogue* out) {
  Catalogue c;
  c.bytes = b;
  if (!fits(b, 0, 28)) return "catalogue header";
  c.blocks = le32(b, 8);
  c.rows = le32(b, 12);
  c.lists = le32(b, 16);
  c.formations = le32(b, 20);
  c.texts = le32(b, 24);
  if (!offsettable(b, c.blocks, &c.blockcount)) return "command block table";
  if (!offsettable(b, c.rows, &c.rowcount)) return "variant row table";
  if (!offsettable(b, c.lists, &c.listcount)) return "position list table";
  if (!fits(b, c.formations, 12)) return "formation table";
  if (!fits(b, c.texts, 4)) return "text table";
  const std::uint32_t textcount = le32(b, c.texts);
  if (!fits(b, std::uint64_t{c.texts} + 4, std::uint64_t{4} * textcount)) return "text table count";
  for (std::uint32_t i = 0; i < textcount; i++) {
    const std::uint32_t t = le32(b, c.texts + 4 + 4 * static_cast<std::size_t>(i));
    // The zero byte must be found before the catalogue ends, because PCALL_cataloguetext scans for
    // it without a limit.
    if (t >= b.size() || !std::memchr(b.data() + t, 0, b.size() - t)) return "text " + std::to_string(i);
  }
  for (int i = 0; i < c.blockcount; i++) {
    const std::uint32_t at = item(b, c.blocks, i);
    // The header test comes first, so that the byte count is read only when it lies inside.
    if (!fits(b, at, 4) || !fits(b, std::uint64_t{at} + 4, le16(b, at))) return "command block " + std::to_string(i);
    if (!slotscript(b.subspan(at + 4, le16(b, at)))) return "commands of block " + std::to_string(i);
  }
  for (int i = 0; i < c.rowcount; i++) {
    const std::uint32_t at = item(b, c.rows, i);
    if (!fits(b, at, 4) || !fits(b, std::uint64_t{at} + 4, 2 * std::uint64_t{b[at]})) return "variant row " + std::to_string(i);
    for (int k = 0; k < b[at]; k++)
      if (le16(b, at + 4 + 2 * static_cast<std::size_t>(k)) >= c.blockcount) return "variant row " + std::to_string(i);
  }
  for (int i = 0; i < c.listcount; i++) {
    const std::uint32_t at = item(b, c.lists, i);
    if (!fits(b, at, 2) || !fits(b, std::uint64_t{at} + 2, 4 * std::uint64_t{b[at]})) return "position list " + std::to_string(i);
    // Only the row half of each pair is checked. The partner may be the pass-route mark instead of
    // a row, so pick tests it when it follows it.
    for (int k = 0; k < b[at]; k++)
      if (le16(b, at + 2 + 4 * static_cast<std::size_t>(k)) >= c.rowcount) return "position list " + std::to_string(i);
  }
  if (out) *out = c;
  return {};
}

// Gives false, which the int functions pass on as 0. The reason stays until the next refusal or a
// successful pack.
bool refuse(const std::string& why) {
  st.fault = why;
  errorf("PCALL - CREATED PLAY REFUSED: %s\n", why.c_str());
  return false;
}

// A slot's command block (the choice's category and variant, or for slot 0
// with a hand-off the quarterback's block through the carrier's slot).
struct Pick {
  Bytes block;  // u16 count, art code, name text, commands
  bool bycarrier = false;
  // Second half of the category pair that was read. With bycarrier set it is the row just
  // followed, so it can mean a pass route only without it.
  std::uint16_t partner = 0;
};

// Goes from formation row to position code, list, category, variant row and block. For slot 0 with
// carrier 3 it reads slot 3's position code, its category at byte 18 and its variant at byte 29,
// but then follows the partner row instead of slot 3's own.
bool pick(Bytes rec, int slot, Pick* out) {
  const Catalogue& c = st.cat;
  const Bytes b = c.bytes;
  const auto carrier = static_cast<std::int8_t>(rec[3]);
  const bool bycarrier = slot == 0 && carrier >= 1 && carrier <= 10;
  const int from = bycarrier ? carrier : slot;
  const std::uint64_t row = c.formations + 12 * std::uint64_t{rec[37]};
  // The formation table has no count, so the limit is that the twelve bytes of the row lie inside
  // the catalogue.
  if (!fits(b, row, 12)) return refuse("formation code " + std::to_string(rec[37]));
  const int code = b[row + static_cast<std::size_t>(from)];
  if (code >= c.listcount) return refuse("position code of slot " + std::to_string(from));
  const std::uint32_t list = item(b, c.lists, code);
  const int category = rec[15 + from];
  if (category >= b[list]) return refuse("category of slot " + std::to_string(from));
  const std::size_t entry = list + 2 + 4 * static_cast<std::size_t>(category);
  const std::uint16_t partner = le16(b, entry + 2);
  const std::uint16_t rowindex = bycarrier ? partner : le16(b, entry);
  // Needed for the partner, which validate leaves unchecked.
  if (rowindex >= c.rowcount) return refuse("hand-off row of slot " + std::to_string(from));
  const std::uint32_t vrow = item(b, c.rows, rowindex);
  const int variant = rec[26 + from];
  if (variant >= b[vrow]) return refuse("variant of slot " + std::to_string(from));
  const std::uint32_t block = item(b, c.blocks, le16(b, vrow + 4 + 2 * static_cast<std::size_t>(variant)));
  // The four header bytes stay in the span: the art code is at 2 and the commands begin at 4.
  out->block = b.subspan(block, 4 + std::size_t{le16(b, block)});
  out->bycarrier = bycarrier;
  out->partner = partner;
  return true;
}

// Must pass before pick, which reads record bytes up to 37 without a size test. As the carrier
// byte is signed, 255 is -1 and 11 to 254 are refused.
bool checkrecord(Bytes rec) {
  if (rec.size() < PCALL_PLAYBYTES) return refuse("short choice record");
  if (st.cat.bytes.empty()) return refuse("no assignment catalogue");
  const auto carrier = static_cast<std::int8_t>(rec[3]);
  if (carrier < -1 || carrier > 10) return refuse("carrier " + std::to_string(carrier));
  return true;
}

void letgo() {
  if (st.fromPack && st.pack != PACK_NONE) PACK_freeentry(st.pack, PCALL_CATALOGUEENTRY);
  st.fromPack = false;
  st.cat = Catalogue{};
  st.own.clear();
}

}  // namespace

std::string PCALL_validatecatalogue(std::span<const std::uint8_t> catalogue) { return validate(catalogue, nullptr); }

// The old catalogue is gone whatever the outcome, so a refusal leaves none held. Validation runs
// on the copy because the view it fills must outlive the caller's span.
int PCALL_setcatalogue(std::span<const std::uint8_t> catalogue) {
  letgo();
  if (catalogue.empty()) return 0;
  st.own.assign(catalogue.begin(), catalogue.end());
  const std::string why = validate(st.own, &st.cat);
  if (!why.empty()) {
    errorf("PCALL - ASSIGNMENT CATALOGUE REFUSED: %s\n", why.c_str());
    letgo();
    return 0;
  }
  return 1;
}

void PCALL_fieldinit(std::uint16_t pack) {
  letgo();
  st.pack = pack;
  void* p = PACK_getentry(pack, PCALL_CATALOGUEENTRY);
  if (p) {
    const Bytes b(static_cast<const std::uint8_t*>(p), PACK_entrysize(pack, PCALL_CATALOGUEENTRY));
    const std::string why = validate(b, &st.cat);
    if (why.empty()) {
      st.fromPack = true;
    } else {
      errorf("PCALL - ASSIGNMENT CATALOGUE REFUSED: %s\n", why.c_str());
      st.cat = Catalogue{};
      // fromPack is still false here, so letgo would never free this entry.
      PACK_freeentry(pack, PCALL_CATALOGUEENTRY);
    }
  }
  if (practicemode == 1) {
    if (st.fromPack) PACK_lock(pack, PCALL_CATALOGUEENTRY);
    st.panel.fill(0);
    st.panelheld = true;
    return;
  }
  // Has to run before letgo: without a held catalogue every pack is refused.
  PROF_loadplays();
  letgo();
  CAM_setfocuscode(2);
}

void PCALL_fieldexit() {
  st.panelheld = false;
  PCALL_resetpanel();
  std::memset(scripts, 0, sizeof scripts);
  std::memset(arts, 0, sizeof arts);
  letgo();
  st.pack = PACK_NONE;
}

std::span<std::uint8_t> PCALL_panel() { return st.panelheld ? std::span<std::uint8_t>(st.panel) : std::span<std::uint8_t>{}; }

// Joins the blocks of slots 0 to 10 behind the head without separators, since the marked last
// command of each block ends its slot. The whole 361-byte array is copied out, so the bytes behind
// the last block become zero.
int PCALL_packplay(std::span<const std::uint8_t> record, std::span<std::uint8_t> buffer, int offensive) {
  if (buffer.size() < PCALL_SCRIPTBYTES) return refuse("short play buffer");
  if (!checkrecord(record)) return 0;
  std::array<std::uint8_t, PCALL_SCRIPTBYTES> out{};
  out[0] = buffer[0];
  out[1] = buffer[1];
  std::uint16_t word = le16(record, 0);
  std::size_t p = PBOOK_SCRIPTHEAD;
  int receivers = 0;
  for (int i = 0; i < kSlots; i++) {
    Pick k;
    if (!pick(record, i, &k)) return 0;
    const Bytes cmds = k.block.subspan(4);
    if (p + cmds.size() > out.size()) return refuse("play longer than 361 bytes");
    std::memcpy(out.data() + p, cmds.data(), cmds.size());
    p += cmds.size();
    // Slot 0 never takes a receiver byte. The others fill bytes 4 to 8 in slot order, with a high
    // nibble as the mark: routes on slots 2 and 5 give F2 and F5 in hex, and the remaining bytes
    // stay 0.
    if (i > 0 && !k.bycarrier && k.partner == kPassRoute) {
      if (receivers == PCALL_MAXRECEIVERS) return refuse("more than five pass routes");
      out[static_cast<std::size_t>(4 + receivers++)] = static_cast<std::uint8_t>(0xF0 + i);
    }
  }
  const auto carrier = static_cast<std::int8_t>(record[3]);
  // The carrier, not the record's own type bits, decides between pass and run: formation 5 becomes
  // 0xA005 without a carrier and 0xC005 with one. A defensive word keeps its bits and only gains
  // bit 15 below.
  if (offensive) {
    word &= 0x1FFF;
    word |= carrier == -1 ? 0xA000 : 0xC000;
    if (carrier != -1) out[4] = 0;
  }
  word |= 0x8000;
  out[2] = static_cast<std::uint8_t>(word);
  out[3] = static_cast<std::uint8_t>(word >> 8);
  std::memcpy(buffer.data(), out.data(), out.size());
  st.fault.clear();
  return 1;
}

// The result is the same storage as PCALL_customscript(0, 1, 0), so the next call replaces it.
// When PCALL_matchformation finds no reference play, the receivers keep the slot order from
// packing.
std::span<std::uint8_t> PCALL_packcurrent(std::span<const std::uint8_t> record, int side) {
  std::span<std::uint8_t> shared(scripts[0][1][0], PCALL_SCRIPTBYTES);
  if (!PCALL_packplay(record, shared, side == 0 ? 1 : 0)) return {};
  if (le16(record, 0) & 0x2000) PCALL_matchformation(record, shared);
  return shared;
}

int PCALL_matchformation(std::span<const std::uint8_t>, std::span<std::uint8_t> packed) {
  if (packed.size() < PBOOK_SCRIPTHEAD) return 0;
  const int formation = le16(packed, 0 + 2) & 0x1FFF;
  const std::uint32_t count = PBOOK_playcount(0);
  std::span<const std::uint8_t> ref, first;
  for (std::uint32_t i = 0; i < count && ref.empty(); i++) {
    const auto p = PBOOK_play(0, static_cast<int>(i));
    if (p.empty() || (le16(p, 2) & 0x6000) != 0x2000) continue;
    if (first.empty()) first = p;
    if ((le16(p, 2) & 0x1FFF) == formation) ref = p;
  }
  if (ref.empty()) ref = first;
  if (ref.empty()) return 0;
  int had[PCALL_MAXRECEIVERS];
  // Saved first, because the loop below overwrites the same bytes. An unused byte becomes -1 so
  // that it cannot match slot 0.
  for (int k = 0; k < PCALL_MAXRECEIVERS; k++) {
    const std::uint8_t v = packed[static_cast<std::size_t>(4 + k)];
    had[k] = (v & 0xF0) ? (v & 0x0F) : -1;
  }
  for (int k = 0; k < PCALL_MAXRECEIVERS; k++) {
    const int slot = ref[static_cast<std::size_t>(4 + k)] & 0x0F;
    bool runs = false;
    for (int h : had) runs = runs || h == slot;
    // The order comes from the reference play, the mark from the created one: with F3 and F1
    // packed and a reference order of 1, 2, 3, the bytes become 31, 02 and 33 in hex.
    packed[static_cast<std::size_t>(4 + k)] = static_cast<std::uint8_t>(slot + (runs ? 0x30 : 0));
  }
  return 1;
}

int PCALL_packplayinfo(std::span<const std::uint8_t> record, std::span<std::uint8_t> art) {
  if (art.size() < PCALL_ARTBYTES) return refuse("short art record");
  if (!checkrecord(record)) return 0;
  std::array<std::uint8_t, PCALL_ARTBYTES> out{};
  for (int i = 0; i < kSlots; i++) {
    Pick k;
    if (!pick(record, i, &k)) return 0;
    out[static_cast<std::size_t>(i)] = k.block[2];
  }
  const auto carrier = static_cast<std::int8_t>(record[3]);
  // The carrier is stored with bit 7 set, so 3 gives 0x83. A hand-off replaces slot 0's art code
  // by 0xFF; a quarterback who keeps the ball retains his.
  if (carrier != -1) {
    out[11] = static_cast<std::uint8_t>(0x80 + carrier);
    if (carrier >= 1) out[0] = 0xFF;
  }
  std::memcpy(art.data(), out.data(), out.size());
  st.fault.clear();
  return 1;
}

void PCALL_packslots(std::span<const std::uint8_t> packed, std::span<std::uint8_t> art) {
  if (packed.size() < PBOOK_SCRIPTHEAD || art.size() < PCALL_ARTBYTES) return;
  art[11] = PCALL_MAXRECEIVERS;
  art[12] = 0x1F;
  for (int v = 0; v < PCALL_MAXRECEIVERS; v++) {
    // Reads kOrder backwards: entry 0 comes from script byte 7, entry 1 from byte 4.
    int k = 0;
    while (kOrder[k] != v) k++;
    const std::uint8_t r = packed[static_cast<std::size_t>(4 + k)];
    // The slot number goes into the top four bits: slot 3 gives 0x3FFF, stored low byte first as
    // FF 3F. A byte without the mark gives 0x7FFF.
    const std::uint16_t code = (r & 0xF0) ? static_cast<std::uint16_t>((r & 0x0F) * 0x1000 + 0xFFF) : 0x7FFF;
    art[static_cast<std::size_t>(13 + 2 * v)] = static_cast<std::uint8_t>(code);
    art[static_cast<std::size_t>(14 + 2 * v)] = static_cast<std::uint8_t>(code >> 8);
  }
  art[0] = 0xFF;
}

std::uint8_t* PCALL_customscript(int team, int offensive, int play) {
  return inbuffers(team, offensive, play) ? scripts[team][offensive][play] : nullptr;
}
std::uint8_t* PCALL_customart(int team, int offensive, int play) {
  return inbuffers(team, offensive, play) ? arts[team][offensive][play] : nullptr;
}

// A byte that names no position list also gives -1, so the result can go straight to
// PCALL_categorycount, which passes -1 on.
int PCALL_positioncode(int formationcode, int slot) {
  const Catalogue& c = st.cat;
  if (c.bytes.empty() || formationcode < 0 || slot < 0 || slot >= kSlots) return -1;
  const std::uint64_t row = c.formations + 12 * std::uint64_t(formationcode);
  if (!fits(c.bytes, row, 12)) return -1;
  const int code = c.bytes[row + static_cast<std::size_t>(slot)];
  return code < c.listcount ? code : -1;
}

int PCALL_categorycount(int positioncode) {
  const Catalogue& c = st.cat;
  if (c.bytes.empty() || positioncode < 0 || positioncode >= c.listcount) return -1;
  return c.bytes[item(c.bytes, c.lists, positioncode)];
}

// Leaves out untouched on false. The row is a valid index; the partner may not be one.
bool PCALL_category(int positioncode, int category, PcallCategory* out) {
  const int n = PCALL_categorycount(positioncode);
  if (n < 0 || category < 0 || category >= n) return false;
  const std::size_t at = item(st.cat.bytes, st.cat.lists, positioncode) + 2 + 4 * static_cast<std::size_t>(category);
  out->row = le16(st.cat.bytes, at);
  out->partner = le16(st.cat.bytes, at + 2);
  return true;
}

int PCALL_rowcount() { return st.cat.bytes.empty() ? 0 : st.cat.rowcount; }

// Needs no test of its own for a held catalogue, since PCALL_rowcount is 0 without one.
int PCALL_variantcount(int row) {
  if (row < 0 || row >= PCALL_rowcount()) return -1;
  return st.cat.bytes[item(st.cat.bytes, st.cat.rows, row)];
}

int PCALL_rowcaption(int row) {
  if (row < 0 || row >= PCALL_rowcount()) return -1;
  return st.cat.bytes[item(st.cat.bytes, st.cat.rows, row) + 1];
}

int PCALL_variantblock(int row, int variant) {
  const int n = PCALL_variantcount(row);
  if (n < 0 || variant < 0 || variant >= n) return -1;
  return le16(st.cat.bytes, item(st.cat.bytes, st.cat.rows, row) + 4 + 2 * static_cast<std::size_t>(variant));
}

int PCALL_blockname(int block) {
  const Catalogue& c = st.cat;
  if (c.bytes.empty() || block < 0 || block >= c.blockcount) return -1;
  return c.bytes[item(c.bytes, c.blocks, block) + 3];
}

// The view points into the catalogue, so it must not be kept past a call that replaces or drops
// it.
std::string_view PCALL_cataloguetext(int text) {
  const Catalogue& c = st.cat;
  if (c.bytes.empty() || text < 0 || static_cast<std::uint32_t>(text) >= le32(c.bytes, c.texts)) return {};
  // Validation found every text inside and terminated.
  return reinterpret_cast<const char*>(c.bytes.data() + le32(c.bytes, c.texts + 4 + 4 * static_cast<std::size_t>(text)));
}

const std::string& PCALL_lastfault() { return st.fault; }
