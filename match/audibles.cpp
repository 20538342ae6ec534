/*
 * Puts plays from a loaded playbook into pairs 3 to 5 of a team's audible table, on the offense or
 * the defense half, and carries that table over a network game. PBOOK_audibles_side0 and
 * PBOOK_audibles_side1 load the book, set the side and push the screen; its events then move a
 * group, set, page and slot cursor held in audscreen. After a group or set change followgroup must
 * run before fillpage, because the page is cut from the play list it picks. A placed play goes
 * into the table at once, so leaving cancels nothing: the exit sends the table and loads the match
 * books again.
 */
#include "match/audibles.h"

#include <algorithm>
#include <cstdio>

#include "core/debug.h"
#include "core/input/ctrlconfig.h"
#include "match/igmroutines.h"
#include "match/seams/playcall_seam.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "match/playart.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "sim/vocab.h"
#include "match/audiblesdraw.h"
#include "ui/screen.h"

AudibleScreen audscreen;
// Thumbnails 0-2 show the three audible slots and those from 3 on show the plays of the page.
std::array<AudibleThumb, AUDS_THUMBS> audthumbs;
// Indexes matchteams, so code that reaches the table through it first refuses values above 1.
std::uint8_t audteam = 0;
std::uint8_t audcontroller = 0xFF;
ScreenDesc SETaudibles = {AUDS_enter, AUDS_process, AUDS_exit, nullptr, "SETaudibles", 0, 0, SCRF_OWNBACK, 0};

namespace {

AudibleScreen& S() { return audscreen; }

std::span<const PbookMenuEntry> list(int n) { return PBOOK_menulist(S().bookside, n); }

// In this style the screen starts on the play page and skips the group and set steps, so Back on
// the page leaves it.
bool arcade() { return gamestyle == 1; }

bool iscustom(const PbookMenuEntry& e) { return e.kind == 3 && PBOOK_text(S().bookside, e.id) == "CUSTOM"; }

// A u16 of the team's audible table: pair n's half of `side` (0 defense, 1
// offense) of the plays (formations = false) or the formations.
std::uint16_t tableword(int team, int n, int side, bool formations) {
  const auto& a = matchteams[team].matcharea;
  // Pair 4's offensive play is at 4 * 4 + 2 = byte 18 and its formation at byte 58; the low byte
  // comes first.
  const std::size_t at = (formations ? 40u : 0u) + static_cast<std::size_t>(n) * 4 + (side ? 2u : 0u);
  return static_cast<std::uint16_t>(a[at] | a[at + 1] << 8);
}
void settableword(int team, int n, int side, bool formations, std::uint16_t v) {
  auto& a = matchteams[team].matcharea;
  const std::size_t at = (formations ? 40u : 0u) + static_cast<std::size_t>(n) * 4 + (side ? 2u : 0u);
  a[at] = static_cast<std::uint8_t>(v);
  a[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

int playcount() { return static_cast<int>(list(S().playlist).size()); }

// Fills ten entries: the three plays before the page, the page itself, the three after it and one
// more. They point into the book's menu list, so they hold only as long as that list does.
void fillpage() {
  const auto plays = list(S().playlist);
  const int n = static_cast<int>(plays.size());
  std::fill(std::begin(S().page), std::end(S().page), nullptr);
  if (n == 0) return AUDS_drawthumbnails();
  int k = S().pagestart - 3;
  // Before the first page comes the last one. With 8 plays and pagestart 0, k = -3 + 9 = 6, so the
  // row before starts at play 6.
  if (k < 0) k = std::max(0, k + 3 * ((n + 2) / 3));
  for (int i = 0; i < 10; i++) {
    // Past the end, a new row starts again at play 0 while a row already begun repeats the last
    // play. With 8 plays the last row reads 6, 7, 7.
    if (k >= n) k = i % 3 == 0 ? 0 : n - 1;
    S().page[i] = &plays[static_cast<std::size_t>(k)];
    k++;
  }
  AUDS_drawthumbnails();
}

// The page play p (0-2), or null past the end of the list.
const PbookMenuEntry* pageplay(int p) {
  const auto plays = list(S().playlist);
  const std::size_t i = static_cast<std::size_t>(S().pagestart) + static_cast<std::size_t>(p);
  return p >= 0 && p < 3 && i < plays.size() ? &plays[i] : nullptr;
}

// The set list and the play list follow the group and set cursors.
void followgroup() {
  const auto groups = AUDS_groups();
  const auto top = list(S().toplist);
  if (groups.empty() || top.empty()) {
    S().setlist = S().playlist = 0;
    return;
  }
  // AUDS_groups gives positions in the top list, so the cursor has to go through it; used directly
  // it would land on a skipped entry.
  const int g = groups[std::min<std::size_t>(S().groupcursor, groups.size() - 1)];
  S().setlist = top[static_cast<std::size_t>(g)].child;
  const auto set = list(S().setlist);
  if (S().setcursor >= set.size()) S().setcursor = 0;
  S().playlist = set.empty() ? 0 : set[S().setcursor].child;
}

// Gives the first play of the last page. With 20 plays that is 19 / 3 * 3 = 18; in arcade style
// outside the front end the last six plays are left out, so 14 remain and the answer is 12.
int lastpage() {
  int n = playcount();
  if (arcade() && !igmfrontend) n -= 6;
  return n <= 0 ? 0 : (n - 1) / 3 * 3;
}

// Wraps at both ends. The set cursor and page start over, since they counted within the old
// group's lists.
void stepgroup(int step) {
  const int n = static_cast<int>(AUDS_groups().size());
  if (n <= 0) return;
  int c = S().groupcursor + step;
  S().groupcursor = static_cast<std::uint16_t>(c < 0 ? n - 1 : c >= n ? 0 : c);
  S().setcursor = 0;
  S().pagestart = 0;
  followgroup();
  fillpage();
  GFX_movesound();
}

void stepset(int step) {
  const int n = static_cast<int>(list(S().setlist).size());
  if (n <= 0) return;
  const int c = S().setcursor + step;
  S().setcursor = static_cast<std::uint16_t>(c < 0 ? n - 1 : c >= n ? 0 : c);
  S().pagestart = 0;
  followgroup();
  fillpage();
  if (n > 1) GFX_movesound();
}

void steppage(int step) {
  const int last = lastpage();
  int p = S().pagestart + 3 * step;
  // Stepping back from page 0 goes to the last page, and stepping on from the last goes to 0.
  S().pagestart = static_cast<std::uint16_t>(p < 0 ? last : p > last ? 0 : p);
  fillpage();
  GFX_movesound();
}

void stepcursor(int step) {
  std::uint8_t& c = S().mode == AUDS_SLOT ? S().slotcursor : S().pagecursor;
  // The added 3 keeps the remainder from going negative: left from 0 gives (0 + 3 - 1) % 3 = 2.
  c = static_cast<std::uint8_t>((c + 3 + step) % 3);
  S().boxx = static_cast<std::int16_t>(182 + 138 * c);
  GFX_movesound();
}

void setmode(std::uint8_t m) {
  S().previousmode = S().mode;
  S().mode = m;
}

// Pair 3 + k of the screen side gets page play p.
void assign(int p, int k) {
  const PbookMenuEntry* e = pageplay(p);
  if (!e || k < 0 || k > 2 || audteam > 1) return;
  std::uint16_t play = e->child;
  // Only an offensive play carries the flip bit; valuesok on the receiving side refuses it in a
  // defensive play.
  if (S().side == 1 && S().flip) play |= AUDS_FLIP;
  settableword(audteam, 3 + k, S().side, false, play);
  settableword(audteam, 3 + k, S().side, true, e->id);
  AUDS_drawthumbnails();
}

void leave() {
  GFX_selectsound();
  // Without a screen manager there is no screen to pop, so the exit step is called directly.
  if (SCR_manager()) SCR_pop();
  else AUDS_exit(&audscreen);
}

// The sender holds a team when one of its controllers plays for it.
bool holds(const NetPlayer* p, int team) {
  // A first slot of 255 means the player has no controllers.
  if (!p || p->firstslot == 255) return false;
  for (int c = p->firstslot; c < p->firstslot + p->controllers && c < 16; c++)
    if (controllerteam[c] == team) return true;
  return false;
}

// The values of a side's half of the table against that side's book, when
// the loaded book is the team's.
bool valuesok(std::span<const std::uint8_t> m, int team) {
  for (int n = 0; n < 10; n++)
    for (int side = 0; side < 2; side++) {
      const std::size_t at = 2 + static_cast<std::size_t>(n) * 4 + (side ? 2u : 0u);
      const std::uint16_t play = static_cast<std::uint16_t>(m[at] | m[at + 1] << 8);
      const std::uint16_t form = static_cast<std::uint16_t>(m[at + 40] | m[at + 41] << 8);
      // An id uses the low 13 bits and the flip bit is 0x2000, so the two bits above must be
      // clear.
      if ((play | form) & 0xC000) return false;
      if (side == 0 && (play & AUDS_FLIP)) return false;
      const int book = side == 1 ? 0 : 1;
      const int loaded = side == 1 ? offenseteam : defenseteam;
      // The id ranges can be checked only against a book that is loaded and ready for this team;
      // otherwise just the bit tests above apply.
      if (loaded != team || PBOOK_state(book) != PbookState::Ready) continue;
      // The flip bit comes off before the range test. An id of 0 passes even when the book's count
      // is 0.
      if ((play & ~AUDS_FLIP) >= PBOOK_playcount(book) && play != 0) return false;
      if (form >= PBOOK_formationcount(book) && form != 0) return false;
    }
  return true;
}

int drop(const char* why) {
  errorf("PBOOK_netaudibles - MESSAGE 74 DROPPED: %s\n", why);
  return 0;
}

}  // namespace

// Returns positions in the top list, not entries. If five entries have CUSTOM at position 2,
// positions 0, 1, 3 and 4 are left and the last is dropped, giving 0, 1, 3.
std::vector<int> AUDS_groups() {
  const auto top = list(S().toplist);
  std::vector<int> out;
  for (std::size_t i = 0; i < top.size(); i++)
    if (!iscustom(top[i])) out.push_back(static_cast<int>(i));
  if (!out.empty()) out.pop_back();  // the special-teams group
  return out;
}

void AUDS_enter(void*) {
  AUDS_drawclose();  // the markers' pictures follow the side
  AudibleScreen& s = S();
  // The side is chosen before the screen is pushed, so it has to outlive the reset of the other
  // fields.
  const std::uint8_t side = s.side;
  s = AudibleScreen{};
  s.side = side;
  // Sides and books are numbered the opposite way round: the offense is side 1 but book 0. It must
  // be set before followgroup, which looks the lists up in that book.
  s.bookside = side == 1 ? 0 : 1;
  s.open = 1;
  s.mode = arcade() ? AUDS_PAGE : AUDS_GROUP;
  followgroup();
  fillpage();
  AUDS_drawsync();
}

// Select goes group, set, page, slot, and Back retraces it; the defense has no set step and goes
// straight from group to page.
EventCode AUDS_process(void*, Control*, EventCode code) {
  AudibleScreen& s = S();
  const bool offense = s.side == 1;
  switch (code) {
    case EV_UP:
    case EV_DOWN: {
      const int step = code == EV_UP ? -1 : 1;
      if (s.mode == AUDS_GROUP) stepgroup(step);
      else if (s.mode == AUDS_SET) stepset(step);
      else if (s.mode == AUDS_PAGE) steppage(step);
      break;
    }
    case EV_LEFT:
    case EV_RIGHT:
      if (s.mode == AUDS_PAGE || s.mode == AUDS_SLOT) stepcursor(code == EV_LEFT ? -1 : 1);
      break;
    case EV_SELECT:
      GFX_selectsound();
      if (s.mode == AUDS_GROUP) {
        if (offense) {
          setmode(AUDS_SET);
        } else {
          s.pagestart = 0;
          fillpage();
          setmode(AUDS_PAGE);
        }
      } else if (s.mode == AUDS_SET) {
        setmode(AUDS_PAGE);
      } else if (s.mode == AUDS_PAGE) {
        setmode(AUDS_SLOT);
      } else {
        // Select on a slot stores the page play there and returns to the page, so another play can
        // be placed straight away.
        assign(s.pagecursor, s.slotcursor);
        setmode(AUDS_PAGE);
      }
      break;
    case EV_BACK:
      if (s.mode == AUDS_GROUP || (s.mode == AUDS_PAGE && arcade())) {
        leave();
      } else {
        GFX_selectsound();
        if (s.mode == AUDS_SET) setmode(AUDS_GROUP);
        else if (s.mode == AUDS_PAGE) setmode(offense ? AUDS_SET : AUDS_GROUP);
        else setmode(AUDS_PAGE);
      }
      break;
    case EV_PAIRNEXT:
      // The flip button (0x08000000 of the menus' words).
      AUDS_flip();
      break;
    default: break;
  }
  AUDS_drawsync();
  return EV_NONE;
}

void AUDS_exit(void*) {
  // A second exit does nothing, so the table is not sent and the books are not loaded twice.
  if (!S().open) return;
  S().open = 0;
  AUDS_drawclose();
  PBOOK_sendaudibles();
  // Opening the screen loaded audteam's book in place of one of the match's two, so both are put
  // back for the teams on offense and defense.
  ROSTER_loadoffense(offenseteam);
  ROSTER_loaddefense(defenseteam);
}

void AUDS_flip() {
  AudibleScreen& s = S();
  if (s.side != 1 || (s.mode != AUDS_PAGE && s.mode != AUDS_SLOT)) return;
  const auto set = list(s.setlist);
  // A special set (a kick) is never flipped: its formation says so.
  if (s.setcursor < set.size()) {
    const auto f = PBOOK_formation(s.bookside, set[s.setcursor].id);
    if (f.size() > 2 && (f[2] & 0x40)) return;
  }
  // Changes the page's pictures and the plays placed from now on; a play already in a slot keeps
  // the flip it was stored with.
  s.flip ^= 1;
  AUDS_drawthumbnails();
  GFX_movesound();
  AUDS_drawsync();
}

// Places a play without using the mode or the cursors, so it works at any step of the screen.
void AUDS_drop(int pageplay, int slot) {
  if (pageplay < 0 || pageplay > 2 || slot < 0 || slot > 2) return;
  assign(pageplay, slot);
  AUDS_drawsync();
}

void AUDS_clickslot(int slot) {
  if (slot < 0 || slot > 2) return;
  S().slotcursor = static_cast<std::uint8_t>(slot);
  S().boxx = static_cast<std::int16_t>(182 + 138 * slot);
  GFX_movesound();
  AUDS_drawsync();
}

// Finds where player k (0-10) of the formation under the set cursor stands. On false, both
// coordinates are -1.
bool AUDS_markerspot(int k, int* x, int* y) {
  *x = *y = -1;
  const AudibleScreen& s = S();
  if (k < 0 || k > 10 || arcade()) return false;
  const auto set = list(s.setlist);
  if (set.empty()) return false;
  const int formation = set[std::min<std::size_t>(s.setcursor, set.size() - 1)].id;
  const auto art = PBOOK_formationart(s.bookside, formation);
  if (art.size() < PART_FORMATIONARTBYTES || art[24] == PART_NOART) return false;
  // Each player has two bytes: across in 7 bits, and depth in 6 bits that is doubled to reach the
  // same 128 scale. Across 64 lands at half the marker width; flipped it becomes 63.
  int across = art[static_cast<std::size_t>(2 * k)] & 0x7F;
  const int depth = 2 * (art[static_cast<std::size_t>(2 * k + 1)] & 0x3F);
  if (s.side == 1 && s.flip) across = 127 - across;
  *x = AUDS_MARKERX + across * AUDS_MARKERWIDTH / 128;
  // The offense is laid out downward from the top edge and the defense upward from the bottom
  // edge.
  const int down = depth * AUDS_MARKERDEPTH / 128;
  *y = s.side == 1 ? AUDS_MARKERY + down : AUDS_MARKERY + AUDS_MARKERDEPTH - down;
  return true;
}

int AUDS_slotkind(int k) {
  if (k < 0 || k > 2 || audteam > 1) return 0;
  const std::uint16_t play = tableword(audteam, 3 + k, S().side, false) & static_cast<std::uint16_t>(~AUDS_FLIP);
  const auto script = PBOOK_play(S().bookside, play);
  if (script.size() < 4) return 0;
  // Looks at two bits of the script's second word: 0x3000 gives 2, while 0x6000 gives 0 because
  // both bits are set.
  return ((script[2] | script[3] << 8) & 0x6000) == 0x2000 ? 2 : 0;
}

std::string AUDS_slotkey(int k) {
  // These are bits 31, 30 and 29, the ones that pick audibles 1 to 3 while a marker is up.
  static constexpr std::uint32_t kButtons[3] = {0x80000000u, 0x40000000u, 0x20000000u};
  if (k < 0 || k > 2) return "";
  if (const ControlConfig* c = audcontroller < 16 ? CTRL_config(audcontroller, 0) : nullptr)
    for (const ControlBinding& b : c->bindings)
      if (b.source == BIND_KEY && (b.flag & kButtons[k]) && b.bit < 256) {
        char name[32] = {};
        CTRL_keyname(static_cast<int>(b.bit), name);
        name[sizeof name - 1] = 0;
        if (name[0]) return name;
      }
  // Used when there is no controller configuration or no key with a name is bound to the button;
  // slot 0 then reads BTN 1.
  return "BTN " + std::to_string(k + 1);
}

// Slider 0 runs over sets in the set step and over groups in the others; slider 1 runs over pages,
// so 20 plays give 18 / 3 = 6.
int AUDS_slidermax(int n) {
  const AudibleScreen& s = S();
  if (n == 0) {
    if (arcade()) return 0;
    const int count = s.mode == AUDS_SET ? static_cast<int>(list(s.setlist).size())
                                         : static_cast<int>(AUDS_groups().size());
    return std::max(count - 1, 0);
  }
  return n == 1 ? lastpage() / 3 : 0;
}

int AUDS_slidervalue(int n) {
  const AudibleScreen& s = S();
  if (n == 0) return arcade() ? 0 : s.mode == AUDS_SET ? s.setcursor : s.groupcursor;
  return n == 1 ? s.pagestart / 3 : 0;
}

bool AUDS_sliderenabled(int n) { return S().open && (n == 0 || n == 1) && AUDS_slidermax(n) > 0; }

void AUDS_slidermoved(int n, int value) {
  AudibleScreen& s = S();
  if (!AUDS_sliderenabled(n)) return;
  const int v = std::clamp(value, 0, AUDS_slidermax(n));
  // Stops here when the value is unchanged, so the page is not refilled and no sound plays.
  if (v == AUDS_slidervalue(n)) return;
  if (n == 0 && s.mode == AUDS_SET) {
    s.setcursor = static_cast<std::uint16_t>(v);
  } else if (n == 0) {
    s.groupcursor = static_cast<std::uint16_t>(v);
    s.setcursor = 0;
  }
  // The page slider counts pages while pagestart counts plays, so value 2 means play 6. Moving
  // slider 0 goes back to the first page.
  s.pagestart = n == 1 ? static_cast<std::uint16_t>(v * 3) : 0;
  if (n == 0) followgroup();
  fillpage();
  GFX_movesound();
  AUDS_drawsync();
}

std::string AUDS_formationcaption() {
  if (arcade()) return "-";
  const auto set = list(S().setlist);
  if (set.empty()) return "";
  const int formation = set[std::min<std::size_t>(S().setcursor, set.size() - 1)].id;
  const std::string name(PBOOK_formationname(S().bookside, formation));
  if (S().mode == AUDS_GROUP) return name;
  return name + " - " + std::string(PBOOK_setname(S().bookside, formation));
}

std::string AUDS_slotname(int k) {
  if (k < 0 || k > 2 || audteam > 1) return "";
  // The flip bit belongs to the table's word only, so it comes off before the playbook is asked
  // for the play.
  const std::uint16_t play = tableword(audteam, 3 + k, S().side, false) & static_cast<std::uint16_t>(~AUDS_FLIP);
  const auto script = PBOOK_play(S().bookside, play);
  if (script.size() < 2) return "";
  return std::string(PBOOK_text(S().bookside, script[0] | script[1] << 8));
}

std::string AUDS_pagename(int p) {
  const PbookMenuEntry* e = pageplay(p);
  if (!e) return "AVAILABLE";
  const auto script = PBOOK_play(S().bookside, e->child);
  if (script.size() < 2) return "";
  return std::string(PBOOK_text(S().bookside, script[0] | script[1] << 8));
}

// Opens the offense's half. The side must be set before the push, because AUDS_enter keeps it and
// picks the book from it.
int PBOOK_audibles_side0() {
  ROSTER_loadoffense(audteam);
  audscreen.side = 1;
  SCR_push(&SETaudibles);
  return 28;
}

int PBOOK_audibles_side1() {
  ROSTER_loaddefense(audteam);
  audscreen.side = 0;
  SCR_push(&SETaudibles);
  return 28;
}

// Lays the message out as type, team and then the team's match area unchanged. A team outside 0-1
// gives a message of the full length filled with zeros.
std::vector<std::uint8_t> PBOOK_audiblebytes(int team) {
  std::vector<std::uint8_t> m(AUDS_MESSAGEBYTES, 0);
  if (team < 0 || team > 1) return m;
  ByteWriter w(m);
  w.u8(NETM_AUDIBLES);
  w.u8(static_cast<std::uint8_t>(team));
  for (std::uint8_t b : matchteams[team].matcharea) w.u8(b);
  return m;
}

void PBOOK_sendaudibles() {
  // Nothing is sent from the front end, without a connected player, or when audteam is not a team.
  if (igmfrontend || !NETG_connectedplayer() || audteam > 1) return;
  const auto m = PBOOK_audiblebytes(audteam);
  if (NETG_ishost(0)) NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
  else NETG_sendto(NETG_localplayer(), m.data(), static_cast<int>(m.size()));
}

// The length is checked first because the later tests read fixed places in the message. The table
// is copied only after every test has passed, so a dropped message changes nothing.
int PBOOK_netaudibles(const NetConnection* from, std::span<const std::uint8_t> m) {
  if (m.size() != AUDS_MESSAGEBYTES || m[0] != NETM_AUDIBLES) return drop("WRONG LENGTH");
  const NetPlayer* p = from ? NETG_playerbyconn(from) : nullptr;
  if (!p || (p->flags & NETP_LOCAL)) return drop("NOT FROM A PEER");
  // The host takes a table from any remote player, while a client takes one only from the host.
  if (!NETG_ishost(0) && !(p->flags & NETP_HOST)) return drop("NOT FROM THE HOST");
  const int team = m[1];
  if (team > 1) return drop("NO SUCH TEAM");
  if (!holds(p, team)) return drop("THE SENDER DOES NOT HOLD THE TEAM");
  if (!valuesok(m, team)) return drop("VALUES OUTSIDE THE BOOKS");
  std::copy(m.begin() + 2, m.end(), matchteams[team].matcharea.begin());
  return 1;
}

void AUDS_drawthumbnails() {
  const AudibleScreen& s = S();
  const int book = s.bookside;
  const bool offense = s.side == 1;
  for (int t = 0; t < AUDS_THUMBS; t++) {
    AudibleThumb& th = audthumbs[static_cast<std::size_t>(t)];
    // Two pixels share a byte, hence half the width. Clearing first leaves a blank picture when
    // there is no play to draw.
    th.pixels.assign(PART_THUMBWIDTH / 2 * PART_THUMBHEIGHT, 0);
    th.flipped = 0;
    // Stays -1 when the page has no play at this place, which skips the drawing below.
    int play = -1, formation = 0;
    bool flipped = false;
    if (t < 3) {
      if (audteam > 1) continue;
      const std::uint16_t v = tableword(audteam, 3 + t, s.side, false);
      play = v & ~AUDS_FLIP;
      formation = tableword(audteam, 3 + t, s.side, true);
      flipped = offense && (v & AUDS_FLIP);
    } else if (const PbookMenuEntry* e = pageplay(t - 3)) {
      play = e->child;
      formation = e->id;
      flipped = offense && s.flip;
    }
    if (play < 0) continue;
    const PartBitmap bitmap{th.pixels, PART_THUMBWIDTH, PART_THUMBHEIGHT};
    (flipped ? PART_drawflipped : PART_draw)(bitmap, PBOOK_formationart(book, formation), PBOOK_playart(book, play),
                                              book);
    th.flipped = flipped ? 1 : 0;
    th.draws++;
  }
}

void AUDS_reset() {
  // The drawing is closed before the screen state it shows is cleared.
  AUDS_drawclose();
  AUDS_drawon(nullptr);
  audcontroller = 0xFF;
  audthumbs = {};
  audscreen = AudibleScreen{};
  audteam = 0;
}
