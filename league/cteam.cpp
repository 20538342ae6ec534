/*
 * Holds the custom teams in memory and converts each to and from a fixed-size byte image. Teams in
 * the list are numbered by position, straight after the roster's own teams, while the single
 * edited team lives outside the list under CTEAM_EDITED. CTEAM_loadall rebuilds the list through
 * the device given to CTEAM_setdevice, so the device has to be set first or the list comes out
 * empty. All functions share the one state behind cteamstate(), which owns the teams; callers get
 * plain pointers into it.
 */
#include "league/cteam.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "core/cteamroutines.h"
#include "core/debug.h"
#include "league/bytes.h"
#include "league/roster.h"
#include "ui/msgbox.h"

// The terms follow the order in the image: flags, unused bytes, link, look, team record, players.
// The second assertion breaks the look down into stadium, base team, unused word and two palettes.
static_assert(CUSTOMTEAM_BYTES == 1 + 3 + 4 + CUSTOMTEAM_LOOKBYTES + TEAMRECORD_BYTES + ROSTER_SLOTS * PLAYERRECORD_BYTES);
static_assert(CUSTOMTEAM_LOOKBYTES == 4 + 2 + 2 + 2 * CTEAM_COLOURS * 4);

namespace {

// Both offsets follow from the sizes asserted above: the team record starts where the look ends,
// and the players start 221 bytes later. A change to any of those sizes has to move them too.
constexpr std::size_t kCteamTeamAt = 2064;
constexpr std::size_t kCteamPlayersAt = 2285;

// The list holds pointers, not teams, so a CustomTeam handed out stays at its address when the
// vector grows or a team is inserted in front.
struct CteamState {
  std::vector<std::unique_ptr<CustomTeam>> list;
  std::unique_ptr<CustomTeam> edited;
  int lastteam = CTEAM_NOLISTLAST;
  DisplayObject* preview = nullptr;
  DisplayObject* (*makepreview)() = nullptr;
  const CteamDevice* device = nullptr;
  CteamBox box = nullptr;
  std::string title;
};

CteamState& cteamstate() {
  static CteamState s;
  return s;
}

// Keeps list numbers below CTEAM_EDITED: a full list ends at CTEAM_EDITED - 1. The floor at 0
// covers a roster that already reaches that number.
int cteamlistlimit() { return std::max(0, CTEAM_EDITED - static_cast<int>(ROSTER_teamcount())); }

// Call this after the list has changed and while it has entries. For an empty list it would give
// the last roster team, so CTEAM_loadall sets CTEAM_NOLISTLAST itself.
void cteamsetlast() {
  CteamState& s = cteamstate();
  s.lastteam = ROSTER_teamcount() + static_cast<int>(s.list.size()) - 1;
}

void cteamwritepalette(ByteWriter& w, const CustomPalette& p) {
  for (std::uint32_t c : p) w.le32(c);
}
void cteamreadpalette(ByteReader& r, CustomPalette& p) {
  for (std::uint32_t& c : p) c = r.le32();
}

// What makes a decoded image unusable, or null when it is sound.
const char* cteamfault(const CustomTeam& t) {
  if (!REC_teamtextsok(t.team.info)) return "a team text is not terminated";
  bool empty = false;
  for (int i = 0; i < ROSTER_SLOTS; i++) {
    const PlayerId id = t.team.roster[static_cast<std::size_t>(i)];
    const PlayerRecord& p = t.players[static_cast<std::size_t>(i)];
    // An empty slot ends the checks for that slot, so its player record may hold anything.
    if (id == PID_EMPTY) {
      empty = true;
      continue;
    }
    // Players must fill the slots from the front, because CTEAM_checkusable stops counting at the
    // first empty slot.
    if (empty) return "the roster slots are not packed";
    if (id >= ROSTER_SLOTS) return "a player id out of range";
    // 255 is what CTEAM_emptyplayer stores, so it is accepted beside 0-99.
    if (p.jersey > 99 && p.jersey != 255) return "a jersey number out of range";
    if (REC_code(p) >= POS_OWNCOUNT) return "a position out of range";
    if (!REC_terminated(p.name)) return "a player name is not terminated";
  }
  return nullptr;
}

}  // namespace

// ---- the image ----

void CTEAM_writeimage(const CustomTeam& t, CustomImage out) {
  // The writer covers the part up to the end of the look; the team and the players are placed by
  // their fixed offsets.
  ByteWriter w(out);
  w.u8(t.flags);
  w.raw(t.unused);
  // The four bytes must still be written to keep the later fields in place; CTEAM_readimage skips
  // them.
  w.le32(0);  // the in-memory link of old: never meaningful outside memory
  w.le32(t.look.stadium);
  w.le16(t.look.baseteam);
  w.le16(t.look.unused);
  cteamwritepalette(w, t.look.home);
  cteamwritepalette(w, t.look.away);
  REC_writeteam(t.team, std::span<std::uint8_t, TEAMRECORD_BYTES>(out.data() + kCteamTeamAt, TEAMRECORD_BYTES));
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_writeplayer(t.players[static_cast<std::size_t>(i)],
                    PlayerBytes(out.data() + kCteamPlayersAt + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES));
}

// Decodes into a local team and assigns out as the last step, so a refused image leaves the
// caller's team unchanged. The reason is stored on refusal only, and why may be null.
bool CTEAM_readimage(ConstCustomImage in, CustomTeam& out, const char** why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (std::all_of(in.begin(), in.end(), [](std::uint8_t b) { return b == 0; }))
    return refuse("the image is all zero bytes (a damaged chunk)");
  CustomTeam t;
  ByteReader r(in);
  t.flags = r.u8();
  r.raw(t.unused);
  r.skip(4);
  t.look.stadium = r.le32();
  t.look.baseteam = r.le16();
  t.look.unused = r.le16();
  cteamreadpalette(r, t.look.home);
  cteamreadpalette(r, t.look.away);
  REC_readteam(std::span<const std::uint8_t, TEAMRECORD_BYTES>(in.data() + kCteamTeamAt, TEAMRECORD_BYTES), t.team);
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_readplayer(ConstPlayerBytes(in.data() + kCteamPlayersAt + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES),
                   t.players[static_cast<std::size_t>(i)]);
  if (const char* fault = cteamfault(t)) return refuse(fault);
  // Values other code uses as indices are brought into range rather than
  // refused: the team still plays, with the default uniform or stadium.
  if (t.look.baseteam >= ROSTER_teamcount()) t.look.baseteam = CTEAM_DEFAULTBASE;
  if (t.look.stadium >= CTEAM_STADIUMS) t.look.stadium = 0;
  if (t.team.info.stadium >= CTEAM_STADIUMS) t.team.info.stadium = 0;
  out = t;
  return true;
}

PlayerRecord CTEAM_emptyplayer() {
  PlayerRecord p{};
  p.jersey = 255;
  p.position = 255;
  return p;
}

// The result has no players, so CTEAM_checkusable rejects it until enough are added. Its team
// number is left at 0 for the caller to set.
void CTEAM_defaultteam(CustomTeam& t) {
  t = CustomTeam{};
  t.flags = CTEAM_MODIFIED | CTEAM_BASEUNIFORM;
  t.look.baseteam = CTEAM_DEFAULTBASE;
  t.players.fill(CTEAM_emptyplayer());
  t.team.roster.fill(PID_EMPTY);
  REC_settext(t.team.info.shortname, "BEAVERS");
  REC_settext(t.team.info.fullname, "BEAVERS");
  REC_settext(t.team.info.region, "FL");
  REC_settext(t.team.info.city, "QUELLMAR");
  REC_settext(t.team.info.abbreviation, "BVR");
}

// ---- the list ----

void CTEAM_startup() {
  CteamState& s = cteamstate();
  s.list.clear();
  // Drops the pointer without deleting the object.
  s.preview = nullptr;
  s.lastteam = CTEAM_NOLISTLAST;
}

// Goes further than startup, which leaves the edited team, the device and the box alone. The
// preview maker stays registered through both.
void CTEAM_shutdown() {
  CTEAM_startup();
  CteamState& s = cteamstate();
  s.edited.reset();
  s.device = nullptr;
  s.box = nullptr;
}

void CTEAM_install() { cteamroutines = {CTEAM_startup, CTEAM_shutdown}; }

// The cast turns a negative number into a very large one, so -1 counts as custom; CTEAM_get then
// finds no team for it.
int CTEAM_iscustom(int team) { return static_cast<unsigned>(team) >= ROSTER_teamcount() || team == CTEAM_EDITED ? 1 : 0; }

CustomTeam* CTEAM_get(int team) {
  CteamState& s = cteamstate();
  if (team == CTEAM_EDITED) return s.edited.get();
  const int n = team - ROSTER_teamcount();
  if (n < 0 || n >= static_cast<int>(s.list.size())) return nullptr;
  return s.list[static_cast<std::size_t>(n)].get();
}

// The reverse of CTEAM_get, comparing addresses and not contents. Null or a team from elsewhere
// gives 0.
int CTEAM_number(const CustomTeam* team) {
  CteamState& s = cteamstate();
  if (!team) return 0;
  if (team == s.edited.get()) return CTEAM_EDITED;
  for (std::size_t i = 0; i < s.list.size(); i++)
    if (s.list[i].get() == team) return ROSTER_teamcount() + static_cast<int>(i);
  return 0;
}

const CustomPalette* CTEAM_uniform(int team, int side) {
  const CustomTeam* t = CTEAM_get(team);
  if (!t) return nullptr;
  return side ? &t->look.away : &t->look.home;
}

const TeamRecord* CTEAM_names(int team) {
  const CustomTeam* t = CTEAM_get(team);
  return t ? &t->team : nullptr;
}

std::string CTEAM_title(int team) {
  const CustomTeam* t = CTEAM_get(team);
  return t ? std::string(REC_text(t->team.info.shortname)) : std::string();
}

int CTEAM_count() { return static_cast<int>(cteamstate().list.size()); }

// A roster team is its own base. A custom number with no team behind it falls back to the default
// base.
int CTEAM_baseteam(int team) {
  if (!CTEAM_iscustom(team)) return team;
  const CustomTeam* t = CTEAM_get(team);
  return t ? t->look.baseteam : CTEAM_DEFAULTBASE;
}

int CTEAM_lastteam() { return cteamstate().lastteam; }

// Appends, so the numbers of the teams already listed do not change. Returns null when no number
// is left.
CustomTeam* CTEAM_new() {
  CteamState& s = cteamstate();
  if (static_cast<int>(s.list.size()) >= cteamlistlimit()) return nullptr;
  auto t = std::make_unique<CustomTeam>();
  CTEAM_defaultteam(*t);
  s.list.push_back(std::move(t));
  cteamsetlast();
  // cteamsetlast has just run, so lastteam is the number of the team added.
  s.list.back()->team.info.number = static_cast<std::uint8_t>(s.lastteam);
  return s.list.back().get();
}

// Destroys the listed teams, so pointers obtained from the list must not be used afterwards.
void CTEAM_poolclear() { cteamstate().list.clear(); }

// A null argument matches any team, and the first team that meets all the given parts is returned.
CustomTeam* CTEAM_find(const CustomTeamLook* look, const TeamInfo* info,
                       const std::array<PlayerRecord, ROSTER_SLOTS>* players,
                       const std::array<PlayerId, ROSTER_SLOTS>* ids) {
  for (const auto& t : cteamstate().list) {
    if (look && !(t->look == *look)) continue;
    if (info) {
      TeamInfo a = t->team.info, b = *info;
      // The number reflects the position in the list and not the team itself, so it is blanked on
      // both copies before comparing.
      a.number = b.number = 0;
      if (!(a == b)) continue;
    }
    if (players && !(t->players == *players)) continue;
    if (ids && !(t->team.roster == *ids)) continue;
    return t.get();
  }
  return nullptr;
}

void CTEAM_renumber() {
  const auto& list = cteamstate().list;
  for (std::size_t i = 0; i < list.size(); i++)
    list[i]->team.info.number = static_cast<std::uint8_t>(ROSTER_teamcount() + i);
}

// A number without a team counts as 0 players and is refused like a short roster.
int CTEAM_checkusable(int team, int show) {
  const CustomTeam* t = CTEAM_get(team);
  int players = 0;
  if (t)
    while (players < ROSTER_SLOTS && t->team.roster[static_cast<std::size_t>(players)] != PID_EMPTY) players++;
  if (players >= CTEAM_MINPLAYERS) return 1;
  if (show == 1) {
    // The string needs a name of its own because lines keeps a pointer into it until the box has
    // been shown.
    const std::string first = "CANNOT USE THE " + (t ? std::string(REC_text(t->team.info.shortname)) : std::string());
    // The text spells out 22 while the test uses CTEAM_MINPLAYERS, so change the two together.
    const char* const lines[3] = {first.c_str(), "CUSTOM TEAM.", "THE TEAM MUST CONTAIN AT LEAST 22 PLAYERS."};
    if (CteamBox box = cteamstate().box) {
      box(lines, "OK");
    } else {
      MessageBox m;
      MSGBOX_clear(&m);
      for (int i = 0; i < 3; i++) m.lines[i] = lines[i];
      m.buttons[0] = "OK";
      MSGBOX_show(&m);
    }
  }
  return 0;
}

void CTEAM_setbox(CteamBox box) { cteamstate().box = box; }

// ---- the edited team ----

CustomTeam* CTEAM_edited() { return cteamstate().edited.get(); }
int CTEAM_editing() { return cteamstate().edited ? 1 : 0; }

// An existing edited team is reset in place, so pointers to it stay valid but see the default
// contents.
CustomTeam* CTEAM_newedited() {
  CteamState& s = cteamstate();
  if (!s.edited) s.edited = std::make_unique<CustomTeam>();
  CTEAM_defaultteam(*s.edited);
  return s.edited.get();
}

void CTEAM_freeedited() { cteamstate().edited.reset(); }

std::string CTEAM_savetitle(const CustomTeam& team) {
  static constexpr std::string_view kKept =
      "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz 0123456789~`!@#^&()-_=+{}";
  // Each character outside the kept set becomes an underscore and the length stays the same: ST.
  // JOHN'S turns into ST_ JOHN_S.
  std::string title(REC_text(team.team.info.shortname));
  for (char& c : title)
    if (kKept.find(c) == std::string_view::npos) c = '_';
  return title;
}

// ---- list build ----

void CTEAM_setdevice(const CteamDevice* device) { cteamstate().device = device; }

void CTEAM_loadall() {
  CteamState& s = cteamstate();
  s.list.clear();
  const CteamDevice* d = s.device;
  const int count = d && d->open ? d->open() : 0;
  if (count <= 0) {
    s.lastteam = CTEAM_NOLISTLAST;
    // The device is closed even when open reported nothing or failed.
    if (d && d->close) d->close();
    return;
  }
  std::vector<std::uint8_t> bytes(CUSTOMTEAM_BYTES);
  const CustomImage image(bytes.data(), CUSTOMTEAM_BYTES);
  for (int n = 0; n < count; n++) {
    // One buffer serves all the files; a file that does not load is passed over without a message.
    if (!d->load || !d->load(n, image)) continue;
    if (static_cast<int>(s.list.size()) >= cteamlistlimit()) {
      errorf("CTEAM_loadall - NO TEAM NUMBER LEFT FOR CUSTOM TEAM FILE %d, SKIPPED\n", n);
      continue;
    }
    auto t = std::make_unique<CustomTeam>();
    const char* why = "";
    if (!CTEAM_readimage(image, *t, &why)) {
      errorf("CTEAM_loadall - CUSTOM TEAM FILE %d SKIPPED: %s\n", n, why);
      continue;
    }
    // Inserting in front reverses the order: files 0, 1 and 2 end up listed as 2, 1, 0.
    s.list.insert(s.list.begin(), std::move(t));
    cteamsetlast();
  }
  if (d->close) d->close();
  // When every file was skipped, cteamsetlast never ran and lastteam still holds its earlier
  // value.
  if (s.list.empty()) s.lastteam = CTEAM_NOLISTLAST;
  // Each insertion in front shifted the teams behind it, so numbers are assigned once the order is
  // final.
  CTEAM_renumber();
}

// ---- the logo object ----

void CTEAM_setpreviewmaker(DisplayObject* (*make)()) { cteamstate().makepreview = make; }

DisplayObject* CTEAM_previewobj() {
  CteamState& s = cteamstate();
  // Built on first request and then reused. If the maker returns null, the next call tries again.
  if (!s.preview && s.makepreview) s.preview = s.makepreview();
  return s.preview;
}

// Forgets the object without freeing it, and the next CTEAM_previewobj makes a new one.
void CTEAM_droppreview() { cteamstate().preview = nullptr; }
