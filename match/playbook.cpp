/*
 * Keeps one playbook for each of two sides, read in the background from a pack entry or installed
 * from memory, and answers questions about its formations, plays, menus, texts and coach tables.
 * PBOOK_load sizes the buffers, a side's load call requests its entry, and the first accessor that
 * goes through ready() waits for the read, validates the block and builds tables of pointers into
 * it. Offsets are checked once in validate, and the accessors rely on that. The shared coach and
 * art blocks are lent to other modules, so PBOOK_free takes them back before releasing them.
 */
#include "match/playbook.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/appstate.h"
#include "core/debug.h"
#include "match/blockbytes.h"
#include "match/playart.h"
#include "core/fatal.h"
#include "core/files/pack.h"
#include "frontend/profile.h"
#include "league/matchteam.h"
#include "sim/ai.h"
#include "sim/coach.h"
#include "sim/playscript.h"
#include "sim/vocab.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

using blockbytes::fits;
using blockbytes::le16;
using blockbytes::le32;

// The offsets and counts of a validated block.
struct Layout {
  // Byte offsets from the start of the block, read from its header, except audibles, which comes
  // from the menu table.
  std::uint32_t menu = 0, formations = 0, plays = 0, coach = 0, texts = 0, fixed = 0, audibles = 0;
  // The offset of each menu list in menu order, so the target number of a menu entry indexes it
  // directly.
  std::vector<std::uint32_t> lists;
  int formationcount = 0, playcount = 0, coachcount = 0, textcount = 0;
  // The length of each play's script as PBOOK_scriptlength measured it; 0 marks a play without
  // one.
  std::vector<std::size_t> scriptbytes;
};

// A text entry: the string when it lies inside and is terminated.
bool textat(Bytes b, std::uint32_t off, std::string_view* out) {
  if (off >= b.size()) return false;
  // The search stops at the end of the block, so an unterminated last string is refused and not
  // read past the end.
  const void* end = std::memchr(b.data() + off, 0, b.size() - off);
  if (!end) return false;
  // The view points into the block and lasts only as long as those bytes stay in place.
  if (out) *out = std::string_view(reinterpret_cast<const char*>(b.data() + off),
                                   static_cast<const std::uint8_t*>(end) - (b.data() + off));
  return true;
}

// Index of the first of the last PBOOK_CUSTOMPLAYS entries, which are set aside for custom plays.
// A shorter table has no such tail: its whole count comes back, and all its entries get the strict
// checks.
int reservedfrom(int count) { return count >= PBOOK_CUSTOMPLAYS ? count - PBOOK_CUSTOMPLAYS : count; }

std::string fault(const char* what, long index = -1) {
  char t[96];
  if (index >= 0)
    std::snprintf(t, sizeof t, "%s %ld", what, index);
  else
    std::snprintf(t, sizeof t, "%s", what);
  return t;
}

// Walks the menu as a graph from lists 0 to 2 with an explicit stack, and returns the first fault
// or an empty string. validate must already have filled in the counts and script lengths and shown
// that each list's entries lie inside the block.
std::string checklists(Bytes b, const Layout& l) {
  // Every list reached from the counted entries of lists 0-2 holds entries;
  // the lists behind the hidden CUSTOM group may be empty until custom
  // plays are installed.
  const int n = static_cast<int>(l.lists.size());
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(n), 0);
  struct Item {
    int list;
    bool counted;
  };
  std::vector<Item> todo{{0, true}, {1, true}, {2, true}};
  while (!todo.empty()) {
    const Item it = todo.back();
    todo.pop_back();
    std::uint8_t& mark = seen[static_cast<std::size_t>(it.list)];
    // 2 records a visit through counted entries and 1 a visit through the hidden one. A list is
    // walked at most once in each way, which ends loops in the menu, yet a list first met behind
    // the hidden group is walked again, strictly, when a counted entry also leads to it.
    if (mark & (it.counted ? 2 : 1)) continue;
    mark |= it.counted ? 2 : 1;
    const std::uint32_t off = l.lists[static_cast<std::size_t>(it.list)];
    const int count = le16(b, off);
    if (count == 0 && it.counted) return fault("empty menu list", it.list);
    // List 1 stores one entry more than its count says. With a count of 6, entries 0 to 5 are
    // counted and entry 6 is the hidden group.
    const int end = count + (it.list == 1 ? 1 : 0);
    for (int e = 0; e < end; e++) {
      const std::size_t at = off + 4 + 4 * static_cast<std::size_t>(e);
      const int kind = b[at], ref = b[at + 1], target = le16(b, at + 2);
      // Once a path has gone through the hidden entry, all that it reaches below stays uncounted.
      const bool counted = it.counted && e < count;
      if (kind == 0) {
        if (ref >= l.formationcount) return fault("menu play formation in list", it.list);
        if (target >= l.playcount) return fault("menu play in list", it.list);
        // Only the tail reserved for custom plays may be named by a menu while it has no script.
        if (l.scriptbytes[static_cast<std::size_t>(target)] == 0 && target < reservedfrom(l.playcount))
          return fault("menu names an empty play in list", it.list);
      } else if (kind == 2 || kind == 3) {
        if (kind == 2 && ref >= l.formationcount) return fault("menu set formation in list", it.list);
        if (kind == 3 && ref >= l.textcount) return fault("menu group label in list", it.list);
        // Tested before the push, because the target indexes both the marks and the list offsets
        // once it is popped.
        if (target >= n) return fault("menu target list in list", it.list);
        todo.push_back({target, counted});
      } else {
        return fault("menu entry kind in list", it.list);
      }
    }
  }
  return {};
}

// Returns an empty string for a usable block, else the first fault found. Each table is shown to
// fit before its entries are read, and later tables are checked against the counts of earlier
// ones, so the order matters. The layout is handed out only on success; a refused block leaves the
// caller's as it was.
std::string validate(Bytes b, Layout* out) {
  Layout l;
  if (b.size() < PBOOK_HEADERBYTES) return "header";
  l.menu = le32(b, 4);
  l.formations = le32(b, 8);
  l.plays = le32(b, 12);
  l.coach = le32(b, 16);
  l.texts = le32(b, 20);
  l.fixed = le32(b, 24);

  // Texts first: the formations and menus name them.
  if (!fits(b, l.texts, 4)) return "text table";
  const std::uint32_t textcount = le32(b, l.texts);
  // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
  // pass. The count is narrowed to int only afterwards.
  if (!fits(b, std::uint64_t{l.texts} + 4, std::uint64_t{textcount} * 4)) return "text table count";
  l.textcount = static_cast<int>(textcount);
  // Strings in the reserved tail may be missing; buildtable leaves those as empty views, and
  // PBOOK_customslot can name them later.
  for (int i = 0; i < reservedfrom(l.textcount); i++)
    if (!textat(b, le32(b, l.texts + 4 + 4 * static_cast<std::size_t>(i)), nullptr)) return fault("text", i);

  if (!fits(b, l.formations, 4)) return "formation table";
  l.formationcount = le16(b, l.formations);
  if (l.formationcount == 0) return "formation table count";
  if (!fits(b, std::uint64_t{l.formations} + 4, std::uint64_t{PBOOK_FORMATIONBYTES} * l.formationcount))
    return "formation table count";
  for (int i = 0; i < l.formationcount; i++) {
    const std::size_t f = l.formations + 4 + static_cast<std::size_t>(i) * PBOOK_FORMATIONBYTES;
    if (b[f] >= l.textcount || b[f + 1] >= l.textcount) return fault("formation name text", i);
    if (b[f + 4] > 10 || b[f + 5] > 10) return fault("formation snap or kicking slot", i);
    for (int s = 0; s < 11; s++)
      if (b[f + 116 + static_cast<std::size_t>(s)] > 10) return fault("formation slot order", i);
    // Offset 0 means that the formation has no diagram.
    const std::uint32_t art = le32(b, f + 128);
    if (art && !fits(b, art, PBOOK_ARTBYTES)) return fault("formation diagram art", i);
  }

  if (!fits(b, l.plays, 4)) return "play table";
  const std::uint32_t playcount = le32(b, l.plays);
  if (!fits(b, std::uint64_t{l.plays} + 4, std::uint64_t{playcount} * PBOOK_PLAYENTRYBYTES)) return "play table count";
  l.playcount = static_cast<int>(playcount);
  l.scriptbytes.assign(playcount, 0);
  for (int i = 0; i < l.playcount; i++) {
    const std::size_t e = l.plays + 4 + PBOOK_PLAYENTRYBYTES * static_cast<std::size_t>(i);
    const std::uint32_t script = le32(b, e), art = le32(b, e + 4);
    if (art && !fits(b, art, PBOOK_ARTBYTES)) return fault("play art record", i);
    // A play with no script is accepted and keeps the length 0, which checklists looks at.
    if (!script) continue;
    if (script >= b.size()) return fault("play script", i);
    const std::size_t n = PBOOK_scriptlength(b.subspan(script));
    if (!n) return fault("play script", i);
    // The low 13 bits of the u16 at byte 2 are the formation, so 0x8004 names formation 4. The
    // length test above has already shown that the script's head lies inside.
    if ((le16(b, script + 2) & 0x1FFF) >= l.formationcount) return fault("play formation", i);
    l.scriptbytes[static_cast<std::size_t>(i)] = n;
  }

  if (!fits(b, l.coach, 4)) return "coach table list";
  l.coachcount = le16(b, l.coach);
  // Offensive and defensive books differ in their number of tables, and no other count is
  // accepted.
  if (l.coachcount != PBOOK_OFFENSECOACH && l.coachcount != PBOOK_DEFENSECOACH) return "coach table count";
  if (!fits(b, std::uint64_t{l.coach} + 4, std::uint64_t{4} * l.coachcount)) return "coach table list";
  for (int i = 0; i < l.coachcount; i++) {
    const std::uint32_t t = le32(b, l.coach + 4 + 4 * static_cast<std::size_t>(i));
    if (!fits(b, t, 4)) return fault("coach table", i);
    const int n = le16(b, t);
    if (!fits(b, std::uint64_t{t} + 4, std::uint64_t{4} * n)) return fault("coach table", i);
    // Coach entries are 4 bytes each, with the play number in the low 13 bits of the first u16.
    for (int k = 0; k < n; k++)
      if ((le16(b, t + 4 + 4 * static_cast<std::size_t>(k)) & 0x1FFF) >= l.playcount) return fault("coach table play", i);
  }

  // The fit is tested first, so the count is read only when the whole table lies inside.
  if (!fits(b, l.fixed, 4 + 4 * PBOOK_FIXED) || le32(b, l.fixed) != PBOOK_FIXED) return "fixed formation table";
  for (int i = 0; i < PBOOK_FIXED; i++)
    if ((le32(b, l.fixed + 4 + 4 * static_cast<std::size_t>(i)) & 0xFFFF) >= static_cast<std::uint32_t>(l.formationcount))
      return fault("fixed formation", i);

  if (!fits(b, l.menu, 8)) return "formation menu table";
  const int lists = le16(b, l.menu);
  if (lists < 3) return "formation menu lists 0-2";
  if (!fits(b, std::uint64_t{l.menu} + 8, std::uint64_t{4} * lists)) return "formation menu table count";
  l.audibles = le32(b, l.menu + 4);
  if (!fits(b, l.audibles, 4 + 4 * PBOOK_AUDIBLES) || le32(b, l.audibles) != PBOOK_AUDIBLES) return "default audibles";
  for (int i = 0; i < PBOOK_AUDIBLES; i++) {
    const std::size_t a = l.audibles + 4 + 4 * static_cast<std::size_t>(i);
    // 0xFFFF stands for no play and passes, but the formation beside it must still exist.
    const int play = le16(b, a);
    if ((play != 0xFFFF && play >= l.playcount) || b[a + 2] >= l.formationcount) return fault("default audible", i);
  }
  for (int i = 0; i < lists; i++) {
    const std::uint32_t off = le32(b, l.menu + 8 + 4 * static_cast<std::size_t>(i));
    if (!fits(b, off, 4)) return fault("menu list", i);
    // List 1 needs room for its hidden entry too: a count of 6 takes 4 + 4 * 7 = 32 bytes.
    const std::uint64_t entries = le16(b, off) + (i == 1 ? 1u : 0u);
    if (!fits(b, std::uint64_t{off} + 4, 4 * entries)) return fault("menu list", i);
    l.lists.push_back(off);
  }
  if (std::string why = checklists(b, l); !why.empty()) return why;
  if (out) *out = std::move(l);
  return {};
}

// The pack's own built-in fixed formations while no book serves.
constexpr int kBuiltinFixed[2][3] = {{7, 0, 7}, {5, 0, 5}};

// One side's book and what is derived from it. The view, nodes, places and texts hold pointers
// into the buffer or into the vectors beside it, so none of these may be resized or replaced
// without cleartable and a rebuild.
struct Side {
  std::vector<std::uint8_t> buffer;
  std::size_t bytes = 0;
  std::uint32_t capacity = 0;
  std::uint32_t entry = PBOOK_NOENTRY;
  std::uint32_t menuoverride = 0;
  int team = 0;
  bool fromPack = false;  // the pack layer knows the buffer as the entry's
  // 0 while a read is pending and nonzero once it is done. The pack layer is given its address, so
  // the Side must stay in place until the read has ended; atomic_ref needs the alignment.
  alignas(4) std::int32_t counter = 0;
  PbookState state = PbookState::Empty;
  // Set once the profile's custom plays have been dealt with, so they are merged at most once per
  // book.
  bool merged = false;
  Layout lay;
  std::vector<std::vector<PbookMenuEntry>> listdata;
  std::vector<PbookMenuNode> nodes;
  std::vector<PbookPlace> places;
  std::vector<std::string_view> texts;
  std::vector<PbookAudible> audibles;
  // Storage behind the placeholder names, which the texts only view.
  std::array<std::array<char, 20>, PBOOK_CUSTOMPLAYS> customnames{};
  PbookView view{};
  // Set by the first PBOOK_customslot call for a book; a new load or install clears it.
  bool customslots = false;
  int customcount = 0;
  std::string fault;
};

// Eleven idle slots: the placeholder of a custom play not yet packed.
constexpr std::array<std::uint8_t, PBOOK_PLACEHOLDERBYTES> kIdleTail = [] {
  std::array<std::uint8_t, PBOOK_PLACEHOLDERBYTES> a{};
  // 0x80 is command 0 with the end bit set, so each slot's script is a single command.
  for (std::size_t i = PBOOK_SCRIPTHEAD; i < a.size(); i++) a[i] = 0x80;
  return a;
}();

struct Module {
  std::array<Side, PBOOK_SIDES> sides;
  // Kept outside the books because the places of custom plays point into these bytes.
  std::array<std::array<std::array<std::uint8_t, PBOOK_PLACEHOLDERBYTES>, PBOOK_CUSTOMPLAYS>, PBOOK_SIDES> placeholders{};
  std::uint16_t pack = PACK_NONE;
  bool loaded = false;
  std::uint32_t coachentry = PBOOK_NOENTRY, artentry = PBOOK_NOENTRY;
  // Views of entries held by the pack layer. Either is empty when its entry was missing or
  // refused, and then there is nothing to release.
  Bytes coach, art;
  // Records what was lent to the coach and the play art, so that PBOOK_free takes back only that.
  bool coachgiven = false, tablesgiven = false, artgiven = false;
};
Module m;

std::int32_t counterof(Side& s) { return std::atomic_ref<std::int32_t>(s.counter).load(); }

// Gives back only an entry that was read through the pack layer, not an installed block. It must
// run before s.entry changes, or the wrong entry would be released.
void forget(Side& s) {
  if (s.fromPack && s.entry != PBOOK_NOENTRY && m.pack != PACK_NONE) PACK_freeentry(m.pack, s.entry);
  s.fromPack = false;
}

// Drops all that points into the buffer, and clears the fault and the merged mark too. settle
// therefore sets the fault, and PBOOK_install the merged mark, after this has run.
void cleartable(Side& s) {
  s.lay = Layout{};
  s.listdata.clear();
  s.nodes.clear();
  s.places.clear();
  s.texts.clear();
  s.audibles.clear();
  s.view = PbookView{};
  s.merged = false;
  s.fault.clear();
}

void buildtable(Side& s) {
  const Bytes b(s.buffer.data(), s.bytes);
  const Layout& l = s.lay;
  s.texts.assign(static_cast<std::size_t>(l.textcount), std::string_view{});
  // When textat fails, as it can for a reserved text, the empty view stays in place.
  for (int i = 0; i < l.textcount; i++) textat(b, le32(b, l.texts + 4 + 4 * static_cast<std::size_t>(i)), &s.texts[static_cast<std::size_t>(i)]);
  s.listdata.resize(l.lists.size());
  s.nodes.resize(l.lists.size());
  for (std::size_t i = 0; i < l.lists.size(); i++) {
    const std::uint32_t off = l.lists[i];
    const int count = le16(b, off);
    const int stored = count + (i == 1 ? 1 : 0);
    auto& d = s.listdata[i];
    // Each list gets at least PBOOK_CUSTOMPLAYS places, blank ones behind the stored entries, so
    // there is room up to the capacity without moving the array the node points to. List 1's
    // hidden entry sits just past the count.
    d.assign(static_cast<std::size_t>(std::max(stored, PBOOK_CUSTOMPLAYS)), PbookMenuEntry{0, 0, 0});
    for (int e = 0; e < stored; e++) {
      const std::size_t at = off + 4 + 4 * static_cast<std::size_t>(e);
      d[static_cast<std::size_t>(e)] = PbookMenuEntry{b[at], b[at + 1], le16(b, at + 2)};
    }
    s.nodes[i] = PbookMenuNode{static_cast<std::uint16_t>(count), static_cast<std::uint16_t>(d.size()), d.data()};
  }
  s.places.assign(static_cast<std::size_t>(l.playcount), PbookPlace{nullptr, nullptr, nullptr, 0});
  for (int i = 0; i < l.playcount; i++) {
    const std::size_t e = l.plays + 4 + PBOOK_PLAYENTRYBYTES * static_cast<std::size_t>(i);
    PbookPlace& p = s.places[static_cast<std::size_t>(i)];
    const std::uint32_t script = le32(b, e), art = le32(b, e + 4);
    if (script) {
      p.script = s.buffer.data() + script;
      p.scriptbytes = l.scriptbytes[static_cast<std::size_t>(i)];
    }
    if (art) p.art = s.buffer.data() + art;
  }
  for (int i = 0; i < PBOOK_AUDIBLES; i++) {
    const std::size_t a = l.audibles + 4 + 4 * static_cast<std::size_t>(i);
    s.audibles.push_back(PbookAudible{le16(b, a), b[a + 2]});
  }
  // Taken last, when the vectors have their final size, because the view keeps their data
  // pointers.
  s.view = PbookView{s.nodes.data(), static_cast<int>(s.nodes.size()), s.buffer.data() + l.formations + 4,
                     l.formationcount, s.places.data(), static_cast<int>(s.places.size())};
}

// The computer coach runs on the shared script block and the coach tables
// of the books read here. The tables go to him whenever a book arrives; the
// scripts go with PBOOK_load (or with the first installed book when no load
// read them), once a load, so that the play history the coach keeps
// survives the books read at every change of possession.
void givecoach() {
  COACH_settables(&PBOOK_coachtable);
  m.tablesgiven = true;
  if (m.coachgiven || m.coach.empty()) return;
  COACH_init(m.coach);
  m.coachgiven = true;
}

// A completed read (or an installed block) is validated once.
void settle(Side& s, int side) {
  // Cleared before the check, so a refused block leaves no pointers to the previous book behind.
  cleartable(s);
  std::string why = validate(Bytes(s.buffer.data(), s.bytes), &s.lay);
  if (!why.empty()) {
    s.state = PbookState::Refused;
    s.fault = why;
    errorf("PBOOK - PLAYBOOK ENTRY %d OF SIDE %d REFUSED: %s\n", static_cast<int>(s.entry), side, why.c_str());
    return;
  }
  buildtable(s);
  s.state = PbookState::Ready;
  givecoach();
}

bool validside(int side) { return side == 0 || side == 1; }

// The gate to a book's contents: returns the side only when its book is usable, else null. A
// pending read is waited for and validated here, so the first call after a load can block. A
// refused or failed book stays so until a different one is loaded or a block is installed.
Side* ready(int side) {
  if (!validside(side)) return nullptr;
  Side& s = m.sides[static_cast<std::size_t>(side)];
  if (s.state == PbookState::Requested) {
    if (counterof(s) == 0) PACK_waitloads(0);
    // Looked at again after the wait: still 0 means that the wait ended without this read being
    // signalled.
    if (counterof(s) == 0) {
      s.state = PbookState::Failed;
      s.fault = "read never completed";
      errorf("PBOOK - PLAYBOOK ENTRY %d OF SIDE %d WAS NOT READ\n", static_cast<int>(s.entry), side);
    } else {
      settle(s, side);
    }
  }
  if (s.state != PbookState::Ready) return nullptr;
  if (!s.merged) {
    // Marked before the call, so a call back into ready() from the profile code would not merge
    // twice. The front end marks it as well, so a book first used there stays without custom plays
    // for as long as it is held.
    s.merged = true;
    // In the front end a book is read without the profiles' custom plays.
    if (!APP_infrontend()) PROF_teamplays(s.team, side == 0 ? 1 : 0, &s.view);
  }
  return &s;
}

// Requests a book and returns without waiting for the new read; ready() finishes the work. Asking
// again for the entry and team already held keeps what is there, even a refused book. Only an
// Empty side tries again, since its earlier request was merely noted.
void loadside(int side, std::uint32_t entry, std::uint32_t menuoverride, int team) {
  Side& s = m.sides[static_cast<std::size_t>(side)];
  // An earlier read may still be writing into the buffer, so it has to end before the buffer is
  // used again.
  if (s.state == PbookState::Requested && counterof(s) == 0) PACK_waitloads(0);
  if (s.entry == entry && s.team == team && s.state != PbookState::Empty) return;
  if (s.state == PbookState::Requested && counterof(s) == 0) {
    // Still not signalled after the wait: the read is lost.
    s.state = PbookState::Failed;
  }
  // The old entry is released while s.entry still names it. The counter goes back to 0 before the
  // pack layer gets its address, so an earlier completion cannot pass for the new one.
  forget(s);
  cleartable(s);
  s.entry = entry;
  s.team = team;
  s.menuoverride = menuoverride;
  s.customslots = false;
  std::atomic_ref<std::int32_t>(s.counter).store(0);
  if (!m.loaded || m.pack == PACK_NONE || s.buffer.empty()) {
    // Nothing to read into (the league screens outside a match): the
    // request is only noted.
    s.state = PbookState::Empty;
    return;
  }
  const std::uint32_t size = PACK_entrysize(m.pack, entry);
  if (size == 0 || size > s.capacity) {
    s.state = PbookState::Refused;
    s.fault = size ? "entry larger than the side's buffer" : "missing entry";
    errorf("PBOOK - PLAYBOOK ENTRY %u OF SIDE %d REFUSED: %s (%u BYTES, ROOM FOR %u)\n", entry, side,
           s.fault.c_str(), size, s.capacity);
    return;
  }
  s.bytes = size;
  // The signal is set ahead of the request so that this read raises the counter, and it is
  // withdrawn when the request is turned down.
  PACK_setloadsignal(PACK_SIGNALCOUNT, &s.counter);
  if (!PACK_readentryasync(m.pack, entry, s.buffer.data())) {
    PACK_setloadsignal(0, nullptr);
    s.state = PbookState::Failed;
    s.fault = "read refused";
    errorf("PBOOK - PLAYBOOK ENTRY %u OF SIDE %d COULD NOT BE REQUESTED\n", entry, side);
    return;
  }
  s.fromPack = true;
  s.state = PbookState::Requested;
}

// Fetches a shared entry and picks its check by comparing with m.artentry, so PBOOK_load has to
// store the entry numbers first. A refused entry is released at once, and the empty span tells
// PBOOK_free not to release it again.
Bytes sharedblock(std::uint32_t entry, const char* what) {
  if (m.pack == PACK_NONE) return {};
  void* p = PACK_getentry(m.pack, entry);
  if (!p) return {};
  const Bytes b(static_cast<const std::uint8_t*>(p), PACK_entrysize(m.pack, entry));
  const std::string why = entry == m.artentry ? PBOOK_validateart(b) : PBOOK_validatecoach(b);
  if (!why.empty()) {
    errorf("PBOOK - %s ENTRY %u REFUSED: %s\n", what, entry, why.c_str());
    PACK_freeentry(m.pack, entry);
    return {};
  }
  return b;
}

}  // namespace

// Measures a script by walking it: the fixed head, then each slot's commands up to one with bit 7
// set. A command is one byte plus its arguments, so one with 2 arguments moves the position by 3.
// Returns the bytes used, or 0 for a malformed script. Bytes behind the script are ignored, since
// validate passes the whole rest of the block.
std::size_t PBOOK_scriptlength(std::span<const std::uint8_t> b) {
  if (b.size() < PBOOK_SCRIPTHEAD) return 0;
  // A nonzero high nibble makes the low nibble a slot number, which must be 0 to 10: 0x1A passes
  // and 0x1B does not.
  for (std::size_t k = 4; k < PBOOK_SCRIPTHEAD; k++)
    if ((b[k] & 0xF0) && (b[k] & 0x0F) > 10) return 0;
  std::size_t p = PBOOK_SCRIPTHEAD;
  for (int slot = 0; slot < PLAY_SLOTS; slot++) {
    for (int n = 0;; n++) {
      if (n >= PLAY_MAXCOMMANDS || p >= b.size()) return 0;
      const std::uint8_t c = b[p];
      const int id = c & 0x7F;
      // Tested first because the id indexes AI_argcounts.
      if (id >= CMD_COUNT) return 0;
      p += 1 + AI_argcounts[id];
      // A script may end exactly at the end of the block, but no argument may lie beyond it.
      if (p > b.size()) return 0;
      if (c & 0x80) break;
    }
  }
  return p;
}

std::string PBOOK_validate(std::span<const std::uint8_t> block) { return validate(block, nullptr); }

std::string PBOOK_validateart(std::span<const std::uint8_t> b) {
  if (!fits(b, 0, 4 + 4 * PBOOK_ARTTABLES)) return "art block header";
  for (int t = 0; t < PBOOK_ARTTABLES; t++) {
    const std::uint32_t off = le32(b, 4 + 4 * static_cast<std::size_t>(t));
    if (!fits(b, off, 4)) return fault("art table", t);
    const std::uint32_t n = le32(b, off);
    if (!fits(b, std::uint64_t{off} + 4, std::uint64_t{4} * n)) return fault("art table count", t);
    for (std::uint32_t i = 0; i < n; i++) {
      const std::uint32_t g = le32(b, off + 4 + 4 * static_cast<std::size_t>(i));
      // The glyph's header is shown to fit before its sizes are read. Width 10 and height 12 give
      // 2 bytes a row and so 24 bytes of rows.
      if (!fits(b, g, 4) || !fits(b, std::uint64_t{g} + 4, std::uint64_t{(b[g + 2] + 7u) / 8} * b[g + 3]))
        return fault("art glyph of table", t);
    }
  }
  return {};
}

std::string PBOOK_validatecoach(std::span<const std::uint8_t> b) {
  if (!fits(b, 0, 4 * PBOOK_COACHSCRIPTS)) return "coach script header";
  for (int i = 0; i < PBOOK_COACHSCRIPTS; i++)
    if (le32(b, 4 * static_cast<std::size_t>(i)) >= b.size()) return fault("coach script", i);
  return {};
}

void PBOOK_load(std::uint32_t size0, std::uint32_t size1, std::uint16_t pack, std::uint32_t coachentry,
                std::uint32_t artentry) {
  if (m.loaded) PBOOK_free();
  m.pack = pack;
  const std::uint32_t sizes[2] = {size0, size1};
  for (int i = 0; i < PBOOK_SIDES; i++) {
    Side& s = m.sides[static_cast<std::size_t>(i)];
    s = Side{};
    s.capacity = sizes[i];
    // The buffer is reused for each book read for this side, so its size is the limit that
    // loadside holds entries to.
    s.buffer.assign(sizes[i], 0);
  }
  m.coachentry = coachentry;
  m.artentry = artentry;
  m.coach = sharedblock(coachentry, "COACH SCRIPT");
  m.art = sharedblock(artentry, "PLAY ART");
  // The coach starts from his scripts with the load, not with the first
  // book's read: a continued match calls its first play at once, before
  // that read completes, and the coach had no script to answer from.
  if (!m.coach.empty()) {
    // The mark keeps givecoach from starting the coach a second time when the first book arrives.
    COACH_init(m.coach);
    m.coachgiven = true;
  }
  // The play art draws its glyphs from the shared block while it is loaded.
  if (!m.art.empty()) m.artgiven = PART_setglyphs(m.art);
  m.loaded = true;
}

void PBOOK_free() {
  for (int i = 0; i < PBOOK_SIDES; i++) {
    Side& s = m.sides[static_cast<std::size_t>(i)];
    // The pack layer still has the addresses of the buffer and the counter, so the read must end
    // before the Side is replaced.
    if (s.state == PbookState::Requested && counterof(s) == 0) PACK_waitloads(0);
    forget(s);
    s = Side{};
  }
  // Nobody keeps the blocks about to be freed.
  if (m.coachgiven) COACH_init({});
  if (m.tablesgiven) COACH_settables(nullptr);
  if (m.artgiven) PART_setglyphs({});
  if (m.pack != PACK_NONE) {
    if (!m.coach.empty()) PACK_freeentry(m.pack, m.coachentry);
    if (!m.art.empty()) PACK_freeentry(m.pack, m.artentry);
  }
  m = Module{};
}

int PBOOK_isloaded() { return m.loaded ? 1 : 0; }

void PBOOK_loadside0(std::uint32_t entry, std::uint32_t menuoverride, int team) { loadside(0, entry, menuoverride, team); }
void PBOOK_loadside1(std::uint32_t entry, std::uint32_t menuoverride, int team) { loadside(1, entry, menuoverride, team); }

// Puts a block from memory in place of the side's book and returns the previous buffer, or an
// empty vector when freeold is set. For an invalid side the block itself comes back. The check
// runs at once, so a bad block leaves the side Refused.
std::vector<std::uint8_t> PBOOK_install(std::vector<std::uint8_t> block, int side, int freeold, int relocated) {
  if (!validside(side)) return block;
  Side& s = m.sides[static_cast<std::size_t>(side)];
  if (s.state == PbookState::Requested && counterof(s) == 0) PACK_waitloads(0);
  forget(s);
  std::vector<std::uint8_t> old = std::move(s.buffer);
  s.buffer = std::move(block);
  s.bytes = s.buffer.size();
  // The installed block is the buffer from now on, so a later read from the pack has to fit its
  // size.
  s.capacity = static_cast<std::uint32_t>(s.buffer.size());
  // The entry and team held stay: a later request for them keeps this block.
  s.customslots = false;
  // Nonzero says that there is no read to wait for.
  std::atomic_ref<std::int32_t>(s.counter).store(1);
  settle(s, side);
  // Set after settle, which clears it. A nonzero relocated keeps the profile's custom plays from
  // being merged into this block.
  s.merged = relocated != 0;
  if (freeold) old.clear();
  return old;
}

PbookState PBOOK_state(int side) {
  if (!validside(side)) return PbookState::Empty;
  // Settles a pending read first, so the state returned for a valid side is not Requested.
  ready(side);
  return m.sides[static_cast<std::size_t>(side)].state;
}

std::span<const std::uint8_t> PBOOK_get(int side) {
  Side* s = ready(side);
  return s ? Bytes(s->buffer.data(), s->bytes) : Bytes{};
}
std::span<const std::uint8_t> PBOOK_block(int side) { return PBOOK_get(side); }
// This and the next two report what was asked for, without waiting for the read.
std::uint32_t PBOOK_entry(int side) { return validside(side) ? m.sides[static_cast<std::size_t>(side)].entry : PBOOK_NOENTRY; }
int PBOOK_variant(int side) { return validside(side) ? m.sides[static_cast<std::size_t>(side)].team : 0; }
std::uint32_t PBOOK_menuoverride(int side) { return validside(side) ? m.sides[static_cast<std::size_t>(side)].menuoverride : 0; }
PbookView* PBOOK_view(int side) {
  Side* s = ready(side);
  return s ? &s->view : nullptr;
}
// Does not wait, so PBOOK_state should be called first when a read may still be pending.
std::string PBOOK_fault(int side) { return validside(side) ? m.sides[static_cast<std::size_t>(side)].fault : std::string{}; }

int PBOOK_formationcount(int side) {
  Side* s = ready(side);
  return s ? s->lay.formationcount : 0;
}

std::span<std::uint8_t> PBOOK_formation(int side, int i) {
  Side* s = ready(side);
  if (!s || i < 0 || i >= s->lay.formationcount) return {};
  // The span is writable and lies in the side's own buffer, so a change shows in later lookups
  // until the book is replaced.
  return std::span<std::uint8_t>(s->view.formations + static_cast<std::size_t>(i) * PBOOK_FORMATIONBYTES, PBOOK_FORMATIONBYTES);
}

std::span<std::uint8_t> PBOOK_teamformation(int team, int i) { return PBOOK_formation(team == offenseteam ? 0 : 1, i); }

std::span<const std::uint8_t> PBOOK_formationslots(int side, int i) {
  const auto f = PBOOK_formation(side, i);
  return f.empty() ? Bytes{} : Bytes(f.subspan(6, 22));
}

std::string_view PBOOK_formationname(int side, int i) {
  const auto f = PBOOK_formation(side, i);
  return f.empty() ? std::string_view{} : PBOOK_text(side, f[0]);
}
std::string_view PBOOK_setname(int side, int i) {
  const auto f = PBOOK_formation(side, i);
  return f.empty() ? std::string_view{} : PBOOK_text(side, f[1]);
}

std::span<const std::uint8_t> PBOOK_formationart(int side, int i) {
  const auto f = PBOOK_formation(side, i);
  if (f.empty()) return {};
  const std::uint32_t art = le32(f, 128);
  Side& s = m.sides[static_cast<std::size_t>(side)];
  // The record may have been copied over by the profile's custom formation;
  // its offset came from a validated record of the same block.
  if (!art || !fits(Bytes(s.buffer.data(), s.bytes), art, PBOOK_ARTBYTES)) return {};
  return Bytes(s.buffer.data() + art, PBOOK_ARTBYTES);
}

std::uint32_t PBOOK_playcount(int side) {
  Side* s = ready(side);
  return s ? static_cast<std::uint32_t>(s->lay.playcount) : 0;
}

std::span<const std::uint8_t> PBOOK_play(int side, int id) {
  Side* s = ready(side);
  // Only the low 13 bits number the play, so 0x2005 and 5 give the same one.
  const auto i = static_cast<std::size_t>(id & 0x1FFF);
  if (!s || i >= s->places.size()) return {};
  const PbookPlace& p = s->places[i];
  if (!p.script || p.scriptbytes == 0) return {};
  return Bytes(p.script, p.scriptbytes);
}

std::span<const std::uint8_t> PBOOK_playart(int side, int id) {
  Side* s = ready(side);
  const auto i = static_cast<std::size_t>(id & 0x1FFF);
  if (!s || i >= s->places.size() || !s->places[i].art) return {};
  return Bytes(s->places[i].art, PBOOK_ARTBYTES);
}

std::uint32_t PBOOK_findplay(int side, int formation) {
  Side* s = ready(side);
  if (!s) return 0;
  // The first match wins. With no match the result equals PBOOK_playcount, and without a book both
  // are 0, so compare it with the count before using it.
  for (std::size_t i = 0; i < s->places.size(); i++) {
    const auto p = PBOOK_play(side, static_cast<int>(i));
    if (!p.empty() && (le16(p, 2) & 0x1FFF) == formation) return static_cast<std::uint32_t>(i);
  }
  return static_cast<std::uint32_t>(s->places.size());
}

int PBOOK_menucount(int side) {
  Side* s = ready(side);
  return s ? static_cast<int>(s->nodes.size()) : 0;
}

std::span<const PbookMenuEntry> PBOOK_menulist(int side, int list, bool hidden) {
  Side* s = ready(side);
  if (!s || list < 0 || list >= static_cast<int>(s->nodes.size())) return {};
  const PbookMenuNode& n = s->nodes[static_cast<std::size_t>(list)];
  const int count = std::min<int>(n.count + (hidden ? 1 : 0), n.capacity);
  return std::span<const PbookMenuEntry>(n.entries, static_cast<std::size_t>(count));
}

std::span<const PbookAudible> PBOOK_formationlist(int side) {
  Side* s = ready(side);
  return s ? std::span<const PbookAudible>(s->audibles) : std::span<const PbookAudible>{};
}

std::string_view PBOOK_text(int side, int i) {
  Side* s = ready(side);
  if (!s || i < 0 || i >= static_cast<int>(s->texts.size())) return {};
  return s->texts[static_cast<std::size_t>(i)];
}

int PBOOK_textcount(int side) {
  Side* s = ready(side);
  return s ? static_cast<int>(s->texts.size()) : 0;
}

std::span<const std::uint8_t> PBOOK_coachtable(int side, int i) {
  Side* s = ready(side);
  if (!s || i < 0 || i >= s->lay.coachcount) return {};
  const Bytes b(s->buffer.data(), s->bytes);
  const std::uint32_t t = le32(b, s->lay.coach + 4 + 4 * static_cast<std::size_t>(i));
  // 4 bytes of head and 4 for each entry, so a table of 6 entries gives 28 bytes.
  return b.subspan(t, 4 + 4 * std::size_t{le16(b, t)});
}

int PBOOK_coachtablecount(int side) {
  Side* s = ready(side);
  return s ? s->lay.coachcount : 0;
}

int PBOOK_fixedplay(int side, int n) {
  if (!validside(side) || n < 0 || n >= PBOOK_FIXED) return 0;
  // No book served (none loaded, requested, refused or failed): the
  // built-in table.
  Side* s = ready(side);
  if (!s) return kBuiltinFixed[side][n];
  return static_cast<int>(le32(Bytes(s->buffer.data(), s->bytes), s->lay.fixed + 4 + 4 * static_cast<std::size_t>(n)) & 0xFFFF);
}

void PBOOK_applyaudibles(int team, int side) {
  if (team < 0 || team > 1) return;
  Side* s = ready(side);
  if (!s) return;
  // The team's audible table: 10 play pairs, then 10 formation pairs, each
  // pair u16 {defense, offense}.
  auto& area = matchteams[team].matcharea;
  // Side 0 writes the second u16 of each pair and side 1 the first. For side 0 and j = 3, at is
  // 14: the play goes to bytes 14-15 and the formation to bytes 54-55, past the 40 bytes of play
  // pairs.
  const std::size_t half = side == 0 ? 2 : 0;
  for (int j = 0; j < PBOOK_AUDIBLES; j++) {
    const PbookAudible& a = s->audibles[static_cast<std::size_t>(j)];
    const std::uint16_t play = a.play == 0xFFFF ? 0 : a.play;
    const std::size_t at = static_cast<std::size_t>(j) * 4 + half;
    area[at] = static_cast<std::uint8_t>(play);
    area[at + 1] = static_cast<std::uint8_t>(play >> 8);
    area[40 + at] = a.formation;
    area[40 + at + 1] = 0;
  }
}

// Fills the first count places of the reserved tail with placeholder scripts and names. It acts
// once per book; later calls do nothing, even with another count.
void PBOOK_customslot(int side, int count) {
  Side* s = ready(side);
  if (!s || s->customslots) return;
  s->customslots = true;
  count = std::clamp(count, 0, PBOOK_CUSTOMPLAYS);
  s->customcount = count;
  const int plays = static_cast<int>(s->places.size()), texts = static_cast<int>(s->texts.size());
  if (plays < PBOOK_CUSTOMPLAYS || texts < PBOOK_CUSTOMPLAYS) return;
  for (int i = 0; i < count; i++) {
    const int text = texts - PBOOK_CUSTOMPLAYS + i;
    auto& ph = m.placeholders[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
    ph = kIdleTail;
    // The first two bytes hold the number of the play's name text, low byte first.
    ph[0] = static_cast<std::uint8_t>(text);
    ph[1] = static_cast<std::uint8_t>(text >> 8);
    ph[3] = 0x80;  // packed form, formation 0
    // A place the profile's custom play already took keeps it.
    PbookPlace& p = s->places[static_cast<std::size_t>(plays - PBOOK_CUSTOMPLAYS + i)];
    if (!p.script) p = PbookPlace{nullptr, ph.data(), nullptr, ph.size()};
    auto& name = s->customnames[static_cast<std::size_t>(i)];
    std::snprintf(name.data(), name.size(), "%s %d", "PLAY", i + 1);
    // The view points into customnames, which lives as long as the Side does.
    s->texts[static_cast<std::size_t>(text)] = std::string_view(name.data());
  }
}

// Looks only at the last entry that the list call returns for list 1, which must be a group (kind
// 3) labelled CUSTOM.
int PBOOK_iscustom(int side) {
  const auto root = PBOOK_menulist(side, 1);
  if (root.empty()) return 0;
  return root.back().kind == 3 && PBOOK_text(side, root.back().id) == "CUSTOM" ? 1 : 0;
}

std::span<const std::uint8_t> PBOOK_sharedentry(int table, int item) {
  if (m.art.empty() || table < 0 || table >= PBOOK_ARTTABLES) return {};
  const Bytes b = m.art;
  const std::uint32_t off = le32(b, 4 + 4 * static_cast<std::size_t>(table));
  const std::uint32_t n = le32(b, off);
  if (n == 0) return {};
  // An item outside the table falls back to item 0, as in PART_glyph, while a bad table number
  // gives an empty span.
  if (item < 0 || static_cast<std::uint32_t>(item) >= n) item = 0;
  const std::uint32_t g = le32(b, off + 4 + 4 * static_cast<std::size_t>(item));
  return b.subspan(g, 4 + std::size_t{(b[g + 2] + 7u) / 8} * b[g + 3]);
}

std::span<const std::uint8_t> PBOOK_coachblock() { return m.coach; }

void PBOOK_nop() {}

int PBOOK_matchcheck() {
  for (int side = 0; side < PBOOK_SIDES; side++) {
    // Waits for a pending read, so the check gives a final answer. An Empty side passes, since
    // PBOOK_fixedplay and the other accessors have answers for a side without a book.
    const PbookState st = PBOOK_state(side);
    if (st == PbookState::Refused || st == PbookState::Failed) {
      const Side& s = m.sides[static_cast<std::size_t>(side)];
      winFatal("Playbook %d (side %d) cannot be used: %s", static_cast<int>(s.entry), side, s.fault.c_str());
      return 0;
    }
  }
  return 1;
}
