/*
 * Converts players, teams and the roster info block between fixed-size byte images and plain
 * structures. Readers and writers go through the bytes strictly in sequence, so the order of the
 * statements is the file layout, and each pair must list the same fields in the same order. The
 * team info layout lives in one shared pair of helpers, used both alone and as the head of a full
 * team record. Field values are not checked while reading.
 */
#include "league/records.h"

#include "league/bytes.h"

namespace {

// The serialised sizes, field by field.
static_assert(PLAYERRECORD_BYTES == 13 + 1 + 1 + RATING_COLUMNS + 6 + 2 + 2 + 1 + 1 + 2 + 1 + 1);
// One number byte, four 21-byte texts, the 9-byte abbreviation and 17 single bytes make 111. These
// sums do not look at the readers and writers, so a new field must be added in all of them.
static_assert(TEAMINFO_BYTES == 1 + 4 * 21 + 9 + 17);
static_assert(TEAMRECORD_BYTES == TEAMINFO_BYTES + ROSTER_SLOTS * 2);
static_assert(ROSTERINFO_BYTES == 6 * 4);

// Indexed by position code, so the order must follow PositionCode.
constexpr const char* kPositionNames[POS_COUNT] = {"QB", "HB",   "FB",   "WR",   "TE",   "LT",  "LG",  "C",  "RG",
                                                   "RT", "LE",   "RE",   "DT",   "LOLB", "LILB", "RILB", "ROLB", "LCB",
                                                   "RCB", "FS",  "SS",   "K",    "P",    "KR",  "PR"};

// Texts are copied raw, with or without a zero byte; REC_teamtextsok is the separate test for
// that.
void readinfo(ByteReader& r, TeamInfo& t) {
  t.number = r.u8();
  r.raw(t.shortname);
  r.raw(t.fullname);
  r.raw(t.region);
  r.raw(t.city);
  r.raw(t.abbreviation);
  t.defencea = r.u8();
  t.defenceb = r.u8();
  t.conference = r.u8();
  t.division = r.u8();
  t.stadium = r.u8();
  t.byte99 = r.u8();
  t.windchance = r.u8();
  t.rainchance = r.u8();
  t.snowchance = r.u8();
  t.defencequality = r.u8();
  t.offencequality = r.u8();
  t.fourthdown = r.u8();
  t.runtendency = r.u8();
  t.byte107 = r.u8();
  t.byte108 = r.u8();
  t.offplaybook = r.u8();
  t.defplaybook = r.u8();
}

void writeinfo(ByteWriter& w, const TeamInfo& t) {
  w.u8(t.number);
  w.raw(t.shortname);
  w.raw(t.fullname);
  w.raw(t.region);
  w.raw(t.city);
  w.raw(t.abbreviation);
  // The list order is the byte order of offsets 94-110 and must match readinfo.
  for (std::uint8_t b : {t.defencea, t.defenceb, t.conference, t.division, t.stadium, t.byte99, t.windchance,
                         t.rainchance, t.snowchance, t.defencequality, t.offencequality, t.fourthdown, t.runtendency,
                         t.byte107, t.byte108, t.offplaybook, t.defplaybook})
    w.u8(b);
}

}  // namespace

const char* REC_positionname(int code) { return code >= 0 && code < POS_COUNT ? kPositionNames[code] : ""; }

void REC_readplayer(ConstPlayerBytes in, PlayerRecord& p) {
  ByteReader r(in);
  r.raw(p.name);
  p.jersey = r.u8();
  p.position = r.u8();
  r.raw(p.ratings);
  p.contractyears = r.u8();
  p.age = r.u8();
  p.potential = r.u8();
  p.careerrow = r.u8();
  p.typecode = r.u8();
  p.byte43 = r.u8();
  // Bytes 0x01 0x2C read here as 300; read little-endian they would give 11265.
  p.portrait = r.be16();
  p.namesample = r.be16();
  p.namesamples = r.u8();
  p.byte49 = r.u8();
  p.identity = r.be16();
  p.byte52 = r.u8();
  p.callsample = r.u8();
}

void REC_writeplayer(const PlayerRecord& p, PlayerBytes out) {
  ByteWriter w(out);
  w.raw(p.name);
  w.u8(p.jersey);
  w.u8(p.position);
  w.raw(p.ratings);
  // These are bytes 38-43. Even byte43, which has no named meaning, is written, so that a record
  // read and written again keeps its bytes.
  for (std::uint8_t b : {p.contractyears, p.age, p.potential, p.careerrow, p.typecode, p.byte43}) w.u8(b);
  w.be16(p.portrait);
  w.be16(p.namesample);
  w.u8(p.namesamples);
  w.u8(p.byte49);
  w.be16(p.identity);
  w.u8(p.byte52);
  w.u8(p.callsample);
}

void REC_readteaminfo(std::span<const std::uint8_t, TEAMINFO_BYTES> in, TeamInfo& out) {
  ByteReader r(in);
  readinfo(r, out);
}

void REC_writeteaminfo(const TeamInfo& in, std::span<std::uint8_t, TEAMINFO_BYTES> out) {
  ByteWriter w(out);
  writeinfo(w, in);
}

void REC_readteam(std::span<const std::uint8_t, TEAMRECORD_BYTES> in, TeamRecord& out) {
  ByteReader r(in);
  readinfo(r, out.info);
  // Ids start right after the 111 info bytes. Empty slots are kept as 0xFFFF, so a player's slot
  // number survives.
  for (PlayerId& id : out.roster) id = r.le16();
}

void REC_writeteam(const TeamRecord& in, std::span<std::uint8_t, TEAMRECORD_BYTES> out) {
  ByteWriter w(out);
  writeinfo(w, in.info);
  for (PlayerId id : in.roster) w.le16(id);
}

void REC_readinfo(std::span<const std::uint8_t, ROSTERINFO_BYTES> in, RosterFileInfo& out) {
  ByteReader r(in);
  // Six 32-bit words in file order; the counts are stored as found, without comparing them with
  // the roster limits.
  out.date = r.le32();
  out.word4 = r.le32();
  out.playercount = r.le32();
  out.freeagents = r.le32();
  out.firstfreeagent = r.le32();
  out.word20 = r.le32();
}

void REC_writeinfo(const RosterFileInfo& in, std::span<std::uint8_t, ROSTERINFO_BYTES> out) {
  ByteWriter w(out);
  for (std::uint32_t v : {in.date, in.word4, in.playercount, in.freeagents, in.firstfreeagent, in.word20}) w.le32(v);
}

// One text without a zero byte makes the whole result false, such as an abbreviation with all nine
// bytes in use. An empty text passes.
bool REC_teamtextsok(const TeamInfo& t) {
  return REC_terminated(t.shortname) && REC_terminated(t.fullname) && REC_terminated(t.region) &&
         REC_terminated(t.city) && REC_terminated(t.abbreviation);
}
