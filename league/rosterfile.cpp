/*
 * Turns the bytes of a roster file into decoded records and back. Reading goes from the header to
 * the contents: ROSTERFILE_parse proves that the three sections lie inside the image, then
 * ROSTERFILE_checksections tests their sizes, the info block, the teams and the players in that
 * order. The first broken rule ends the work with a reason, and the caller's set is filled after
 * the last test has passed.
 */
#include "league/rosterfile.h"

#include <cstdio>

#include "league/bytes.h"

namespace {

// Returns false so that a check can report and leave in one statement. The parameters are unsigned
// long, which converts each argument to the type %lu expects; longer texts are cut at 159
// characters.
bool fail(std::string* why, const char* format, unsigned long a = 0, unsigned long b = 0, unsigned long c = 0) {
  if (why) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    *why = text;
  }
  return false;
}

}  // namespace

bool ROSTERFILE_idvalid(PlayerId id, std::uint32_t playercount) {
  // With 1600 players, 1599 passes and 1600 does not. Created ids run up to but not including
  // PID_CREATED + CREATED_SLOTS.
  return id < playercount || (id >= PID_CREATED && id < PID_CREATED + CREATED_SLOTS) || id == PID_DELETED ||
         id == PID_EMPTY;
}

bool ROSTERFILE_checksections(std::span<const std::uint8_t> s0, std::span<const std::uint8_t> s1,
                              std::span<const std::uint8_t> s2, bool current, RosterSet* out, std::string* why) {
  // The sizes are settled first because the fixed-size spans built below need whole records behind
  // them. 126 teams of 221 bytes, for example, make a section of 27846 bytes.
  if (s2.size() != ROSTERINFO_BYTES) return fail(why, "the info section is %lu bytes, not 24", s2.size());
  if (s0.empty() || s0.size() % TEAMRECORD_BYTES)
    return fail(why, "the team section (%lu bytes) is not a whole number of team records", s0.size());
  const std::size_t teams = s0.size() / TEAMRECORD_BYTES;
  if (teams > 255) return fail(why, "%lu teams is more than team numbers can name", teams);
  if (current && teams != ROSTER_FILETEAMS) return fail(why, "the file holds %lu teams, not 126", teams);
  if (s1.size() % PLAYERRECORD_BYTES)
    return fail(why, "the player section (%lu bytes) is not a whole number of player records", s1.size());
  const std::size_t records = s1.size() / PLAYERRECORD_BYTES;
  if (records > ROSTER_MAXPLAYERS) return fail(why, "the player section holds %lu records, more than 1650", records);

  RosterFileInfo info;
  REC_readinfo(std::span<const std::uint8_t, ROSTERINFO_BYTES>(s2.data(), ROSTERINFO_BYTES), info);
  if (info.playercount > records)
    return fail(why, "the player count %lu is beyond the %lu player records", info.playercount, records);
  if (info.freeagents > ROSTER_MAXFREEAGENTS) return fail(why, "%lu free agents, more than 128", info.freeagents);
  // The sum is taken in 64 bits so that it cannot wrap. With 1600 players, 100 free agents may
  // start at 1500 (1500 + 100 = 1600) but not at 1501.
  if (std::uint64_t{info.firstfreeagent} + info.freeagents > info.playercount)
    return fail(why, "free agents %lu-%lu lie beyond the %lu players", info.firstfreeagent,
                info.firstfreeagent + info.freeagents, info.playercount);

  std::vector<TeamRecord> t(teams);
  for (std::size_t i = 0; i < teams; i++) {
    REC_readteam(std::span<const std::uint8_t, TEAMRECORD_BYTES>(s0.data() + i * TEAMRECORD_BYTES, TEAMRECORD_BYTES),
                 t[i]);
    if (t[i].info.number != i) return fail(why, "team record %lu is numbered %lu", i, t[i].info.number);
    if (!REC_teamtextsok(t[i].info)) return fail(why, "a text of team %lu is not terminated", i);
    for (std::size_t s = 0; s < t[i].roster.size(); s++)
      if (!ROSTERFILE_idvalid(t[i].roster[s], info.playercount))
        return fail(why, "team %lu, slot %lu holds the player id %lu", i, s, t[i].roster[s]);
  }
  std::vector<PlayerRecord> p(records);
  for (std::size_t i = 0; i < records; i++) {
    REC_readplayer(ConstPlayerBytes(s1.data() + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES), p[i]);
    // Records past the player count are decoded and kept, but their name and position are not
    // tested, so code must stay below info.playercount to rely on those rules.
    if (i >= info.playercount) continue;
    if (!REC_terminated(p[i].name)) return fail(why, "the name of player %lu is not terminated", i);
    if (REC_code(p[i]) >= POS_OWNCOUNT) return fail(why, "player %lu has the position code %lu", i, REC_code(p[i]));
  }
  if (out) {
    out->teams = std::move(t);
    out->players = std::move(p);
    out->info = info;
  }
  return true;
}

bool ROSTERFILE_parse(std::span<const std::uint8_t> image, bool current, RosterSet* out, RosterSections* sections,
                      std::string* why) {
  if (image.size() < ROSTERFILE_HEADER) return fail(why, "the file is %lu bytes, shorter than its header", image.size());
  if (image.size() > ROSTERFILE_MAXBYTES) return fail(why, "the file is %lu bytes, too large", image.size());
  ByteReader r(image);
  RosterSections s;
  for (int i = 0; i < 3; i++) {
    s.offset[i] = r.le32();
    s.size[i] = r.le32();
    const std::uint32_t stored = r.le32();
    if (stored != 0) return fail(why, "section %lu is not stored plain (%lu)", static_cast<unsigned long>(i), stored);
    // Added in 32 bits, offset 0xFFFFFFF0 and size 0x20 would wrap to 0x10 and pass; the 64-bit
    // sum refuses them. The subspan calls below depend on this test.
    if (s.offset[i] < ROSTERFILE_HEADER || std::uint64_t{s.offset[i]} + s.size[i] > image.size())
      return fail(why, "section %lu (%lu bytes at %lu) lies outside the file", static_cast<unsigned long>(i), s.size[i],
                  s.offset[i]);
  }
  // Filled as soon as the header is sound, so the caller has the layout even if the contents are
  // then refused.
  if (sections) *sections = s;
  return ROSTERFILE_checksections(image.subspan(s.offset[0], s.size[0]), image.subspan(s.offset[1], s.size[1]),
                                  image.subspan(s.offset[2], s.size[2]), current, out, why);
}

std::vector<std::uint8_t> ROSTERFILE_image(const RosterSet& set) {
  const auto s0 = static_cast<std::uint32_t>(set.teams.size() * TEAMRECORD_BYTES);
  const auto s1 = static_cast<std::uint32_t>(set.players.size() * PLAYERRECORD_BYTES);
  const auto s2 = static_cast<std::uint32_t>(ROSTERINFO_BYTES);
  std::vector<std::uint8_t> image(ROSTERFILE_HEADER + s0 + s1 + s2);
  ByteWriter w(image);
  // Each descriptor is offset, size, 0. With 126 teams and 1600 players the sections start at 36,
  // 27882 and 114282, and the image is 114306 bytes long. The writes below must keep this order,
  // since p simply advances from one section to the next.
  for (std::uint32_t v : {ROSTERFILE_HEADER, s0, 0u, ROSTERFILE_HEADER + s0, s1, 0u, ROSTERFILE_HEADER + s0 + s1, s2, 0u})
    w.le32(v);
  std::uint8_t* p = image.data() + ROSTERFILE_HEADER;
  for (const TeamRecord& t : set.teams) {
    REC_writeteam(t, std::span<std::uint8_t, TEAMRECORD_BYTES>(p, TEAMRECORD_BYTES));
    p += TEAMRECORD_BYTES;
  }
  for (const PlayerRecord& pl : set.players) {
    REC_writeplayer(pl, PlayerBytes(p, PLAYERRECORD_BYTES));
    p += PLAYERRECORD_BYTES;
  }
  REC_writeinfo(set.info, std::span<std::uint8_t, ROSTERINFO_BYTES>(p, ROSTERINFO_BYTES));
  return image;
}
