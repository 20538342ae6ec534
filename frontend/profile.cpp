/*
 * Keeps the user profiles: a block of slots in memory, their files on a save device, and the data
 * they lend to a match. PROF_loadall makes the block and fills it from the files; until then, and
 * after PROF_shutdown, the functions here find no block and do nothing or return an empty answer.
 * Editing goes through one current profile, whose setters clear its saved mark, and PROF_save sets
 * the mark again once the file is written. For a match, a team bound to a slot gets that profile's
 * depth tables, audibles, custom playbook and created plays, and results are added to the profiles
 * bound to controllers.
 */
#include "frontend/profile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/debug.h"
#include "core/save/savenotice.h"
#include "core/gmem.h"
#include "core/save/bram.h"
#include "core/seams/frontend_seam.h"
#include "core/gamemode.h"
#include "frontend/lobby.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "core/shelllog.h"
#include "frontend/pak.h"
#include "league/alltime.h"
#include "league/bytes.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "frontend/femsg.h"

// Slots 0 to count - 1 are held without gaps. The import slot lies apart from them and is not part
// of the count.
ProfileBlock* PROF_block = nullptr;

namespace {

// Points straight into the block, so whatever moves the slots or frees the block must clear it, as
// PROF_delete, PROF_reloadall and PROF_shutdown do.
UserProfile* current = nullptr;

constexpr int kExhibition = 2, kPractice = 11;
constexpr std::size_t kNameAt = 4;  // of a custom play
constexpr std::uint8_t kPassBit = 0x20;  // of a custom play's second byte

// For work on profiles the user holds. The wider test below also accepts unused slots and the
// import slot, which a match team may be bound to.
bool held(int n) { return PROF_block && n >= 0 && n < PROF_block->count; }
bool anyslot(int n) { return PROF_block && n >= 0 && n <= PROF_IMPORTSLOT; }

template <std::size_t N>
bool terminated(const std::array<char, N>& text) {
  return std::find(text.begin(), text.end(), 0) != text.end();
}

bool sametext(const std::array<char, PROF_NAMEBYTES>& a, const std::array<char, PROF_NAMEBYTES>& b) {
  return REC_text(a) == REC_text(b);
}

void markchanged() {
  if (current) current->saved = 0;
}

// The copied six bytes are EMPTY with its closing zero, the very bytes PROF_isemptyplay compares.
// The saved mark stays 0, so a new profile counts as unsaved.
UserProfile blank() {
  UserProfile p{};
  for (CustomPlayRecord& r : p.offplays) std::memcpy(r.data() + kNameAt, "EMPTY", 6);
  for (CustomPlayRecord& r : p.defplays) std::memcpy(r.data() + kNameAt, "EMPTY", 6);
  p.depthmode = 1;
  return p;
}

// The 550 offensive values of a team block, row by row.
void offvalues(const MatchTeam& t, std::uint8_t* v) {
  for (int r = 0; r < DEPTH_OFFROWS; r++)
    for (int s = 0; s < FIELD_PLAYERS; s++) v[r * FIELD_PLAYERS + s] = t.offdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)];
}
// Runs from the last row and last player down to the first. unpacktables walks the same way, and
// the two must change together or saved charts come back reversed.
void defvalues(const MatchTeam& t, std::uint8_t* v) {
  int n = 0;
  for (int r = DEPTH_DEFROWS - 1; r >= 0; r--)
    for (int s = FIELD_PLAYERS - 1; s >= 0; s--)
      v[n++] = t.defdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)];
}

// The order bytes as their 56 packed places: 0-51, then 51-54.
void ordervalues(const MatchTeam& t, std::uint8_t* v) {
  for (int i = 0; i < 52; i++) v[i] = t.order[static_cast<std::size_t>(i)];
  // order[51] is stored twice, in places 51 and 52. When unpacking, place 52 is written later and
  // wins.
  for (int i = 0; i < 4; i++) v[52 + i] = t.order[static_cast<std::size_t>(51 + i)];
}

// Packed values have six bits, so anything from 0 to 63 can come back. Those past the last roster
// slot are read as no player.
std::uint8_t depthvalue(std::uint8_t v) { return v > ROSTER_SLOTS - 1 ? SLOT_UNSET : v; }

void packtables(UserProfile& p, const MatchTeam& t) {
  // One buffer serves all three tables in turn, so PROF_OFFVALUES must be at least PROF_DEFVALUES
  // and 56.
  std::uint8_t v[PROF_OFFVALUES];
  offvalues(t, v);
  PROF_packvalues(v, PROF_OFFVALUES, p.offsubs.data());
  defvalues(t, v);
  PROF_packvalues(v, PROF_DEFVALUES, p.defsubs.data());
  ordervalues(t, v);
  PROF_packvalues(v, 56, p.order.data());
}

void unpacktables(const UserProfile& p, MatchTeam& t) {
  std::uint8_t v[PROF_OFFVALUES];
  PROF_unpackvalues(p.offsubs.data(), PROF_OFFVALUES, v);
  for (int r = 0; r < DEPTH_OFFROWS; r++)
    for (int s = 0; s < FIELD_PLAYERS; s++)
      t.offdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)] = depthvalue(v[r * FIELD_PLAYERS + s]);
  PROF_unpackvalues(p.defsubs.data(), PROF_DEFVALUES, v);
  int n = 0;
  for (int r = DEPTH_DEFROWS - 1; r >= 0; r--)
    for (int s = FIELD_PLAYERS - 1; s >= 0; s--)
      t.defdepth[static_cast<std::size_t>(r)].slots[static_cast<std::size_t>(s)] = depthvalue(v[n++]);
  PROF_unpackvalues(p.order.data(), 56, v);
  for (int i = 0; i < 52; i++) t.order[static_cast<std::size_t>(i)] = v[i];
  // A 255 in the order packs to its low six bits, 63, so 63 is turned back into 255 here. The
  // first 52 places are copied without this step.
  for (int i = 0; i < 4; i++) t.order[static_cast<std::size_t>(51 + i)] = v[52 + i] == 63 ? 255 : v[52 + i];
}

// The audible table of a block: 10 play pairs then 10 formation pairs of
// u16 {defence, offence}.
std::uint16_t audible(const MatchTeam& t, int pair, int offence, int formation) {
  // Byte offset into the match area: formation pairs start at 40, a pair takes 4 bytes, and
  // offence is its second half. Pair 3, offence, formation gives 40 + 12 + 2 = 54, so bytes 54 and
  // 55, low byte first.
  const std::size_t at = static_cast<std::size_t>(formation * 40 + pair * 4 + offence * 2);
  return static_cast<std::uint16_t>(t.matcharea[at] | t.matcharea[at + 1] << 8);
}
void setaudible(MatchTeam& t, int pair, int offence, int formation, std::uint16_t v) {
  const std::size_t at = static_cast<std::size_t>(formation * 40 + pair * 4 + offence * 2);
  t.matcharea[at] = static_cast<std::uint8_t>(v);
  t.matcharea[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// In a profile's audible, element 0 is the play and element 1 the formation. audiblesfrom reads
// them back in the same order.
void audiblesto(const UserProfile& p, MatchTeam& t) {
  for (int n = 0; n < PROF_AUDIBLES; n++) {
    const auto i = static_cast<std::size_t>(n);
    setaudible(t, n, 1, 0, p.offaudibles[i][0]);
    setaudible(t, n, 1, 1, p.offaudibles[i][1]);
    setaudible(t, n, 0, 0, p.defaudibles[i][0]);
    setaudible(t, n, 0, 1, p.defaudibles[i][1]);
  }
}

void audiblesfrom(UserProfile& p, const MatchTeam& t) {
  for (int n = 0; n < PROF_AUDIBLES; n++) {
    const auto i = static_cast<std::size_t>(n);
    p.offaudibles[i] = {audible(t, n, 1, 0), audible(t, n, 1, 1)};
    p.defaudibles[i] = {audible(t, n, 0, 0), audible(t, n, 0, 1)};
  }
}

bool validteam(int team) { return team == 0 || team == 1; }

// The profile bound to match team t, or null.
UserProfile* boundprofile(int t) {
  // Bit 0 of the flags says that a profile is bound; the slot number means nothing without it. The
  // slot may be the import slot, so a peer's profile serves a team like a local one.
  if (!validteam(t) || !(matchteams[t].profileflags & 1)) return nullptr;
  const int slot = matchteams[t].profileslot;
  return anyslot(slot) ? &PROF_block->profiles[static_cast<std::size_t>(slot)] : nullptr;
}

// The log gets the reason in every case, the user a message only on an interactive device. The
// fixed result lets callers return this call directly.
int loadfailed(SaveDevice* device, const char* why) {
  errorf("PROF_load - %s; THE SLOT IS KEPT\n", why);
  if (device && (device->flags & PAKF_INTERACTIVE)) {
    FE_message("LOAD FAILED. THE PROFILE", "IN THIS FILE IS DAMAGED.");
  }
  return PAK_FAILED;
}

// A fresh profile store in the store-slot table.
int newprofilestore() {
  // The previous store is closed first, since the table has one place for a profile store. A
  // failed create leaves STORE_NONE there and returns the negative slot, which callers test.
  BRAM_close(storeslots[STORE_PROFILE]);
  const int slot = BRAM_create(&storelayout_profile);
  storeslots[STORE_PROFILE] = static_cast<std::uint16_t>(slot < 0 ? STORE_NONE : slot);
  return slot;
}

void closeprofilestore() {
  BRAM_close(storeslots[STORE_PROFILE]);
  storeslots[STORE_PROFILE] = STORE_NONE;
}

void addresult(std::uint16_t& wins, std::uint16_t& losses, std::uint16_t& ties, int own, int other) {
  if (own > other)
    wins++;
  else if (own < other)
    losses++;
  else
    ties++;
}

}  // namespace

// ---- The record ------------------------------------------------------------------

void PROF_readprofile(ConstProfileBytes in, UserProfile& p) {
  // The order of these reads is the file format, and PROF_writeprofile repeats it step by step. A
  // field added, moved or resized in one must change in the other, or every later field is read
  // from the wrong place. Nothing is checked here; PROF_checkprofile does that afterwards.
  ByteReader r(in);
  r.raw(p.name);
  p.custombook = r.u8();
  p.playbook = r.le16();
  p.byte14 = r.u8();
  p.saved = r.u8();
  r.raw(p.bytes16);
  p.team = r.u8();
  p.depthmode = r.u8();
  p.bookbase = r.u8();
  p.bookcount = r.u8();
  // Values in a braced list are evaluated from left to right, so the first number read is the play
  // and the second the formation. The node and entry pairs below depend on the same rule.
  for (auto* table : {&p.offaudibles, &p.defaudibles})
    for (auto& a : *table) a = {r.le16(), r.le16()};
  r.raw(p.offsubs);
  r.raw(p.defsubs);
  r.raw(p.order);
  r.raw(p.bytes759);
  for (auto* plays : {&p.offplays, &p.defplays})
    for (CustomPlayRecord& play : *plays) r.raw(play);
  for (ProfileNode& n : p.nodes) n = {r.u8(), r.u8()};
  for (ProfileEntry& e : p.entries) e = {r.u8(), r.u8()};
  ProfileRecords& h = p.records;
  for (std::uint16_t* v : {&h.wins, &h.losses, &h.ties, &h.spare, &h.bigwinown, &h.bigwinother, &h.worstlossown,
                           &h.worstlossother})
    *v = r.le16();
  for (ProfileOpponent& o : h.opponents) {
    r.raw(o.name);
    o.used = r.u8();
    for (std::uint16_t* v : {&o.wins, &o.losses, &o.ties, &o.spare, &o.pointsfor, &o.pointsagainst}) *v = r.le16();
  }
}

void PROF_writeprofile(const UserProfile& p, ProfileBytes out) {
  ByteWriter w(out);
  w.raw(p.name);
  w.u8(p.custombook);
  w.le16(p.playbook);
  w.u8(p.byte14);
  w.u8(p.saved);
  w.raw(p.bytes16);
  // These four bytes stand in the order in which the reader takes them.
  for (std::uint8_t v : {p.team, p.depthmode, p.bookbase, p.bookcount}) w.u8(v);
  for (const auto* table : {&p.offaudibles, &p.defaudibles})
    for (const auto& a : *table) {
      w.le16(a[0]);
      w.le16(a[1]);
    }
  w.raw(p.offsubs);
  w.raw(p.defsubs);
  w.raw(p.order);
  w.raw(p.bytes759);
  for (const auto* plays : {&p.offplays, &p.defplays})
    for (const CustomPlayRecord& play : *plays) w.raw(play);
  for (const ProfileNode& n : p.nodes) {
    w.u8(n.count);
    w.u8(n.first);
  }
  for (const ProfileEntry& e : p.entries) {
    w.u8(e.id);
    w.u8(e.child);
  }
  const ProfileRecords& h = p.records;
  for (std::uint16_t v : {h.wins, h.losses, h.ties, h.spare, h.bigwinown, h.bigwinother, h.worstlossown,
                          h.worstlossother})
    w.le16(v);
  for (const ProfileOpponent& o : h.opponents) {
    w.raw(o.name);
    w.u8(o.used);
    for (std::uint16_t v : {o.wins, o.losses, o.ties, o.spare, o.pointsfor, o.pointsagainst}) w.le16(v);
  }
}

// Guards what comes from files and from a peer before it enters a slot. It stops at the first
// failing test, and why, if given, gets that reason alone.
bool PROF_checkprofile(const UserProfile& p, std::string* why) {
  auto fail = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  if (!terminated(p.name)) return fail("NAME NOT TERMINATED");
  // The same characters that PROF_setname lets through: upper-case letters, digits and the space.
  // Widening one without the other would make saved profiles fail to load.
  for (char c : REC_text(p.name)) {
    const bool ok = c == ' ' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return fail("NAME HOLDS A CHARACTER THAT NAMES MAY NOT");
  }
  if (REC_text(p.name).size() > PROF_NAMEMAX) return fail("NAME TOO LONG");
  if (p.team >= LEAGUE_TEAMS) return fail("TEAM OUT OF RANGE");
  if (p.playbook >= PROF_PLAYBOOKS) return fail("PLAYBOOK OUT OF RANGE");
  if (p.custombook > 1) return fail("CUSTOM PLAYBOOK FLAG OUT OF RANGE");
  if (p.depthmode > 1) return fail("DEPTH-CHART MODE OUT OF RANGE");
  // A node's entries (first + count, both bytes) always lie inside the
  // 588 entries; the node count is what can run past the node table.
  if (p.bookcount > PROF_NODES) return fail("CUSTOM PLAYBOOK HAS TOO MANY NODES");
  // A play's name has 11 bytes from kNameAt and must have a zero among them, because
  // PROF_teamplays hands out a plain pointer to it.
  for (const auto* plays : {&p.offplays, &p.defplays})
    for (const CustomPlayRecord& play : *plays)
      if (!std::memchr(play.data() + kNameAt, 0, 11)) return fail("CUSTOM PLAY NAME NOT TERMINATED");
  for (const ProfileOpponent& o : p.records.opponents) {
    if (!terminated(o.name)) return fail("OPPONENT NAME NOT TERMINATED");
    if (o.used > 1) return fail("OPPONENT FLAG OUT OF RANGE");
  }
  return true;
}

std::string PROF_name(const UserProfile& p) { return std::string(REC_text(p.name)); }

// The comparison includes the closing zero, so EMPTY matches but a longer name that begins with it
// does not.
bool PROF_isemptyplay(const CustomPlayRecord& play) {
  return std::memcmp(play.data() + kNameAt, "EMPTY", 6) == 0;
}

// Packs four six-bit values into three bytes: the first three keep the low bits, and the fourth is
// split in pairs over their top bits. For 1, 2, 3, 27 the last is 01 10 11 in binary, which gives
// 65, 130, 195. Higher bits of a value are lost. The output needs three bytes for each group
// begun, so 56 values take 42.
void PROF_packvalues(const std::uint8_t* values, int count, std::uint8_t* out) {
  const int groups = (count + 3) / 4;
  std::uint8_t g[4] = {};
  for (int k = 0; k < groups; k++) {
    // Places past the last value keep the previous group's values.
    for (int i = 0; i < 4; i++)
      if (k * 4 + i < count) g[i] = values[k * 4 + i];
    const std::uint8_t v4 = g[3] & 63;
    out[3 * k] = static_cast<std::uint8_t>((g[0] & 63) | ((v4 >> 4) & 3) << 6);
    out[3 * k + 1] = static_cast<std::uint8_t>((g[1] & 63) | ((v4 >> 2) & 3) << 6);
    out[3 * k + 2] = static_cast<std::uint8_t>((g[2] & 63) | (v4 & 3) << 6);
  }
}

// Reverses PROF_packvalues: from 65, 130, 195 the top pairs 1, 2, 3 give 16 + 8 + 3 = 27. Values
// past count are not written, though the last group's three bytes are read whole.
void PROF_unpackvalues(const std::uint8_t* in, int count, std::uint8_t* values) {
  for (int k = 0; k * 4 < count; k++) {
    const std::uint8_t* b = in + 3 * k;
    const std::uint8_t g[4] = {static_cast<std::uint8_t>(b[0] & 63), static_cast<std::uint8_t>(b[1] & 63),
                               static_cast<std::uint8_t>(b[2] & 63),
                               static_cast<std::uint8_t>((b[0] >> 6) << 4 | (b[1] >> 6) << 2 | (b[2] >> 6))};
    for (int i = 0; i < 4 && k * 4 + i < count; i++) values[k * 4 + i] = g[i];
  }
}

// ---- Block and slots ----------------------------------------------------------------

void PROF_loadall() {
  SHELL_step("PROF_loadall");
  PROF_block = nullptr;
  current = nullptr;
  void* memory = GMEM_alloc(0, sizeof(ProfileBlock));
  if (memory == GMEM_FAILED) {
    errorf("PROF_loadall - NO MEMORY FOR THE PROFILES\n");
    return;
  }
  // The memory comes raw from GMEM, so the block is built in place with zeroed fields. The
  // controllers are then marked unbound, as zero would pass for a controller number.
  PROF_block = new (memory) ProfileBlock{};
  PROF_block->controllers.fill(PROF_NOCONTROLLER);
  PROF_reloadall();
}

void PROF_shutdown() {
  if (PROF_block) GMEM_free(0, PROF_block);
  PROF_block = nullptr;
  current = nullptr;
}

int PROF_count() { return PROF_block ? PROF_block->count : 0; }

// The array must have room for PROF_count pointers. With a null array only the count is returned.
// The pointers lead into the block and are stale once slots shift.
int PROF_list(UserProfile** out) {
  const int n = PROF_count();
  for (int i = 0; out && i < n; i++) out[i] = &PROF_block->profiles[static_cast<std::size_t>(i)];
  return n;
}

UserProfile* PROF_slot(int n) { return anyslot(n) ? &PROF_block->profiles[static_cast<std::size_t>(n)] : nullptr; }

// Binds a controller to a profile slot. The slot need not hold a profile yet; PROF_byid and
// PROF_recordgame look only at slots below the count.
void PROF_setslotid(int controller, int n) {
  if (PROF_block && n >= 0 && n < PROF_SLOTS)
    PROF_block->controllers[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(controller);
}

void PROF_clearslots() {
  if (PROF_block) PROF_block->controllers.fill(PROF_NOCONTROLLER);
}

// A number out of range leaves no current profile rather than keeping the old one.
void PROF_select(int n) { current = PROF_slot(n); }
void PROF_clearcurrent() { current = nullptr; }
int PROF_hascurrent() { return current ? 1 : 0; }
UserProfile* PROF_current() { return current; }

int PROF_new() {
  if (!PROF_block || PROF_block->count >= PROF_SLOTS) {
    errorf("PROF_new - NO ROOM FOR ANOTHER PROFILE\n");
    return -1;
  }
  const int n = PROF_block->count++;
  UserProfile& p = PROF_block->profiles[static_cast<std::size_t>(n)];
  p = blank();
  // Both sides of the roster follow the depth mode of 1 that blank gives the new profile.
  ROSTER_setdepthmode(1, 0);
  ROSTER_setdepthmode(1, 1);
  current = &p;
  return n;
}

// Later profiles move down one place, so slot numbers kept elsewhere shift too. With four held,
// deleting 1 moves 2 to 1 and 3 to 2 and blanks slot 3. The current pointer is dropped because its
// slot may now hold another profile.
void PROF_delete(int n) {
  if (!held(n)) return;
  auto& slots = PROF_block->profiles;
  for (int i = n; i + 1 < PROF_block->count; i++) slots[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i + 1)];
  PROF_block->count--;
  slots[PROF_block->count] = UserProfile{};
  current = nullptr;
}

int PROF_importslot(ConstProfileBytes record) {
  if (!PROF_block) return 0;
  // The record is read into a local and checked there, so a refused one leaves the import slot as
  // it was.
  UserProfile p{};
  PROF_readprofile(record, p);
  std::string why;
  if (!PROF_checkprofile(p, &why)) {
    errorf("PROF_importslot - PEER'S PROFILE REFUSED: %s\n", why.c_str());
    return 0;
  }
  PROF_block->profiles[PROF_IMPORTSLOT] = p;
  return 1;
}

int PROF_isunsaved(int n) { return held(n) && !PROF_block->profiles[static_cast<std::size_t>(n)].saved ? 1 : 0; }

int PROF_anyunsaved() {
  for (int i = 0; i < PROF_count(); i++)
    if (PROF_isunsaved(i)) return 1;
  return 0;
}

// ---- Fields of the current profile ----------------------------------------------------

void PROF_setname(const char* text) {
  if (!current) return;
  // Only the characters a name may hold are kept (letters in upper case),
  // so that the file the profile is saved in loads again.
  std::string name;
  // The limit counts kept characters, so dropped ones take no room: Bob_7 becomes BOB7. A null
  // text gives an empty name.
  for (const char* p = text ? text : ""; *p && name.size() < static_cast<std::size_t>(PROF_NAMEMAX); p++) {
    const char c = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 32) : *p;
    if (c == ' ' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  REC_settext(current->name, name);
  markchanged();
}
void PROF_setteam(int team) {
  if (!current) return;
  current->team = static_cast<std::uint8_t>(team);
  markchanged();
}
int PROF_team() { return current ? current->team : 0; }
void PROF_setplaybook(int n) {
  if (!current) return;
  current->playbook = static_cast<std::uint16_t>(n);
  markchanged();
}
int PROF_playbook() { return current ? current->playbook : 0; }
void PROF_setcustombook(int flag) {
  if (!current) return;
  current->custombook = static_cast<std::uint8_t>(flag);
  markchanged();
}
int PROF_custombook() { return current ? current->custombook : 0; }
void PROF_setbookbase(int n) {
  if (!current) return;
  current->bookbase = static_cast<std::uint8_t>(n);
  markchanged();
}
void PROF_setformationcount(int n) {
  if (!current) return;
  current->bookcount = static_cast<std::uint8_t>(std::clamp(n, 0, PROF_NODES));
  markchanged();
}
int PROF_formationcount() { return current ? current->bookcount : 0; }
// This and PROF_booksets give direct access to the tables. Writing through the pointers does not
// clear the saved mark, so a caller that changes them needs one of the setters as well.
ProfileNode* PROF_bookformations() { return current ? current->nodes.data() : nullptr; }
ProfileEntry* PROF_booksets() { return current ? current->entries.data() : nullptr; }
int PROF_playbookof(int n) {
  const UserProfile* p = PROF_slot(n);
  return p ? p->playbook : 0;
}

// Goes through PROF_play, so a missing current profile or a bad group or slot changes nothing and
// leaves the saved mark alone.
void PROF_setplay(int group, int slot, const CustomPlayRecord& entry) {
  CustomPlayRecord* play = PROF_play(group, slot);
  if (!play) return;
  *play = entry;
  markchanged();
}

// Group 0 is the offence and group 1 the defence. Anything else, or a slot outside the table,
// gives null.
CustomPlayRecord* PROF_play(int group, int slot) {
  if (!current || slot < 0 || slot >= PROF_PLAYS || (group != 0 && group != 1)) return nullptr;
  return group == 0 ? &current->offplays[static_cast<std::size_t>(slot)] : &current->defplays[static_cast<std::size_t>(slot)];
}

// Returns 0 for a used play and also for a group or slot that does not exist.
int PROF_playempty(int group, int slot) {
  const CustomPlayRecord* play = PROF_play(group, slot);
  return play && PROF_isemptyplay(*play) ? 1 : 0;
}

void PROF_emptyplays() {
  if (!current) return;
  for (auto* plays : {&current->offplays, &current->defplays})
    for (CustomPlayRecord& r : *plays) {
      // Clears the full name field first, so nothing of a longer name is left behind the word. The
      // other bytes of the play are kept.
      std::memset(r.data() + kNameAt, 0, 11);
      std::memcpy(r.data() + kNameAt, "EMPTY", 6);
    }
  markchanged();
}

// ---- Files ------------------------------------------------------------------------

int PROF_save(SaveDevice* device, int n, std::uint32_t selector) {
  if (!held(n)) return PAK_NOTDONE;
  UserProfile& p = PROF_block->profiles[static_cast<std::size_t>(n)];
  const int slot = newprofilestore();
  if (slot < 0) return PAK_FAILED;
  std::vector<std::uint8_t> raw(USERPROFILE_BYTES);
  // The file must say saved, but the profile in memory may not until the write has succeeded, so
  // the mark is set on a copy.
  UserProfile stored = p;
  stored.saved = 1;
  PROF_writeprofile(stored, ProfileBytes(raw.data(), USERPROFILE_BYTES));
  BRAM_touchchunk("USPR", slot);
  BRAM_writechunk("USPR", raw.data(), slot);
  // The selector's top bit does not survive: a profile is always written
  // as a new file.
  const int r = PAK_save(device, selector & 0xFF, PROF_name(p).c_str(), SAVE_PROFILE);
  // The store is released whatever the result was. After a failure the profile keeps its old saved
  // mark.
  closeprofilestore();
  if (r == PAK_DONE) p.saved = 1;
  return r;
}

namespace {

// PROF_load, and whether a failure was the file's: it could not be read or
// holds no valid profile (not a lack of memory, nor a missing file).
int loadone(SaveDevice* device, int n, int k, bool* damaged) {
  *damaged = false;
  // n may be a held slot, which is replaced, or the first free one, which extends the list. Going
  // further would leave a gap.
  if (!PROF_block || n < 0 || n >= PROF_SLOTS || n > PROF_block->count) return PAK_NOTDONE;
  if (newprofilestore() < 0) return PAK_FAILED;
  const int index = PAK_findkind(device, SAVE_PROFILE, k);
  if (index < 0) {
    closeprofilestore();
    return PAK_NOTDONE;
  }
  const int r = PAK_load(device, index);
  if (r != PAK_DONE) {
    closeprofilestore();
    errorf("PROF_load - PROFILE FILE %d COULD NOT BE READ; THE SLOT IS KEPT\n", k);
    *damaged = r == PAK_FAILED;
    return r;
  }
  std::vector<std::uint8_t> raw(USERPROFILE_BYTES, 0);
  // The size is compared before the read, so a chunk of another length is never copied into the
  // buffer.
  const bool read = BRAM_chunksize("USPR", storeslots[STORE_PROFILE]) == USERPROFILE_BYTES &&
                    BRAM_readchunk("USPR", raw.data(), storeslots[STORE_PROFILE]) == BRAM_FOUND;
  // The record now lies in raw, so the store can be closed before the checks, and the failing
  // returns below need not do it.
  closeprofilestore();
  *damaged = true;
  if (!read) return loadfailed(device, "NO PROFILE RECORD");
  // Decoded and checked in a local, so a bad file never overwrites the profile already in the
  // slot.
  UserProfile p{};
  PROF_readprofile(ConstProfileBytes(raw.data(), USERPROFILE_BYTES), p);
  std::string why;
  if (!PROF_checkprofile(p, &why)) return loadfailed(device, why.c_str());
  *damaged = false;
  p.saved = 1;
  PROF_block->profiles[static_cast<std::size_t>(n)] = p;
  // Loading past the last held slot makes it a held one; replacing a profile leaves the count as
  // it is.
  if (n == PROF_block->count) PROF_block->count++;
  return PAK_DONE;
}

}  // namespace

int PROF_load(SaveDevice* device, int n, int k) {
  bool damaged = false;
  return loadone(device, n, k, &damaged);
}

// Also drops the current profile, since its slot may be filled from another file. The controller
// bindings stay as they are.
void PROF_reloadall() {
  if (!PROF_block) return;
  PROF_block->count = 0;
  current = nullptr;
  SaveDevice device{};
  PAK_open(&device, 0);
  const int files = PAK_countkind(&device, SAVE_PROFILE);
  // The file number k advances every time, the slot only on success. If the second of three files
  // is damaged, the first goes to slot 0 and the third to slot 1.
  for (int k = 0; k < files && PROF_block->count < PROF_SLOTS; k++) {
    bool damaged = false;
    // Goes on after a success, and also after a failure that was not the file's fault, such as a
    // lack of memory; such a file stays where it is.
    if (loadone(&device, PROF_block->count, k, &damaged) == PAK_DONE || !damaged) continue;
    // A damaged profile is put aside, so that the user hears of it once
    // and a later save never replaces it unseen; the others still load.
    // (The listing keeps its old name: the loop goes on by number.)
    SAVE_notice(PAK_putaside(PAK_findkind(&device, SAVE_PROFILE, k), "THE PROFILE FILE", "IT IS LEFT OUT"));
  }
  PAK_close(&device);
}

// ---- Match ----------------------------------------------------------------------------

void PROF_recordgame() {
  if (!PROF_block) return;
  const int count = PROF_block->count;
  // Controller numbers of 16 and up lie outside the table and count as team 0.
  auto teamof = [](int controller) { return controller < 16 ? controllerteam[controller] : 0; };
  for (int i = 0; i < count; i++) {
    const int ci = PROF_block->controllers[static_cast<std::size_t>(i)];
    if (ci == PROF_NOCONTROLLER) continue;
    UserProfile& p = PROF_block->profiles[static_cast<std::size_t>(i)];
    ProfileRecords& h = p.records;
    const int team = teamof(ci) & 1;
    const int own = matchteams[team].score, other = matchteams[team ^ 1].score;
    addresult(h.wins, h.losses, h.ties, own, other);
    // Only a strictly larger margin replaces the record. After a 28-7 win (21), 31-10 changes
    // nothing but 35-10 (25) does. The fields start at 0-0, so the first win always counts.
    if (own > other && own - other > h.bigwinown - h.bigwinother) {
      h.bigwinown = static_cast<std::uint16_t>(own);
      h.bigwinother = static_cast<std::uint16_t>(other);
    } else if (own < other && other - own > h.worstlossother - h.worstlossown) {
      h.worstlossown = static_cast<std::uint16_t>(own);
      h.worstlossother = static_cast<std::uint16_t>(other);
    }
    p.saved = 0;
    for (int j = 0; j < count; j++) {
      const int cj = PROF_block->controllers[static_cast<std::size_t>(j)];
      // Skips profiles on the same team, which also covers the profile itself. Two profiles on the
      // other side each get this game in their own entry.
      if (cj == PROF_NOCONTROLLER || (teamof(cj) & 1) == team) continue;
      const UserProfile& q = PROF_block->profiles[static_cast<std::size_t>(j)];
      ProfileOpponent* entry = nullptr;
      // Opponents are matched by name, not by slot, since slots change when a profile is deleted
      // or the files are loaded again.
      for (ProfileOpponent& o : h.opponents)
        if (o.used && sametext(o.name, q.name)) entry = &o;
      if (!entry) {
        for (ProfileOpponent& o : h.opponents)
          if (!o.used) entry = &o;
        // With the table full, a new opponent is left out. The profile's overall results above
        // have already been counted.
        if (!entry) continue;
        *entry = ProfileOpponent{};
        entry->name = q.name;
        entry->used = 1;
      }
      addresult(entry->wins, entry->losses, entry->ties, own, other);
      entry->pointsfor = static_cast<std::uint16_t>(entry->pointsfor + own);
      entry->pointsagainst = static_cast<std::uint16_t>(entry->pointsagainst + other);
    }
  }
}

// Puts the current profile's charts, depth mode and audibles into a match team; PROF_packsubs is
// the way back. No check is made that the team is the profile's own, unlike in PROF_applysubs.
void PROF_unpacksubs(int team) {
  if (!current || !validteam(team)) return;
  MatchTeam& t = matchteams[team];
  unpacktables(*current, t);
  ROSTER_setdepthmode(current->depthmode, 0);
  ROSTER_setdepthmode(current->depthmode, 1);
  audiblesto(*current, t);
}

void PROF_packsubs(int team) {
  if (!current || !validteam(team)) return;
  const MatchTeam& t = matchteams[team];
  current->saved = 0;
  packtables(*current, t);
  // The mode is read from side 0 alone, while PROF_unpacksubs sets both sides from it.
  current->depthmode = static_cast<std::uint8_t>(ROSTER_depthmode(0));
  audiblesfrom(*current, t);
}

void PROF_applysubs(int team, int n) {
  const UserProfile* p = PROF_slot(n);
  if (!p || !validteam(team)) return;
  MatchTeam& t = matchteams[team];
  // Stored slots refer to places in one team's roster, so they are applied only to the team the
  // profile names.
  if (t.info.number != p->team) return;
  // 0xFFFF means no override. Any other value must be the profile's playbook, or the stored charts
  // are not used.
  if (t.playbookoverride != 0xFFFF && t.playbookoverride != p->playbook) return;
  if (gamestyle == STYLE_ARCADE) return;
  if (!((FE_gamemode == kExhibition && !FE_modrosters) || FE_gamemode == kPractice)) return;
  // Unlike PROF_unpacksubs, this brings over neither the depth mode nor the audibles;
  // PROF_copyentries does the latter.
  unpacktables(*p, t);
}

void PROF_copyentries(int team, int n) {
  const UserProfile* p = PROF_slot(n);
  if (!p || !validteam(team) || gamestyle == STYLE_ARCADE) return;
  audiblesto(*p, matchteams[team]);
}

// Returns -1 when no profile is bound, which sets that case apart from a profile whose mode is 0.
int PROF_teamflag(int team) {
  const UserProfile* p = boundprofile(team);
  return p ? p->depthmode : -1;
}

// Cuts a playbook's menu tree down to what the profile kept. node is a place in the menu tree and
// index the matching one in the profile's table. Depths 0 and 1 remove entries the profile does
// not have; depth 2 replaces the play list. An index outside the profile's nodes returns early and
// leaves that menu node as it is.
void PROF_filtertree(PbookView* tree, const UserProfile& p, int node, int index, int depth) {
  if (!tree || !tree->nodes || node < 0 || node >= tree->nodecount || index < 0 || index >= PROF_NODES ||
      index >= p.bookcount || depth < 0 || depth > 2)
    return;
  const ProfileNode& pn = p.nodes[static_cast<std::size_t>(index)];
  const int first = pn.first;
  const int c = pn.count;  // first + c stays below 2 x 256, inside the 588 entries
  static_assert(2 * 255 < PROF_ENTRIES);
  PbookMenuNode& t = tree->nodes[node];
  const int capacity = t.entries ? t.capacity : 0;
  // The play list is written from the profile instead of filtered, so it can hold plays the menu
  // node did not have. What exceeds the node's capacity is dropped.
  if (depth == 2) {
    const int n = std::min(c, capacity);
    for (int k = 0; k < n; k++) {
      const ProfileEntry& e = p.entries[static_cast<std::size_t>(first + k)];
      t.entries[k] = PbookMenuEntry{0, e.id, e.child};
    }
    t.count = static_cast<std::uint16_t>(n);
    return;
  }
  const int count = std::min<int>(t.count, capacity);
  std::vector<bool> marked(static_cast<std::size_t>(capacity), false);
  for (int e = 0; e < count; e++) {
    for (int k = 0; k < c; k++) {
      const ProfileEntry& pe = p.entries[static_cast<std::size_t>(first + k)];
      if (t.entries[e].id != pe.id) continue;
      marked[static_cast<std::size_t>(e)] = true;
      // Children are stored as numbers counted from bookbase. With base 4, child 9 is node 5 of
      // the profile; a child below the base gives a negative index, which the check at the top
      // turns away.
      PROF_filtertree(tree, p, t.entries[e].child, pe.child - p.bookbase, depth + 1);
      break;
    }
  }
  if (depth == 0) {
    // The reserved custom formation (the node's last entry) and the place
    // after it stay.
    if (count > 0) marked[static_cast<std::size_t>(count - 1)] = true;
    if (count < capacity) marked[static_cast<std::size_t>(count)] = true;
  }
  // Closes the gaps in place. kept never runs ahead of e, so an entry is read before its place is
  // overwritten.
  int kept = 0, visible = 0;
  const int end = std::min(capacity, count + 1);
  for (int e = 0; e < end; e++) {
    if (!marked[static_cast<std::size_t>(e)]) continue;
    // The place after the last entry is moved along but not counted. With 5 entries of which 1 and
    // 4 are marked, place 5 moves to 2 and the count becomes 2, so entries[count] is still the
    // reserved group PROF_teamplays looks for.
    if (e < count) visible++;
    t.entries[kept++] = t.entries[e];
  }
  t.count = static_cast<std::uint16_t>(visible);
}

// Adds a bound profile's playbook and created plays to one side of a team's playbook view.
// Filtering comes first because the reserved group is found at the root's count, which filtering
// changes. It is meant for a freshly built view: the root's count grows at the end, so a second
// call would look one place too far.
void PROF_teamplays(int team, int offence, PbookView* book) {
  if (!book || !validteam(team)) return;
  if (FE_gamemode == kPractice && (FE_submode == 1 || FE_submode == 2)) return;
  const UserProfile* p = boundprofile(team);
  if (!p || gamestyle == STYLE_ARCADE) return;
  // In a net game the two net flags decide what may be used; without a net player both kinds are
  // allowed.
  const bool alone = NETG_localplayer() == nullptr;
  if (offence && p->custombook && (netcustombook || alone)) PROF_filtertree(book, *p, 1, 0, 0);
  if (!(netcustomplays || alone)) return;

  const auto& plays = offence ? p->offplays : p->defplays;
  // The created plays take the last PROF_PLAYS places of the book. Play i keeps its place even
  // when earlier ones are empty, so its number is stable.
  const int firstplace = book->placecount - PROF_PLAYS;
  if (firstplace < 0 || !book->places) return;
  std::vector<std::pair<int, std::uint8_t>> used;  // play number, the entry's first byte
  int kept = -1;
  for (int i = 0; i < PROF_PLAYS; i++) {
    const CustomPlayRecord& entry = plays[static_cast<std::size_t>(i)];
    if (PROF_isemptyplay(entry)) continue;
    std::uint8_t* script = PCALL_customscript(team, offence ? 1 : 0, i);
    PbookPlace& place = book->places[firstplace + i];
    // Points into the profile's own record, so the name is valid only while the profile stays in
    // its slot.
    place.name = reinterpret_cast<const char*>(entry.data() + kNameAt);
    place.script = script;
    std::uint8_t* art = PCALL_customart(team, offence ? 1 : 0, i);
    place.art = art;
    const int number = firstplace + i;
    if (script) {
      const std::span<std::uint8_t> bytes(script, PCALL_SCRIPTBYTES);
      // The script begins with its play number, low byte first: 300 is written as 44, 1.
      script[0] = static_cast<std::uint8_t>(number);
      script[1] = static_cast<std::uint8_t>(number >> 8);
      // The slot list goes into the play's art record (a play packed as a
      // pass play gets its receivers' order first).
      if (offence && (entry[1] & kPassBit) && PCALL_matchformation(entry, bytes) && art)
        PCALL_packslots(bytes, std::span<std::uint8_t>(art, PCALL_ARTBYTES));
      // A play the packer refused is no script at all.
      place.scriptbytes = PBOOK_scriptlength(bytes);
    }
    // The low 13 bits of the first two bytes are the formation number. 0x12, 0x21 gives 0x2112,
    // and the mask drops the pass bit and leaves 0x112. The last used play decides which formation
    // is shown for the group.
    kept = (entry[0] | entry[1] << 8) & 0x1FFF;
    used.emplace_back(number, entry[0]);
  }
  // With no created play the reserved group stays hidden.
  if (used.empty() || !book->nodes || book->nodecount < 2) return;

  // The reserved group past the root's count shows the used entries.
  PbookMenuNode& root = book->nodes[1];
  // The hidden entry must lie inside the node's capacity, or there is no reserved group to show.
  if (!root.entries || root.count >= root.capacity) return;
  const int group = root.entries[root.count].child;
  if (group >= book->nodecount || !book->nodes[group].entries || book->nodes[group].capacity < 1) return;
  const PbookMenuEntry set = book->nodes[group].entries[0];
  if (book->formations && set.id < book->formationcount && kept < book->formationcount) {
    std::uint8_t* to = book->formations + static_cast<std::size_t>(set.id) * PBOOK_FORMATIONBYTES;
    const std::uint8_t* from = book->formations + static_cast<std::size_t>(kept) * PBOOK_FORMATIONBYTES;
    // The first two bytes of the target record keep their own value; the rest is taken from the
    // formation of the last used play.
    if (to != from) std::memmove(to + 2, from + 2, PBOOK_FORMATIONBYTES - 2);
  }
  if (set.child < book->nodecount && book->nodes[set.child].entries) {
    PbookMenuNode& list = book->nodes[set.child];
    const int n = std::min<int>(static_cast<int>(used.size()), list.capacity);
    // The menu gets the used plays without gaps, while their numbers still point to their fixed
    // places.
    for (int k = 0; k < n; k++)
      list.entries[k] = PbookMenuEntry{0, used[static_cast<std::size_t>(k)].second,
                                       static_cast<std::uint16_t>(used[static_cast<std::size_t>(k)].first)};
    list.count = static_cast<std::uint16_t>(n);
  }
  // Done last, so the group becomes visible only after its list has been filled.
  root.count++;
}

// Packs the created plays of both teams' bound profiles into the script and art buffers.
// PROF_teamplays fetches the same buffers and measures the script in them, so the packing has to
// come first.
void PROF_loadplays() {
  for (int t = 0; t < 2; t++) {
    const UserProfile* p = boundprofile(t);
    if (!p) continue;
    for (int offence = 0; offence < 2; offence++) {
      const auto& plays = offence ? p->offplays : p->defplays;
      for (int i = 0; i < PROF_PLAYS; i++) {
        const CustomPlayRecord& entry = plays[static_cast<std::size_t>(i)];
        if (PROF_isemptyplay(entry)) continue;
        std::uint8_t* script = PCALL_customscript(t, offence, i);
        std::uint8_t* art = PCALL_customart(t, offence, i);
        if (!script || !art) continue;
        PCALL_packplay(entry, std::span<std::uint8_t>(script, PCALL_SCRIPTBYTES), offence);
        PCALL_packplayinfo(entry, std::span<std::uint8_t>(art, PCALL_ARTBYTES));
      }
    }
  }
}

// Searches the held slots, so the import slot is never found. If two slots have the same
// controller, the lower one is returned.
UserProfile* PROF_byid(int controller) {
  for (int i = 0; i < PROF_count(); i++)
    if (PROF_block->controllers[static_cast<std::size_t>(i)] == controller) return &PROF_block->profiles[static_cast<std::size_t>(i)];
  return nullptr;
}

ProfileRecords* PROF_records(int controller) {
  UserProfile* p = PROF_byid(controller);
  return p ? &p->records : nullptr;
}

int PROF_countbound() {
  int n = 0;
  for (int i = 0; i < PROF_count(); i++)
    if (PROF_block->controllers[static_cast<std::size_t>(i)] != PROF_NOCONTROLLER) n++;
  return n;
}

// Does not look at the used mark, so the caller gets free entries as well and must test it.
ProfileOpponent* PROF_opprecord(ProfileRecords* area, int n) {
  return area && n >= 0 && n < PROF_OPPONENTS ? &area->opponents[static_cast<std::size_t>(n)] : nullptr;
}

// The depth charts take a profile's substitution records through their
// table (league/depth.h), filled when this module starts.
namespace {
// The constant exists for its initialiser, which fills the table as a side effect. Its value is
// never read, hence the attribute.
[[maybe_unused]] const bool profile_depthfilled = [] {
  depthroutines.unpacksubs = PROF_unpacksubs;
  depthroutines.applysubs = PROF_applysubs;
  return true;
}();
}  // namespace

// The all-time record check asks for the bound profiles and their names
// through its table (league/alltime.h), filled when this module starts.
namespace {
[[maybe_unused]] const bool profile_alltimefilled = [] {
  alltimeroutines.countbound = PROF_countbound;
  // When no profile has the id, the caller's buffer is left untouched. A name longer than the
  // buffer is cut and still gets its closing zero.
  alltimeroutines.profilename = [](int id, char* out, std::size_t size) {
    const UserProfile* p = PROF_byid(id);
    if (!p) return false;
    std::snprintf(out, size, "%s", PROF_name(*p).c_str());
    return true;
  };
  return true;
}();
}  // namespace
