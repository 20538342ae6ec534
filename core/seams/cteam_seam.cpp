/*
 * Keeps the custom teams in a list and converts single teams to and from a fixed-size byte image.
 * A team's number is the roster's team count plus its list position, so lookups are plain
 * subtraction and numbers hold until the list is cleared. The image's leading fields go through a
 * byte cursor, while the team and player records are placed at fixed offsets.
 */
#include "core/seams/cteam_seam.h"

#include <memory>
#include <string>
#include <vector>

#include "league/bytes.h"
#include "league/roster.h"

// Guards the fixed offsets below: 1 + 3 + 4 + 2056 puts the team record at 2064, and the players
// start at 2285.
static_assert(CUSTOMTEAM_BYTES == 1 + 3 + 4 + CUSTOMTEAM_LOOKBYTES + TEAMRECORD_BYTES + ROSTER_SLOTS * PLAYERRECORD_BYTES);

namespace {
std::vector<std::unique_ptr<CustomTeam>> teams;
}  // namespace

void CTEAM_writeimage(const CustomTeam& t, std::span<std::uint8_t, CUSTOMTEAM_BYTES> out) {
  ByteWriter w(out);
  w.u8(t.flags);
  w.raw(t.unused);
  w.le32(0);
  w.raw(t.look);
  REC_writeteam(t.team, std::span<std::uint8_t, TEAMRECORD_BYTES>(out.data() + 2064, TEAMRECORD_BYTES));
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_writeplayer(t.players[i], PlayerBytes(out.data() + 2285 + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES));
}

void CTEAM_readimage(std::span<const std::uint8_t, CUSTOMTEAM_BYTES> in, CustomTeam& t) {
  ByteReader r(in);
  t.flags = r.u8();
  r.raw(t.unused);
  r.skip(4);
  r.raw(t.look);
  REC_readteam(std::span<const std::uint8_t, TEAMRECORD_BYTES>(in.data() + 2064, TEAMRECORD_BYTES), t.team);
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_readplayer(ConstPlayerBytes(in.data() + 2285 + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES), t.players[i]);
}

// A negative number turns into a huge unsigned one and so counts as custom, though CTEAM_get then
// finds no record for it.
int CTEAM_iscustom(int team) { return static_cast<unsigned>(team) >= ROSTER_teamcount() || team == 255 ? 1 : 0; }

CustomTeam* CTEAM_get(int team) {
  const int n = team - ROSTER_teamcount();
  if (team == 255 || n < 0 || n >= static_cast<int>(teams.size())) return nullptr;
  return teams[static_cast<std::size_t>(n)].get();
}

const TeamRecord* CTEAM_names(int team) {
  const CustomTeam* t = CTEAM_get(team);
  return t ? &t->team : nullptr;
}

CustomTeam* CTEAM_new() {
  const int number = ROSTER_teamcount() + static_cast<int>(teams.size());
  // 255 stays reserved for the edited team, and the limit also keeps the number within its byte.
  if (number >= 255) return nullptr;
  auto t = std::make_unique<CustomTeam>();
  t->team.info.number = static_cast<std::uint8_t>(number);
  // Each record has its own allocation, so links and returned pointers survive growth of the list,
  // until CTEAM_poolclear.
  if (!teams.empty()) teams.back()->next = t.get();
  teams.push_back(std::move(t));
  return teams.back().get();
}

int CTEAM_count() { return static_cast<int>(teams.size()); }
void CTEAM_poolclear() { teams.clear(); }

int CTEAM_baseteam(int team) {
  if (!CTEAM_iscustom(team)) return team;
  const CustomTeam* t = CTEAM_get(team);
  // Low byte first: bytes 5 and 1 give 5 + 256 = 261.
  return t ? (t->look[4] | t->look[5] << 8) : 106;
}

DisplayObject* CTEAM_previewobj() { return nullptr; }

namespace {
std::string editname;
bool editing = false;
}  // namespace

int CTEAM_editing() { return editing ? 1 : 0; }
const char* CTEAM_editname() { return editing ? editname.c_str() : ""; }
void CTEAMSEAM_pretendediting(const char* name) {
  editing = name != nullptr;
  editname = name ? name : "";
}
