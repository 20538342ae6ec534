// The match team block: its image field by field (no address stored),
// the accessors, seating with situation ratings, playbooks and message 40.
#include "render/3d/playermodel.h"
#include "league/matchteam.h"

#include <gtest/gtest.h>

#include "league/bytes.h"
#include "tests/league/league_fixture.h"
#include "frontend/lobby.h"
#include "net/netgame.h"

namespace {

// Little-endian. The top byte is made unsigned before its shift, because as an int a byte of 0x80
// or more would be shifted into the sign bit.
std::uint32_t rd32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// The result is not sign-extended, so a negative 16-bit field reads as its two's complement: a
// stored -5 comes back as 0xFFFB.
int rd16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

using MatchTeamImage = MatchTest;

// Distinct values go into the first and last elements of many of the arrays, so a wrong start and
// a wrong element size both show. The image is then read into a second team and written again,
// which tests the reader against the writer.
TEST_F(MatchTeamImage, EveryFieldAtItsOffsetAndNoAddressWritten) {
  MatchTeam& t = matchteams[0];
  t.info.number = 77;
  t.info.offplaybook = 5;
  t.info.defplaybook = 1;
  t.offplaybook = 0x11223344;
  t.defplaybook = 0x55667788;
  t.offargument = 9;
  t.defargument = 10;
  t.playbookoverride = 0xFFFF;
  t.profileflags = 1;
  t.profileslot = 4;
  t.ids[0] = 0x1234;
  t.ids[54] = 0xFFFF;
  REC_settext(t.records[0].name, "A. BCD");
  t.records[0].portrait = 0x0102;
  t.records[54].jersey = 99;
  t.state[0] = {40, 2, 3, 1};
  t.state[54].fatigue = 99;
  t.offdepth[0].codes[0] = 0x21;
  t.offdepth[0].slots[0] = 7;
  t.offdepth[49].slots[10] = 54;
  t.defdepth[0].codes[0] = 0x0A;
  t.defdepth[24].slots[10] = 53;
  t.offrows = 8;
  t.defrows = 6;
  t.order[54] = 3;
  t.seat[0] = 5;
  t.seat[10] = 255;
  t.stats[0][0] = 1;
  t.stats[1][0] = -5;
  t.stats[54][53] = 0x7FFF;
  t.pendingcount = 2;
  t.pending[0] = {3, 10, -4};
  t.totals[0] = 300;
  t.running[22] = -1;
  t.statbytes[5] = 6;
  t.injuries[0] = {0x0203, 7, 0xE0};
  t.score = 21;
  t.timeouts = 3;
  t.matcharea[0] = 0xAB;
  t.matcharea[79] = 0xCD;
  t.loaded = 1;
  static const std::uint8_t formation[80] = {};
  // The pointers are set to real addresses on purpose: if the writer copied one, the zero checks
  // at 11424, 11428 and 11472 would fail.
  t.formationdata = formation;
  t.playrecord = formation;
  t.formationrow = 12;
  t.spare[37] = 0x5A;
  t.nodes[0] = reinterpret_cast<DisplayObject*>(&t);
  t.nodes[3] = reinterpret_cast<DisplayObject*>(&t);
  t.uniformset = 1;

  // The filler is not zero, so a byte the writer skips cannot pass for one it wrote as 0.
  Bytes b(MATCHTEAM_BYTES, 0xEE);
  MATCHTEAM_write(t, MatchTeamBytes(b.data(), MATCHTEAM_BYTES));
  EXPECT_EQ(b[0], 77);
  EXPECT_EQ(b[109], 5);
  EXPECT_EQ(b[110], 1);
  EXPECT_EQ(rd32(b, 111), 0x11223344u);
  EXPECT_EQ(rd32(b, 115), 0x55667788u);
  EXPECT_EQ(rd32(b, 119), 9u);
  EXPECT_EQ(rd32(b, 123), 10u);
  EXPECT_EQ(rd16(b, 127), 0xFFFF);
  EXPECT_EQ(rd16(b, 129), 1);
  EXPECT_EQ(rd16(b, 131), 4);
  EXPECT_EQ(rd16(b, 133), 0x1234);
  // Fifty-five ids of two bytes: slot 54 lies 108 bytes in, and the player records start right
  // behind it at 243.
  EXPECT_EQ(rd16(b, 133 + 108), 0xFFFF);
  EXPECT_EQ(b[243], 'A');
  EXPECT_EQ(b[243 + 44], 0x01);  // portrait, big-endian
  EXPECT_EQ(b[243 + 45], 0x02);
  // Records are 54 bytes each, so the jersey of slot 54 is byte 13 after 54 whole records. The 55
  // records end at 243 + 2970 = 3213, where the game states begin.
  EXPECT_EQ(b[243 + 54 * 54 + 13], 99);
  EXPECT_EQ(b[3213], 40);
  EXPECT_EQ(b[3214], 2);
  EXPECT_EQ(b[3216], 1);
  EXPECT_EQ(b[3213 + 54 * 4], 99);
  EXPECT_EQ(b[3433], 0x21);
  // A depth row is 22 bytes, eleven codes followed by eleven slots. The first slot is therefore
  // byte 11 of its row, and the last slot of row 49 is at 49 * 22 + 21.
  EXPECT_EQ(b[3433 + 11], 7);
  EXPECT_EQ(b[3433 + 49 * 22 + 21], 54);
  EXPECT_EQ(b[4533], 0x0A);
  EXPECT_EQ(b[4533 + 24 * 22 + 21], 53);
  EXPECT_EQ(b[5083], 8);
  EXPECT_EQ(b[5084], 6);
  EXPECT_EQ(b[5085 + 54], 3);
  EXPECT_EQ(rd16(b, 5140), 5);
  EXPECT_EQ(rd16(b, 5160), 255);
  EXPECT_EQ(rd16(b, 5162), 1);
  // A player's statistics take 54 values of two bytes, 108 in all, so this is the first value of
  // slot 1.
  EXPECT_EQ(rd16(b, 5162 + 108), 0xFFFB);
  EXPECT_EQ(rd16(b, 5162 + 54 * 108 + 106), 0x7FFF);
  EXPECT_EQ(rd16(b, 11102), 2);
  EXPECT_EQ(b[11104], 3);
  EXPECT_EQ(b[11105], 10);
  EXPECT_EQ(rd16(b, 11106), 0xFFFC);
  EXPECT_EQ(rd16(b, 11224), 300);
  EXPECT_EQ(rd16(b, 11270 + 44), 0xFFFF);
  EXPECT_EQ(b[11316 + 5], 6);
  EXPECT_EQ(rd16(b, 11322), 0x0203);
  EXPECT_EQ(b[11324], 7);
  EXPECT_EQ(b[11325], 0xE0);
  EXPECT_EQ(rd16(b, 11338), 21);
  EXPECT_EQ(rd16(b, 11340), 3);
  EXPECT_EQ(b[11342], 0xAB);
  EXPECT_EQ(b[11421], 0xCD);
  EXPECT_EQ(rd16(b, 11422), 1);
  EXPECT_EQ(rd32(b, 11424), 0u);  // the formation data's address
  EXPECT_EQ(rd32(b, 11428), 0u);  // the play record's address
  EXPECT_EQ(rd16(b, 11432), 12);
  EXPECT_EQ(b[11471], 0x5A);
  for (std::size_t i = 11472; i < 11488; i++) EXPECT_EQ(b[i], 0) << i;  // display objects
  EXPECT_EQ(rd16(b, 11488), 1);

  // Read back: everything but the addresses, which stay null.
  MatchTeam back;
  // The nodes start out non-null so that the checks below prove the reader clears them, not that
  // they happened to be null.
  back.nodes.fill(reinterpret_cast<DisplayObject*>(&back));
  MATCHTEAM_read(std::span<const std::uint8_t, MATCHTEAM_BYTES>(b.data(), MATCHTEAM_BYTES), back);
  EXPECT_EQ(back.formationdata, nullptr);
  EXPECT_EQ(back.playrecord, nullptr);
  for (DisplayObject* o : back.nodes) EXPECT_EQ(o, nullptr);
  Bytes again(MATCHTEAM_BYTES);
  MATCHTEAM_write(back, MatchTeamBytes(again.data(), MATCHTEAM_BYTES));
  // Comparing whole images covers the fields that have no check of their own: a value the reader
  // lost would differ in the second image.
  EXPECT_EQ(again, b);
  EXPECT_EQ(back.records[0], t.records[0]);
  EXPECT_EQ(back.stats, t.stats);
  EXPECT_EQ(back.injuries, t.injuries);
}

using MatchTeamAccess = MatchTest;

// Three filled slots are enough to tell the team sums from the slot lookups. The salaries 30, 12
// and 1 add up to 43, and the cleared slots count for nothing.
TEST_F(MatchTeamAccess, SlotsAndTeamSums) {
  clearteam(0);
  put(0, 0, 10, POS_QB, 60, 7).ratings[COL_SAL] = 30;
  // The position byte carries an extra top bit here. ROSTER_position hands it back as stored,
  // while the count by position ignores it and still finds two receivers.
  put(0, 1, 11, POS_WR | 0x80, 80, 81).ratings[COL_SAL] = 12;
  put(0, 2, 12, POS_WR, 90, 82).ratings[COL_SAL] = 1;
  EXPECT_EQ(ROSTER_position(0, 55), 255);
  EXPECT_EQ(ROSTER_position(0, -1), 255);
  EXPECT_EQ(ROSTER_position(0, 1), POS_WR | 0x80);
  EXPECT_EQ(ROSTER_jersey(0, 2), 82);
  // Weight is stored less 145, so a raw 60 reads as 205. Adding 23 to the column asks for the raw
  // value instead.
  EXPECT_EQ(ROSTER_rating(0, 0, COL_WGT), 60 + 145);
  EXPECT_EQ(ROSTER_rating(0, 0, 23 + COL_WGT), 60);
  EXPECT_EQ(ROSTER_rating(0, 1, COL_CTH), 80);
  EXPECT_EQ(ROSTER_teamsize(0), 3);
  EXPECT_EQ(ROSTER_teamsalary(0), 43);
  EXPECT_EQ(ROSTER_findslot(0, 12), 2);
  // A missing player gives 0xFFFF as a slot, not -1, and a null record from ROSTER_findplayer.
  EXPECT_EQ(ROSTER_findslot(0, 13), 0xFFFF);
  EXPECT_EQ(ROSTER_findplayer(0, 11), &matchteams[0].records[1]);
  EXPECT_EQ(ROSTER_findplayer(0, 99), nullptr);
  int counts[25];
  ROSTER_countbyposition(0, counts);
  EXPECT_EQ(counts[POS_QB], 1);
  EXPECT_EQ(counts[POS_WR], 2);
  // Only offenseteam is changed; defenseteam still names team 1, so the answer for team 0 comes
  // from offenseteam.
  offenseteam = 1;
  EXPECT_EQ(ROSTER_isdefense(0), 1);
  playflags = PF_HUMANDEFENSE;
  skilllevel = 2;
  // The skill option goes to the side played by a human, here the defending team 0. Team 1 gets
  // the neutral 1.
  EXPECT_EQ(ROSTER_teamskill(0), 2);
  EXPECT_EQ(ROSTER_teamskill(1), 1);
}

// One row is one call of LINEUP_situationrating: the player, where he stands, how tired he is and
// whom he faces, with the rating expected.
struct SituationRow {
  const char* what;
  int position;        // the player's own position
  int slotcode;        // the code of the slot he stands in
  int column;
  int raw;
  int fatigue;
  int opposingskill;   // 1 = unchanged
  bool ondefense;
  bool coachmode;
  int expected;
};

TEST_F(MatchTeamAccess, SituationRatings) {
  // Most rows vary one influence and leave the others neutral, so a failure points at its rule.
  // Raw values of 250 and 255 and a fatigue of 99 test the limits: a result stays within 0 to 255.
  // The pair at fatigue 50 and 51 pins the step where the injury rating is halved.
  const SituationRow rows[] = {
      {"in position", POS_HB, POS_HB, COL_SPD, 100, 0, 1, false, false, 100},
      {"halfback tired 40: speed less 60", POS_HB, POS_HB, COL_SPD, 100, 40, 1, false, false, 40},
      {"halfback tired 40: agility 40 %", POS_HB, POS_HB, COL_AGI, 100, 40, 1, false, false, 40},
      {"halfback tired 70: no agility", POS_HB, POS_HB, COL_AGI, 100, 70, 1, false, false, 0},
      {"tired: awareness", POS_HB, POS_HB, COL_AWR, 100, 40, 1, false, false, 80},
      {"tired: impact unchanged", POS_HB, POS_HB, COL_IMP, 100, 90, 1, false, false, 100},
      {"tired 50: injury kept", POS_HB, POS_HB, COL_INJ, 100, 50, 1, false, false, 100},
      {"tired 51: injury halved", POS_HB, POS_HB, COL_INJ, 100, 51, 1, false, false, 50},
      {"tired: others", POS_HB, POS_HB, COL_STR, 100, 30, 1, false, false, 70},
      {"tired 99: speed not below 0", POS_HB, POS_HB, COL_SPD, 100, 99, 1, false, false, 0},
      {"quarterback at receiver: speed", POS_QB, POS_WR, COL_SPD, 100, 0, 1, false, false, 75},
      {"quarterback at receiver: awareness", POS_QB, POS_WR, COL_AWR, 100, 0, 1, false, false, 25},
      {"quarterback at halfback (his list)", POS_QB, POS_HB, COL_SPD, 100, 0, 1, false, false, 100},
      {"receiver as kick returner", POS_WR, POS_KR, COL_SPD, 100, 0, 1, false, false, 100},
      {"easy opponents: defence", POS_LE, POS_LE, COL_STR, 90, 0, 0, true, false, 60},
      {"easy opponents: offence", POS_QB, POS_QB, COL_STR, 90, 0, 0, false, false, 90},
      {"top opponents", POS_LE, POS_LE, COL_STR, 90, 0, 2, true, false, 145},
      {"top opponents at 255", POS_LE, POS_LE, COL_STR, 255, 0, 2, true, false, 255},
      {"coach mode quarterback", POS_QB, POS_QB, COL_THA, 140, 0, 1, false, true, 160},
      {"coach mode lineman", POS_LT, POS_LT, COL_STR, 140, 0, 1, false, true, 154},
      {"coach mode capped", POS_QB, POS_QB, COL_THA, 250, 0, 1, false, true, 255},
      {"coach mode: defence unchanged", POS_LE, POS_LE, COL_STR, 140, 0, 1, true, true, 140},
  };
  for (const SituationRow& r : rows) {
    SCOPED_TRACE(r.what);
    // Without the reset, the flags and match teams of one row would carry over into the next.
    leaguetest::resetleague();
    put(0, 3, 1, static_cast<std::uint8_t>(r.position), static_cast<std::uint8_t>(r.raw));
    matchteams[0].state[3].fatigue = static_cast<std::uint8_t>(r.fatigue);
    matchrunning = 1;
    offenseteam = r.ondefense ? 1 : 0;
    defenseteam = 1 - offenseteam;
    // The opponents' skill is the option when their side is human.
    skilllevel = static_cast<std::uint16_t>(r.opposingskill);
    // The human flag goes on the side opposite the player, because the option counts for him only
    // as his opponents' skill. A defender's row therefore sets PF_HUMANOFFENSE. Rows with skill 1
    // set no flag.
    playflags = r.opposingskill == 1 ? 0 : (r.ondefense ? PF_HUMANOFFENSE : PF_HUMANDEFENSE);
    CTRL_setkeepconfigs(r.coachmode ? 1 : 0);
    FieldPlayer fp;
    // The slot code comes from the field player, not from the record, which is how a quarterback
    // can stand at receiver and lose speed from 100 to 75.
    fp.formpos = static_cast<std::uint8_t>(r.slotcode);
    EXPECT_EQ(LINEUP_situationrating(0, 3, r.column, &fp), r.expected);
  }
}

// The same fatigue of 70 brings a halfback's agility down to 0 in the table above. Here no match
// is running, so the full 100 stays. A null field player is accepted too, and the rating is then
// taken without a change of position.
TEST_F(MatchTeamAccess, OutsideAMatchFatigueDoesNotCount) {
  put(0, 0, 1, POS_HB, 100);
  matchteams[0].state[0].fatigue = 70;
  EXPECT_EQ(LINEUP_situationrating(0, 0, COL_AGI, nullptr), 100);
}

TEST_F(MatchTeamAccess, SeatingFillsTheFieldPlayer) {
  // All columns start at 120; the ones set below differ, so a field filled from the wrong column
  // shows.
  PlayerRecord& r = put(0, 4, 40, POS_LT, 120, 72);
  REC_settext(r.name, "J. KARVO");
  r.ratings[COL_WGT] = 160;
  r.ratings[COL_HGT] = 78;
  r.ratings[COL_HND] = 1;
  r.ratings[COL_LOOK] = 1;
  r.ratings[COL_AWR] = 255;
  matchteams[0].state[4].tint = 9;
  FieldPlayer* f = PLYR_get(0, 2);
  // The formation position has to be set before the seating call, which compares it with the
  // player's own position to decide on the lineman box.
  f->formpos = POS_LT;
  LINEUP_setfieldplayer(0, 2, 4);
  EXPECT_EQ(matchteams[0].seat[2], 4);
  EXPECT_EQ(f->position, POS_LT);
  EXPECT_EQ(f->weight, 160);
  EXPECT_EQ(OBJ_motion(f->model).mass, 230);  // the model's mass: weight value + 70
  EXPECT_EQ(f->height, 78);
  EXPECT_EQ(f->strength, 120);
  EXPECT_EQ(f->handedness, 1);
  EXPECT_EQ(f->awareness, 255);  // (255 - 85) x 3 / 2 = 255
  EXPECT_TRUE(FIELDSEAM_linemanbox(f));
  // Run blocking is checked as a range around the rating of 120, not as one value, so the test
  // does not depend on the exact number.
  EXPECT_GE(f->runblock, 105);
  EXPECT_LE(f->runblock, 134);
  const PlayerModel* d = MDL_instance(f->model);
  ASSERT_NE(d, nullptr);
  // The model shows the surname alone: the leading initial and its point are cut from "J. KARVO".
  EXPECT_STREQ(d->name, "KARVO");
  EXPECT_EQ(d->skin, 1);
  EXPECT_EQ(d->kind, 0);
  EXPECT_EQ(d->jersey, 72);
  EXPECT_EQ(d->size, MDL_modelsize(78));
  // The tint byte becomes a fraction of 255 for the model.
  EXPECT_FLOAT_EQ(d->tint, 9.0f / 255.0f);

  // Awareness of 85 or less vanishes below the top level; the top level
  // keeps it; Arcade boosts.
  r.ratings[COL_AWR] = 85;
  // The awareness formula gives (85 - 85) x 3 / 2 = 0, the lowest input at which it does not go
  // negative.
  LINEUP_setfieldplayer(0, 2, 4);
  EXPECT_EQ(f->awareness, 0);
  skilllevel = 2;
  gamestyle = STYLE_ARCADE;
  LINEUP_setfieldplayer(0, 2, 4);
  EXPECT_EQ(f->awareness, 85);
  // A tackle on offense: only his run blocking moves halfway to the top.
  EXPECT_EQ(f->strength, 120);
  // Halfway to the top is half the old value plus 128, so the bounds of 105 and 134 move to 180
  // and 195.
  EXPECT_GE(f->runblock, 105 / 2 + 128);
  EXPECT_LE(f->runblock, 134 / 2 + 128);
  // A name without a leading initial is shown whole; a lineman out of
  // position gets no lineman box.
  REC_settext(r.name, "KARVO");
  FieldPlayer* g = PLYR_get(0, 3);
  // The same left tackle is seated a second time, now at tight end. His own position has not
  // changed, so the missing box comes from the mismatch.
  g->formpos = POS_TE;
  LINEUP_setfieldplayer(0, 3, 4);
  EXPECT_STREQ(MDL_instance(g->model)->name, "KARVO");
  EXPECT_FALSE(FIELDSEAM_linemanbox(g));
  // Nobody (255) only marks the seat.
  LINEUP_setfieldplayer(0, 5, SLOT_UNSET);
  EXPECT_EQ(matchteams[0].seat[5], SLOT_UNSET);
  LINEUP_setfieldplayer(0, 11, 4);  // no such field position: nothing
}

// Seating runs one way in a network game: the host decides and sends, the client obeys. The test
// captures the host's message and feeds it to both roles, then tries damaged copies on the client.
TEST_F(MatchTeamAccess, TheHostSendsSeatingAndTheClientAppliesIt) {
  put(1, 6, 60, POS_WR, 100);
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  LINEUP_setfieldplayer(1, 9, 6);
  auto sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, 1);
  EXPECT_EQ(sent[0].mask, 0x100002u);
  // After the message number 40 come team 1, field position 9 and slot 6, each as two bytes with
  // the low byte first.
  EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{40, 1, 0, 9, 0, 6, 0}));
  // The host itself drops a seating message: only it decides.
  EXPECT_FALSE(LINEUP_receive(sent[0].bytes.data(), 7));
  // The client seats as told and sends nothing.
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  // The host's own call already put 6 in this seat. Clearing it makes the next check depend on the
  // message.
  matchteams[1].seat[9] = 0;
  EXPECT_TRUE(LINEUP_receive(sent[0].bytes.data(), 7));
  EXPECT_EQ(matchteams[1].seat[9], 6);
  // An answer from the client would send the seating back to the host, so applying a message has
  // to stay silent.
  EXPECT_TRUE(netfake::takesends().empty());

  struct Bad {
    const char* what;
    std::vector<std::uint8_t> m;
  };
  // Most of these change one part of the valid message. Team 256 and slot 0x100 have a low byte of
  // 0, so a reader that looked at that byte alone would take them for team 0 and slot 0.
  const Bad bad[] = {
      {"short", {40, 1, 0, 9, 0, 6}},
      {"long", {40, 1, 0, 9, 0, 6, 0, 0}},
      {"team 2", {40, 2, 0, 9, 0, 6, 0}},
      {"team 256", {40, 0, 1, 9, 0, 6, 0}},
      {"field position 11", {40, 1, 0, 11, 0, 6, 0}},
      {"slot 55", {40, 1, 0, 9, 0, 55, 0}},
      {"slot 0x100", {40, 1, 0, 9, 0, 0, 1}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_FALSE(LINEUP_receive(b.m.data(), static_cast<std::uint32_t>(b.m.size())));
  }
  // The refused messages left the seat as it was: a message is checked in full before anything is
  // stored.
  EXPECT_EQ(matchteams[1].seat[9], 6);
  // Slot 255 lies beyond the 55 slots but is allowed, since it means that nobody stands there.
  const std::vector<std::uint8_t> nobody = {40, 1, 0, 9, 0, 255, 0};
  EXPECT_TRUE(LINEUP_receive(nobody.data(), 7));
  EXPECT_EQ(matchteams[1].seat[9], 255);
}

TEST_F(MatchTeamAccess, GameStateAndTheLineup) {
  put(0, 0, 1, POS_QB);
  matchteams[0].state[0] = {50, 1, 2, 1};
  matchteams[1].state[7] = {60, 0, 0, 0};
  ROSTER_cleargamestate();
  // Clearing takes away the fatigue and leaves the other three values of the state as they were.
  EXPECT_EQ(matchteams[0].state[0], (GameState{0, 1, 2, 1}));
  EXPECT_EQ(matchteams[1].state[7].fatigue, 0);
  // While a game is being restored the reset does nothing, so the loaded state survives.
  // Afterwards the same call wipes the whole state and seats slots 0 to 10 in order.
  restoringgame = 1;
  ROSTER_resetgamestate(1);
  EXPECT_EQ(matchteams[0].state[0].tint, 1);
  restoringgame = 0;
  ROSTER_resetgamestate(1);
  EXPECT_EQ(matchteams[0].state[0], GameState{});
  for (int i = 0; i < 11; i++) EXPECT_EQ(matchteams[1].seat[static_cast<std::size_t>(i)], i);
}

TEST_F(MatchTeamAccess, PlaybookNumbersAndPlayData) {
  matchteams[0].info.offplaybook = 3;
  matchteams[0].info.defplaybook = 1;
  matchteams[1].playbookoverride = 9;
  ROSTER_initplaybooks();
  // A team's playbook number is added to a base that depends on side and style: 72 + 3 on offense
  // and 103 + 1 on defense here, 106 + 3 and 137 + 1 in Arcade.
  EXPECT_EQ(matchteams[0].offplaybook, 75u);
  EXPECT_EQ(matchteams[0].defplaybook, 104u);
  // An override replaces the team's own offensive number before the base is added: 72 + 9 = 81.
  EXPECT_EQ(matchteams[1].info.offplaybook, 9);
  EXPECT_EQ(matchteams[1].offplaybook, 81u);
  gamestyle = STYLE_ARCADE;
  ROSTER_initplaybooks();
  EXPECT_EQ(matchteams[0].offplaybook, 109u);
  EXPECT_EQ(matchteams[0].defplaybook, 138u);
  // ROSTER_setplaybook stores its number as the override and works out the entry at once: 106 + 2
  // = 108, as the style is still Arcade.
  ROSTER_setplaybook(0, 2);
  EXPECT_EQ(matchteams[0].playbookoverride, 2);
  EXPECT_EQ(matchteams[0].offplaybook, 108u);
  EXPECT_EQ(PBOOK_entry(0), 108u);

  // Play data: a formation entry + 28, the offence's audible + 72.
  ROSTER_setplaydata(0, 1, 1);
  EXPECT_EQ(matchteams[0].formationdata, nullptr);  // no playbook loaded
  // Formation data points into the loaded playbook, so one has to be installed before there is an
  // address to compare with.
  pbookfix::install(0, std::vector<std::array<std::uint8_t, 22>>(2));
  const std::uint8_t* entry = PBOOK_teamformation(0, 1).data();
  ASSERT_NE(entry, nullptr);
  ROSTER_setplaydata(0, 1, 0);
  EXPECT_EQ(matchteams[0].formationdata, entry + 28);
  ROSTER_setplaydata(0, 1, 1);
  EXPECT_EQ(matchteams[0].formationdata, entry + 72);
  pbookfix::install(1, std::vector<std::array<std::uint8_t, 22>>(2));
  // Team 1 is on defense and stays at offset 28 although it asks with the same arguments that gave
  // team 0 the audible at 72.
  ROSTER_setplaydata(1, 1, 1);
  EXPECT_EQ(matchteams[1].formationdata, PBOOK_teamformation(1, 1).data() + 28);
}

// The same call is made as a local game, as the host and as a client. The sides change in all
// three; what differs is whether a message goes out and whether playbooks are loaded.
TEST_F(MatchTeamAccess, SwitchingSidesTellsThePeerOrLoadsThePlaybooks) {
  ROSTER_switchsides();  // a local game tells nobody (and has no one to tell)
  EXPECT_EQ(offenseteam, 1);
  EXPECT_EQ(defenseteam, 0);
  EXPECT_EQ(PBOOK_entry(0), PBOOK_NOENTRY);
  ASSERT_NE(netfake::pretendgame(0x1 | LOBBYP_VIEWSYNC, true), nullptr);
  ROSTER_switchsides();
  const auto told = netfake::broadcasts();
  ASSERT_EQ(told.size(), 1u);
  // The host sends one message to all clients and loads no playbook itself, which the two entry
  // checks below confirm.
  EXPECT_EQ(told[0].bytes, (std::vector<std::uint8_t>{LOBBYMSG_VIEW, 1}));
  EXPECT_EQ(told[0].mask, NETG_ALLCLIENTS);
  EXPECT_EQ(PBOOK_entry(0), PBOOK_NOENTRY);
  EXPECT_EQ(PBOOK_entry(1), PBOOK_NOENTRY);
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  ROSTER_switchsides();
  // Three switches from team 0 on offense end with team 1 on offense. The client now holds a
  // playbook for both teams, variant 1 for the defending team 0 and variant 0 for team 1.
  EXPECT_EQ(offenseteam, 1);
  EXPECT_NE(PBOOK_entry(0), PBOOK_NOENTRY);
  EXPECT_EQ(PBOOK_variant(0), 1);
  EXPECT_NE(PBOOK_entry(1), PBOOK_NOENTRY);
  EXPECT_EQ(PBOOK_variant(1), 0);
}

}  // namespace
