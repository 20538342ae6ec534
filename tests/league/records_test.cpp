// The shared records against bytes placed by the format's tables, and the
// roster file validator against a file written from the tables and a
// table of damaged variants.
#include "league/records.h"

#include <gtest/gtest.h>

#include <functional>

#include "league/rosterfile.h"
#include "tests/league/league_fixture.h"

namespace {

using leaguetest::RosterFile;

// Each byte holds its own offset plus one, so an expected value names the byte it came from: the
// jersey reads 14 and so sits at offset 13. A field read one byte off fails with the neighbour's
// number, which shows the direction of the slip.
TEST(PlayerRecordBytes, EveryFieldAtItsOffsetWithTheBigEndianMiddle) {
  Bytes b(54);
  for (std::size_t i = 0; i < b.size(); i++) b[i] = static_cast<std::uint8_t>(i + 1);
  b[5] = 0;  // the name ends after five letters
  PlayerRecord p;
  REC_readplayer(ConstPlayerBytes(b.data(), 54), p);
  EXPECT_EQ(REC_text(p.name), std::string("\x01\x02\x03\x04\x05"));
  EXPECT_EQ(p.jersey, 14);
  EXPECT_EQ(p.position, 15);
  EXPECT_EQ(p.ratings[0], 16);
  EXPECT_EQ(p.ratings[22], 38);
  EXPECT_EQ(p.contractyears, 39);
  EXPECT_EQ(p.age, 40);
  EXPECT_EQ(p.potential, 41);
  EXPECT_EQ(p.careerrow, 42);
  EXPECT_EQ(p.typecode, 43);
  EXPECT_EQ(p.byte43, 44);
  // The byte order shows in the value: 45 << 8 | 46 is 11566, while a little-endian read of the
  // same two bytes would give 11821.
  EXPECT_EQ(p.portrait, 45 << 8 | 46);    // bytes 44-45, big-endian
  EXPECT_EQ(p.namesample, 47 << 8 | 48);  // bytes 46-47, big-endian
  EXPECT_EQ(p.namesamples, 49);
  EXPECT_EQ(p.byte49, 50);
  EXPECT_EQ(p.identity, 51 << 8 | 52);    // bytes 50-51, big-endian
  EXPECT_EQ(p.byte52, 53);
  EXPECT_EQ(p.callsample, 54);
  // The output starts as 0xEE, a value the input never holds (its bytes run from 0 to 54), so a
  // byte the writer skips shows up. The comparison also covers the bytes behind the name's zero,
  // which must survive the round trip although REC_text stops before them.
  Bytes out(54, 0xEE);
  REC_writeplayer(p, PlayerBytes(out.data(), 54));
  EXPECT_EQ(out, b);
}

// The multiplier 7 is odd, so i * 7 modulo 256 does not repeat within 221 bytes, and before the
// four overrides below no two offsets share a value. A field read from a wrong offset therefore
// cannot match by chance.
TEST(TeamRecordBytes, InfoFieldsAndTheLittleEndianRoster) {
  Bytes b(221);
  for (std::size_t i = 0; i < b.size(); i++) b[i] = static_cast<std::uint8_t>(i * 7);
  // Offsets 111 and 112 are the first roster slot. The low byte 0x34 comes first and reads as
  // 0x1234, the opposite order to the two-byte fields of a player record. Slot 54 lies at 111 + 2
  // * 54 = 219, the last two bytes.
  b[111] = 0x34;
  b[112] = 0x12;
  b[219] = 0xFF;
  b[220] = 0xFF;
  TeamRecord t;
  REC_readteam(std::span<const std::uint8_t, 221>(b.data(), 221), t);
  EXPECT_EQ(t.info.number, 0);
  // The name fields hold plain characters, which may be signed: 22 * 7 = 154 would then read as a
  // negative number. The casts make both sides unsigned before they are compared.
  EXPECT_EQ(static_cast<std::uint8_t>(t.info.shortname[0]), 7);
  EXPECT_EQ(static_cast<std::uint8_t>(t.info.fullname[0]), static_cast<std::uint8_t>(22 * 7));
  EXPECT_EQ(static_cast<std::uint8_t>(t.info.region[0]), static_cast<std::uint8_t>(43 * 7));
  EXPECT_EQ(static_cast<std::uint8_t>(t.info.city[0]), static_cast<std::uint8_t>(64 * 7));
  EXPECT_EQ(static_cast<std::uint8_t>(t.info.abbreviation[0]), static_cast<std::uint8_t>(85 * 7));
  EXPECT_EQ(t.info.defencea, static_cast<std::uint8_t>(94 * 7));
  EXPECT_EQ(t.info.conference, static_cast<std::uint8_t>(96 * 7));
  EXPECT_EQ(t.info.stadium, static_cast<std::uint8_t>(98 * 7));
  EXPECT_EQ(t.info.windchance, static_cast<std::uint8_t>(100 * 7));
  EXPECT_EQ(t.info.runtendency, static_cast<std::uint8_t>(106 * 7));
  EXPECT_EQ(t.info.offplaybook, static_cast<std::uint8_t>(109 * 7));
  EXPECT_EQ(t.info.defplaybook, static_cast<std::uint8_t>(110 * 7));
  EXPECT_EQ(t.roster[0], 0x1234);
  EXPECT_EQ(t.roster[54], 0xFFFF);
  Bytes out(221);
  REC_writeteam(t, std::span<std::uint8_t, 221>(out.data(), 221));
  EXPECT_EQ(out, b);
}

TEST(RosterFileReader, AFileWrittenFromTheTablesIsRead) {
  RosterFile f = leaguetest::smallleague(40);
  f.freeagents = 10;
  f.firstfreeagent = 20;
  f.players[3].name = "J. DOE";
  // The high bit must come through untouched: 0x80 | 3 is read back as 0x83. The limit on position
  // codes, which refuses 23 below, thus cannot be a plain comparison of the whole byte.
  f.players[3].position = 0x80 | 3;
  f.players[3].portrait = 0x0123;
  f.rosters[0][5] = 0x8001;  // a created player
  f.rosters[1][7] = 7999;    // the placeholder
  const Bytes image = f.image();
  RosterSet set;
  RosterSections s;
  std::string why;
  ASSERT_TRUE(ROSTERFILE_parse(image, true, &set, &s, &why)) << why;
  EXPECT_EQ(set.teams.size(), 126u);
  EXPECT_EQ(set.players.size(), 40u);
  EXPECT_EQ(REC_text(set.teams[0].info.shortname), "BEARS");
  EXPECT_EQ(set.teams[125].info.number, 125);
  EXPECT_EQ(set.teams[0].roster[5], 0x8001);
  EXPECT_EQ(set.teams[1].roster[7], 7999);
  EXPECT_EQ(REC_text(set.players[3].name), "J. DOE");
  EXPECT_EQ(set.players[3].position, 0x83);
  EXPECT_EQ(set.players[3].portrait, 0x0123);
  EXPECT_EQ(set.info.date, 0x07CF0101u);
  EXPECT_EQ(set.info.playercount, 40u);
  EXPECT_EQ(set.info.freeagents, 10u);
  EXPECT_EQ(set.info.firstfreeagent, 20u);
  // Section 2 follows the 36 header bytes, 126 teams of 221 bytes and 40 players of 54 bytes: 36 +
  // 27846 + 2160 = 30042.
  EXPECT_EQ(s.offset[2], 36 + 126 * 221 + 40 * 54u);
  // The writer gives back the same bytes.
  EXPECT_EQ(ROSTERFILE_image(set), image);
}

// One way to spoil a good file. A change through `file` happens before the image is built, so the
// writer lays out the changed content; a change through `bytes` contradicts what the writer laid
// out. Either may be null, and the loop tests for that before calling.
struct Damage {
  const char* what;
  std::function<void(RosterFile&)> file;      // a change before writing
  std::function<void(Bytes&, const RosterFile&)> bytes;  // a change of the bytes
  bool current = true;
};

// Stores v low byte first, so 0xFFFFFFF0 becomes F0 FF FF FF. The four bytes must already exist in
// b, as nothing here grows it or checks the range.
void le32at(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(RosterFileReader, DamagedFilesAreRefused) {
  // The header words patched here come in threes for each section: the offset, then the size, then
  // a word that marks packing. Section 0 starts at byte 0, section 1 at 12 and section 2 at 24, so
  // byte 28 is the size of the info section.
  const Damage damages[] = {
      {"shorter than its header", nullptr, [](Bytes& b, const RosterFile&) { b.resize(20); }},
      {"a section beyond the end", nullptr, [](Bytes& b, const RosterFile&) { b.pop_back(); }},
      {"a section inside the header", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 0, 8); }},
      {"an offset past 4 GB", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 12, 0xFFFFFFF0u); }},
      {"a section stored packed", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 20, 5); }},
      {"an info section of 20 bytes", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 28, 20); }},
      {"part of a team record", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 4, 221 * 126 - 1); }},
      {"part of a player record", nullptr, [](Bytes& b, const RosterFile& f) { le32at(b, 16, static_cast<std::uint32_t>(f.s1() - 1)); }},
      {"no team", nullptr, [](Bytes& b, const RosterFile&) { le32at(b, 4, 0); }},
      {"125 teams made current", [](RosterFile& f) { f.teams = 125; }, nullptr},
      {"a team numbered apart from its index", nullptr, [](Bytes& b, const RosterFile& f) { b[f.teamat(4)] = 5; }},
      {"a short name without its zero", nullptr,
       [](Bytes& b, const RosterFile& f) {
         // The short name fills offsets 1 to 21 and the full name starts at 22, so all 21 bytes
         // must be overwritten to leave no zero inside the field.
         for (std::size_t i = 1; i <= 21; i++) b[f.teamat(2) + i] = 'X';
       }},
      {"an abbreviation without its zero", nullptr,
       [](Bytes& b, const RosterFile& f) {
         for (std::size_t i = 85; i <= 93; i++) b[f.teamat(2) + i] = 'X';
       }},
      {"a roster id at the player count", [](RosterFile& f) { f.rosters[0][3] = 60; }, nullptr},
      {"a created id beyond slot 127", [](RosterFile& f) { f.rosters[1][0] = 0x8080; }, nullptr},
      {"a prospect id in a file", [](RosterFile& f) { f.rosters[1][0] = 1700; }, nullptr},
      {"a player count beyond section 1", [](RosterFile& f) { f.playercount = 61; }, nullptr},
      {"more than 1650 players", [](RosterFile& f) {
         f.players.resize(1651);
       }, nullptr},
      {"129 free agents", [](RosterFile& f) {
         f.freeagents = 129;
       }, nullptr},
      {"free agents beyond the players", [](RosterFile& f) {
         // 51 + 10 = 61 is one more than the 60 players. A first free agent of 50 would still fit,
         // ending at player 59.
         f.freeagents = 10;
         f.firstfreeagent = 51;
       }, nullptr},
      {"a position code of 23", [](RosterFile& f) { f.players[9].position = 23; }, nullptr},
      {"a player name without its zero", [](RosterFile& f) { f.players[9].name = "ABCDEFGHIJKL"; },
       [](Bytes& b, const RosterFile& f) { b[f.playerat(9) + 12] = 'M'; }},
  };
  // File, reason and set are made anew for each row, so damage does not add up and a filled reason
  // can only come from this row's parse.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    RosterFile f = leaguetest::smallleague(60);
    if (d.file) d.file(f);
    Bytes b = f.image();
    // The byte change runs last and also gets f, because f.teamat and f.playerat give the offsets
    // that belong to the image just built.
    if (d.bytes) d.bytes(b, f);
    std::string why;
    RosterSet set;
    EXPECT_FALSE(ROSTERFILE_parse(b, d.current, &set, nullptr, &why));
    EXPECT_FALSE(why.empty());
    // A refusal must not hand back a half-filled set that a caller could take for rosters.
    EXPECT_TRUE(set.teams.empty());
  }
}

TEST(RosterFileReader, PlayersBeyondTheCountAreNotCheckedAndOtherTeamCountsPassWhenNotCurrent) {
  RosterFile f = leaguetest::smallleague(10);
  f.teams = 3;
  f.playercount = 8;
  f.players[9].position = 40;  // a record that is not a player
  // The ids stay below the player count of 8. Ids 8 and 9 have records in the section but would be
  // refused, since an id has to be under the count and not merely under the number of records.
  f.rosters = {leaguetest::roster({0, 1, 7})};
  std::string why;
  EXPECT_TRUE(ROSTERFILE_parse(f.image(), false, nullptr, nullptr, &why)) << why;
  // The same image fails once it is to be current, because that asks for 126 teams and this one
  // has 3. Both calls pass null for the set and the sections, which parses for the verdict alone.
  EXPECT_FALSE(ROSTERFILE_parse(f.image(), true, nullptr, nullptr, &why));
}

}  // namespace
