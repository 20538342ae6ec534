/*
 * Fills the two match team blocks, either from the league model or from the message of a linked
 * machine. A load first stores the team number in the block, because the lookups of info, ids and
 * records go by it; injuries are loaded once both blocks have been handled. In a linked game a
 * machine loads and sends only the block its player flags name, and the other arrives through the
 * message handler. That handler checks the whole message before it changes a block.
 */
#include "gamemenus/teamload.h"
#include "sim/injury.h"

#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "league/cteam.h"
#include "core/seams/fieldplayer_seam.h"
#include "league/franchise.h"
#include "core/gamemode.h"
#include "core/save/storeslots.h"
#include "league/season.h"
#include "league/statstore.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "league/rosttable.h"
#include "net/netgame.h"
#include "render/views.h"

namespace {

constexpr std::size_t kNumber = 5, kImage = 7, kInfo = 2071, kIds = 2182, kRecords = 2292, kInjuries = 5262;
// These tie the message areas to the custom-team image that starts at byte 7: 7 + 2064 = 2071, 7 +
// 2175 = 2182, 7 + 2285 = 2292. Moving one area alone stops the build.
static_assert(kInfo == kImage + 2064 && kIds == kImage + 2175 && kRecords == kImage + 2285);
static_assert(kInjuries == kRecords + ROSTER_SLOTS * PLAYERRECORD_BYTES && TEAMMSG_BYTES == kInjuries + 16);

constexpr std::uint8_t kFragmentBytes = 200;

PlayerRecord emptyrecord() {
  PlayerRecord r{};
  // Zero would count as a real position code, so an empty record carries 255 instead.
  r.jersey = 255;
  r.position = 255;
  return r;
}

// Fills a block's team info, ids and records from the league model.
void loadblock(int block) {
  MatchTeam& t = matchteams[block];
  // Kept aside because the info is filled in whole below and may bring another number; it is put
  // back right after.
  const int number = t.info.number;
  ROSTER_getteaminfo(number, &t.info);
  t.info.number = static_cast<std::uint8_t>(number);
  if (CTEAM_iscustom(number)) {
    if (const CustomTeam* c = CTEAM_get(number)) {
      t.ids = c->team.roster;
      t.records = c->players;
    } else {
      errorf("PRE_loadmatchteams - NO CUSTOM TEAM %d\n", number);
      // Emptied so that the block does not keep the players of the team loaded before.
      t.ids.fill(PID_EMPTY);
      t.records.fill(emptyrecord());
    }
  } else {
    // The ids come first, since the record load is handed them.
    ROSTER_getteamplayers(number, t.ids.data());
    ROSTER_loadteamplayers(number, t.ids.data(), t.records.data());
  }
  t.loaded = 1;
}

void startscore(MatchTeam& t) {
  t.score = 0;
  t.timeouts = 3;
}

bool idok(PlayerId id) {
  if (ROSTERFILE_idvalid(id, ROSTER_rosters() ? ROSTER_rosters()->info.playercount : 0)) return true;
  // Ids in this range are accepted only while a franchise record is active.
  return FRAN_activerec() && id >= PID_FIRSTPROSPECT && id <= PID_LASTPROSPECT;
}

// Logs the reason and returns false, so that a check can refuse the message in one statement.
bool drop(const char* why) {
  errorf("LOBBY_receiveteam - DROPPED: %s\n", why);
  return false;
}

TeamInfo readinfo(const std::uint8_t* p) {
  TeamInfo info;
  REC_readteaminfo(std::span<const std::uint8_t, TEAMINFO_BYTES>(p, TEAMINFO_BYTES), info);
  return info;
}

const InjuryRoutines teamloadinjuryroutines = {PRE_loadmatchteams};

}  // namespace

void PRE_install() { INJ_setroutines(&teamloadinjuryroutines); }

void PRE_loadmatchteams(int home, int away) {
  NetPlayer* local = NETG_localplayer();
  // Both numbers are set even in a linked game, where only one block is loaded here.
  matchteams[0].info.number = static_cast<std::uint8_t>(home);
  matchteams[1].info.number = static_cast<std::uint8_t>(away);
  STAT_buildplayermap();
  for (int block = 0; block < 2; block++) {
    const std::uint32_t bit = block == 0 ? 0x1 : 0x2;
    // Without a local network player both blocks are loaded here. Otherwise flag bit 0 stands for
    // block 0 and bit 1 for block 1.
    if (!local || (NETG_playerflags(local) & bit)) {
      loadblock(block);
      if (local) {
        NETG_cleargameflags(local);
        // Sent only after loadblock, as the message is built from the block's contents; the sync
        // follows the send.
        LOBBY_sendteam(TEAMMSG_NUMBER | TEAMMSG_PLAYERS | TEAMMSG_INJURIES | TEAMMSG_INFO);
        NETG_sync(nullptr, 0, nullptr);
      }
    }
    // Done for the peer's block too, because the received message carries neither score nor
    // timeouts.
    startscore(matchteams[block]);
  }
  STAT_freeplayermap();
  INJ_loadteaminjuries();
}

void PRE_loadallstarteams(int team0, int team1) {
  // The league list is replaced by the plain numbering 0, 1, 2 and so on during the load. The copy
  // goes back at the end, so a new early return would have to restore it as well.
  const LeagueTeams saved = leagueteams;
  leagueteams.count = LEAGUE_TEAMS;
  for (int i = 0; i < LEAGUE_TEAMS; i++) leagueteams.teams[i] = static_cast<std::uint16_t>(i);
  matchteams[0].info.number = static_cast<std::uint8_t>(team0);
  matchteams[1].info.number = static_cast<std::uint8_t>(team1);
  // Chunks attached before (the front end's) go back to their store and are
  // attached again afterwards.
  const int before = ROSTER_rosttable() ? ROSTER_attachedslot() : -1;
  for (int block = 0; block < 2; block++) {
    // Only league teams need the season's chunks; higher numbers load without them. Attach and
    // build are undone by detach and free within the same pass.
    const bool attach = matchteams[block].info.number < LEAGUE_TEAMS;
    if (attach) {
      ROSTER_attachchunks(1, storeslots[STORE_SEASON]);
      STAT_buildplayermap();
    }
    loadblock(block);
    startscore(matchteams[block]);
    if (attach) {
      ROSTER_attachchunks(0, storeslots[STORE_SEASON]);
      STAT_freeplayermap();
    }
  }
  // Needed only if the loop detached the table. When neither team is a league team it is still
  // attached, and this is skipped.
  if (before >= 0 && !ROSTER_rosttable()) ROSTER_attachchunks(1, before);
  INJ_loadteaminjuries();
  leagueteams = saved;
}

void LOBBY_sendteam(int flags) {
  NetPlayer* peer = NETG_connectedplayer();
  if (!peer) return;
  const bool host = NETG_ishost(1);
  const int block = host ? 0 : 1;
  const MatchTeam& t = matchteams[block];
  const int number = t.info.number;
  // The caller chooses only the four content bits; sender and custom bits are set here. A host
  // passing 0x0F sends 0x2F, or 0x6F with a custom team.
  flags = (flags & 0x0F) | (host ? TEAMMSG_FROMHOST : TEAMMSG_FROMCLIENT);
  const CustomTeam* custom = CTEAM_iscustom(number) ? CTEAM_get(number) : nullptr;
  if (custom) flags |= TEAMMSG_CUSTOM;

  std::vector<std::uint8_t> m(TEAMMSG_BYTES, 0);
  m[0] = TEAMMSG_TYPE;
  m[1] = static_cast<std::uint8_t>(flags);
  if (custom) {
    std::vector<std::uint8_t> image(CUSTOMTEAM_BYTES);
    CTEAM_writeimage(*custom, std::span<std::uint8_t, CUSTOMTEAM_BYTES>(image.data(), CUSTOMTEAM_BYTES));
    // Image bytes 4 to 7 stay zero. The part after the look is filled by the info, id and record
    // steps below, as far as their flags ask for it.
    std::memcpy(&m[kImage], image.data(), 4);
    std::memcpy(&m[kImage + 8], image.data() + 8, CUSTOMTEAM_LOOKBYTES);
  }
  if (flags & TEAMMSG_INFO) {
    const TeamRecord* rec = ROSTER_teamrec(number);
    REC_writeteaminfo(rec ? rec->info : t.info, std::span<std::uint8_t, TEAMINFO_BYTES>(&m[kInfo], TEAMINFO_BYTES));
  }
  if (flags & TEAMMSG_PLAYERS) {
    ByteWriter w(m, kIds);
    for (PlayerId id : t.ids) w.le16(id);
    for (int i = 0; i < ROSTER_SLOTS; i++)
      REC_writeplayer(t.records[static_cast<std::size_t>(i)], PlayerBytes(&m[kRecords + i * PLAYERRECORD_BYTES], PLAYERRECORD_BYTES));
  }
  if (flags & TEAMMSG_INJURIES) {
    ByteWriter w(m, kInjuries);
    for (const InjurySlot& s : t.injuries) {
      w.le16(s.player);
      w.u8(s.kind);
      w.u8(s.state);
    }
  }
  if (flags & TEAMMSG_NUMBER) {
    ByteWriter w(m, kNumber);
    w.le16(static_cast<std::uint16_t>(number));
    // Must follow the info step, which writes this same byte and could leave the league record's
    // number in it.
    m[kInfo] = static_cast<std::uint8_t>(number);
  }
  NETG_sendfragments(peer, m.data(), TEAMMSG_BYTES, kFragmentBytes);
}

bool LOBBY_receiveteam(const std::uint8_t* m, std::uint32_t length) {
  if (!m || length != TEAMMSG_BYTES || m[0] != TEAMMSG_TYPE) return drop("not a team message");
  const std::uint8_t flags = m[1];
  const bool fromhost = flags & TEAMMSG_FROMHOST;
  // Exactly one sender bit must be set: the two tests are equal when both or neither are, and the
  // message is refused.
  if ((flags & 0x80) || fromhost == bool(flags & TEAMMSG_FROMCLIENT)) return drop("bad content flags");
  // The host's block comes from the host, the client's from the client:
  // a peer never overwrites the block this machine owns.
  if (!NETG_localplayer() || fromhost == bool(NETG_ishost(1))) return drop("a block this machine owns");
  const int block = fromhost ? 0 : 1;
  const int number = m[kNumber];
  const bool custom = flags & TEAMMSG_CUSTOM;

  // Everything is checked before anything is applied.
  if ((flags & TEAMMSG_NUMBER) && !custom && number >= ROSTER_teamcount()) return drop("team number out of range");
  if ((flags & TEAMMSG_INFO) && !custom && m[kInfo] >= ROSTER_teamcount()) return drop("team number out of range");
  if ((flags & (TEAMMSG_INFO | TEAMMSG_CUSTOM)) && !REC_teamtextsok(readinfo(&m[kInfo])))
    return drop("a team text is not terminated");
  CustomTeam image;
  if (custom) {
    const char* why = "";
    if (!CTEAM_readimage(ConstCustomImage(&m[kImage], CUSTOMTEAM_BYTES), image, &why)) return drop(why);
  }
  PlayerId ids[ROSTER_SLOTS];
  PlayerRecord records[ROSTER_SLOTS];
  if (flags & TEAMMSG_PLAYERS) {
    ByteReader r(std::span<const std::uint8_t>(m, length), kIds);
    for (PlayerId& id : ids) id = r.le16();
    for (int i = 0; i < ROSTER_SLOTS; i++) {
      REC_readplayer(ConstPlayerBytes(&m[kRecords + i * PLAYERRECORD_BYTES], PLAYERRECORD_BYTES), records[i]);
      if (ids[i] == PID_EMPTY) continue;
      if (!idok(ids[i])) return drop("a player id out of range");
      if (!REC_terminated(records[i].name) || REC_code(records[i]) >= POS_OWNCOUNT) return drop("a player out of range");
    }
  }
  InjurySlot injuries[4];
  if (flags & TEAMMSG_INJURIES) {
    ByteReader r(std::span<const std::uint8_t>(m, length), kInjuries);
    for (InjurySlot& s : injuries) {
      s.player = r.le16();
      s.kind = r.u8();
      s.state = r.u8();
      if (s.player != PID_EMPTY && !idok(s.player)) return drop("an injured player's id out of range");
    }
  }
  CustomTeam* created = nullptr;
  // The last step that can fail, so a message refused earlier leaves no half-made custom team
  // behind.
  if (custom && !(created = CTEAM_new())) return drop("no room for another custom team");

  MatchTeam& t = matchteams[block];
  if (flags & TEAMMSG_NUMBER) t.info.number = static_cast<std::uint8_t>(number);
  if (flags & TEAMMSG_INFO) t.info = readinfo(&m[kInfo]);
  if (created) {
    // The image overwrites the whole entry, including the number CTEAM_new gave it. The sender's
    // number means nothing in this machine's list, so the own number is saved and put back.
    const std::uint8_t own = created->team.info.number;
    *created = image;
    created->team.info.number = own;
    created->flags |= CTEAM_FROMPEER;
    t.info.number = own;
    // The index runs opposite to the block: block 0 sets entry 1, block 1 sets entry 0.
    gameteams[block == 0 ? 1 : 0] = own;
  }
  if (flags & TEAMMSG_PLAYERS) {
    std::copy(ids, ids + ROSTER_SLOTS, t.ids.begin());
    std::copy(records, records + ROSTER_SLOTS, t.records.begin());
  }
  if (flags & TEAMMSG_INJURIES) std::copy(injuries, injuries + 4, t.injuries.begin());
  return true;
}

int PRE_isoffenseorkicker(int team, int slot) {
  const int p = ROSTER_position(team, slot) & POS_CODEMASK;
  return p <= POS_RT || p == POS_K || p == POS_P ? 1 : 0;
}

int PRE_controllerpressing(std::uint32_t bits) {
  for (int s = 0; s < slotcount && s < CTRL_SLOTS; s++)
    if (CTRL_buttons(s) & bits) return s;
  // The same result as for slot 0, so a caller cannot tell the two cases apart.
  return 0;
}

