// The play log: posting, the staging record that keeps what a poster does
// not set, the bound of 532 entries, and message 46 both ways.
#include "sim/playlog.h"

#include <gtest/gtest.h>

#include "net/netgame.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/putbytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PlayLog : public SimTest {};

// Sets only four fields of the shared staging record. The sub and extra values stay as the last
// writer left them, so a test that cares about them sets them before calling this. The clock is
// taken from clockseconds.
void post(std::uint8_t kind, std::int16_t player, std::int16_t x, std::int16_t y) {
  curlogevent.kind = kind;
  curlogevent.player = player;
  curlogevent.x = x;
  curlogevent.y = y;
  EVT_post();
}

// Message 46 written from its table: header, then each entry's 16 bytes.
struct Entry {
  std::uint8_t kind, sub;
  std::int16_t x, y;
  std::uint16_t clock;
  std::uint32_t extra;
  // The player reference is 32 bits wide in the message but 16 in the log. The team is in the high
  // byte and the slot in the low one, so 0x0103 is team 1, slot 3. A value of -1 means no player.
  std::int32_t ref;
};
// The count n is passed apart from the entries, so a test can write a header that disagrees with
// its body. Entries start at byte 6, after the type, the count and two 16-bit values.
Bytes message46(std::uint8_t n, std::int16_t last, std::int16_t spot, const std::vector<Entry>& entries) {
  Bytes b{46, n};
  putbytes::put16(b, 2, static_cast<std::uint16_t>(last));
  putbytes::put16(b, 4, static_cast<std::uint16_t>(spot));
  std::size_t at = 6;
  for (const Entry& e : entries) {
    // Grow first: the kind and sub bytes are written by plain indexing, which needs the room to
    // exist.
    b.resize(at + 16);
    b[at] = e.kind;
    b[at + 1] = e.sub;
    putbytes::put16(b, at + 2, static_cast<std::uint16_t>(e.x));
    putbytes::put16(b, at + 4, static_cast<std::uint16_t>(e.y));
    putbytes::put16(b, at + 6, e.clock);
    putbytes::put32(b, at + 8, e.extra);
    putbytes::put32(b, at + 12, static_cast<std::uint32_t>(e.ref));
    at += 16;
  }
  return b;
}

TEST_F(PlayLog, AFieldLeftUnsetRepeatsThePreviousPost) {
  clockseconds = 611;
  curlogevent.extra = 9;
  post(EVK_PLACEKICK, 0x0109, 12, 640);
  clockseconds = 610;
  curlogevent.kind = EVK_KICKGOOD;  // the good kick sets only its kind
  EVT_post();
  ASSERT_EQ(EVT_count(), 2);
  const PlayLogEvent& good = *EVT_get(1);
  EXPECT_EQ(good.kind, EVK_KICKGOOD);
  EXPECT_EQ(good.player, 0x0109);
  EXPECT_EQ(good.x, 12);
  EXPECT_EQ(good.y, 640);
  EXPECT_EQ(good.extra, 9u);
  EXPECT_EQ(good.clock, 610);
  EXPECT_EQ(EVT_get(0)->clock, 611);
  EXPECT_EQ(EVT_get(2), nullptr);
  EVT_clear();
  EXPECT_EQ(EVT_count(), 0);
  EXPECT_EQ(EVT_get(0), nullptr);
}

TEST_F(PlayLog, PostingPastTheLastEntryIsRefused) {
  // x carries the entry's index, so the final check can tell the last accepted entry from the
  // refused one, whose x is 999.
  for (int i = 0; i < EVT_MAXENTRIES; i++) post(EVK_TACKLE, -1, static_cast<std::int16_t>(i), 0);
  EXPECT_FALSE(said("full"));
  post(EVK_CLOCKSTOPS, -1, 999, 0);
  EXPECT_EQ(EVT_count(), EVT_MAXENTRIES);
  EXPECT_TRUE(said("EVT_post - the play log is full"));
  EXPECT_EQ(EVT_get(EVT_MAXENTRIES - 1)->x, EVT_MAXENTRIES - 1);
}

TEST_F(PlayLog, Message46IsWrittenFieldByField) {
  // No entries: six bytes.
  EXPECT_EQ(EVT_netmessage(-1, 400), message46(0, -1, 400, {}));
  clockseconds = 300;
  curlogevent.sub = 1;
  curlogevent.extra = 0x01020304;
  post(EVK_SNAP, PLYR_ref(P(0, 7)), 0, -320);
  // Without these two resets the staging record would repeat 1 and 0x01020304 in the pass entry.
  curlogevent.sub = 0;
  curlogevent.extra = 0;
  post(EVK_PASS, PLYR_ref(P(1, 0)), -5, -380);
  post(EVK_INCOMPLETE, -1, 300, -100);
  // Kinds and references are given as plain numbers on purpose: renumbering the constants would
  // change the message and fail here. Slot 7 of team 0 is 7, and slot 0 of team 1 is 0x100.
  const Bytes expected = message46(3, 2, -100,
                                   {{3, 1, 0, -320, 300, 0x01020304, 7},
                                    {5, 0, -5, -380, 300, 0, 0x100},
                                    {23, 0, 300, -100, 300, 0, -1}});
  EXPECT_EQ(EVT_netmessage(2, -100), expected);
  EXPECT_EQ(expected.size(), 6u + 3 * 16);
  // The host broadcasts it to the clients; a client sends nothing.
  netfake::pretendgame(NETP_HOST);
  // Empties the record of sends, so that what is taken below comes from EVT_netsend alone.
  netfake::takesends();
  EVT_netsend(2, -100);
  std::vector<netfake::Sent> sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, netfake::BROADCAST);
  EXPECT_EQ(sent[0].mask, 2u);
  EXPECT_EQ(sent[0].bytes, expected);
  netfake::endgame();
  netfake::pretendgame(NETP_CLIENT);
  netfake::takesends();
  EVT_netsend(2, -100);
  EXPECT_TRUE(netfake::takesends().empty());
  netfake::endgame();
}

TEST_F(PlayLog, Message46RoundTrips) {
  const Bytes m = message46(3, 1, 250,
                            {{4, 0, 1, -340, 900, 0, 0x0002},
                             {30, 255, 40, 200, 899, 3, -1},
                             {6, 0, 41, 210, 898, 0, 0x0103}});
  // Neither value occurs in the message, so both checks below prove that the outputs were written.
  int last = -9, spot = -9;
  ASSERT_EQ(EVT_netreceive(m, &last, &spot), 1);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(spot, 250);
  ASSERT_EQ(EVT_count(), 3);
  EXPECT_EQ(EVT_get(0)->player, PLYR_ref(P(0, 2)));
  EXPECT_EQ(EVT_get(1)->player, -1);
  EXPECT_EQ(EVT_get(1)->sub, 255);
  EXPECT_EQ(EVT_get(1)->extra, 3u);
  EXPECT_EQ(EVT_get(2)->player, PLYR_ref(P(1, 3)));
  EXPECT_EQ(EVT_get(2)->clock, 898);
  // Writing the log out again must give the same bytes, which also covers the fields not checked
  // one by one above.
  EXPECT_EQ(EVT_netmessage(1, 250), m);
  // An empty log arrives as one.
  ASSERT_EQ(EVT_netreceive(message46(0, 0, 0, {}), &last), 1);
  EXPECT_EQ(EVT_count(), 0);
  // The message carries 0 as its last index, but with no entries there is no entry 0, so -1 comes
  // back.
  EXPECT_EQ(last, -1);
}

TEST_F(PlayLog, OnlyAClientTakesMessage46) {
  // One entry stands beforehand: a count of 1 shows the host kept its log, a count of 0 that the
  // client replaced its own.
  post(EVK_SNAP, 7, 0, -320);
  netfake::pretendgame(NETP_HOST);
  EXPECT_EQ(EVT_netreceive(message46(0, 0, 0, {})), 0);
  EXPECT_TRUE(said("host's own"));
  EXPECT_EQ(EVT_count(), 1);
  netfake::endgame();
  netfake::pretendgame(NETP_CLIENT);
  EXPECT_EQ(EVT_netreceive(message46(0, 0, 0, {})), 1);
  EXPECT_EQ(EVT_count(), 0);
  netfake::endgame();
}

TEST_F(PlayLog, ALastIndexBeyondTheEntriesIsCut) {
  int last = 0;
  ASSERT_EQ(EVT_netreceive(message46(2, 40, 0, {{3, 0, 0, 0, 0, 0, -1}, {29, 0, 0, 0, 0, 0, -1}}), &last), 1);
  // Index 40 with two entries becomes 1, the index of the final entry.
  EXPECT_EQ(last, 1);
}

TEST_F(PlayLog, AHostileMessage46ChangesNothing) {
  // These two entries are the witnesses: each refused message must leave both in place.
  post(EVK_SNAP, 7, 0, -320);
  post(EVK_SNAPTAKEN, 0, 0, -336);
  const Entry good{3, 0, 0, 0, 0, 0, -1};
  Bytes shortbody = message46(2, 0, 0, {good, good});
  shortbody.pop_back();
  Bytes longbody = message46(1, 0, 0, {good});
  longbody.push_back(0);
  struct Case {
    const char* name;
    Bytes message;
  };
  // A bad later entry must also undo nothing and add nothing, hence the cases that begin with a
  // good one. The reference 0x10001 would become 1, a valid slot of team 0, if it were narrowed to
  // 16 bits before being checked.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"header cut", {46, 0, 0}},
      {"wrong type", Bytes{47, 0, 0, 0, 0, 0}},
      {"count above the body", message46(3, 0, 0, {good, good})},
      {"body short by a byte", shortbody},
      {"byte beyond the body", longbody},
      {"kind 34", message46(1, 0, 0, {{34, 0, 0, 0, 0, 0, -1}})},
      {"kind 255", message46(2, 0, 0, {good, {255, 0, 0, 0, 0, 0, -1}})},
      {"team 2", message46(1, 0, 0, {{3, 0, 0, 0, 0, 0, 0x200}})},
      {"slot 22", message46(1, 0, 0, {{3, 0, 0, 0, 0, 0, 0x016}})},
      {"slot beyond the players", message46(1, 0, 0, {{3, 0, 0, 0, 0, 0, 0x00B0}})},
      {"reference -2", message46(1, 0, 0, {{3, 0, 0, 0, 0, 0, -2}})},
      {"reference above 16 bits", message46(1, 0, 0, {{3, 0, 0, 0, 0, 0, 0x10001}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the message of an earlier refusal would satisfy the check below.
    diagnostics.clear();
    int last = 77;
    EXPECT_EQ(EVT_netreceive(c.message, &last), 0);
    EXPECT_TRUE(said("EVT_netreceive"));
    EXPECT_EQ(last, 77);
    ASSERT_EQ(EVT_count(), 2);
    EXPECT_EQ(EVT_get(1)->kind, EVK_SNAPTAKEN);
    EXPECT_EQ(EVT_get(0)->player, 7);
  }
}

TEST_F(PlayLog, ALogOfMoreThan255EntriesSendsItsFirst255) {
  for (int i = 0; i < 300; i++) post(EVK_TACKLE, -1, static_cast<std::int16_t>(i), 0);
  const Bytes m = EVT_netmessage(290, 0);
  EXPECT_TRUE(said("only the first 255"));
  ASSERT_EQ(m.size(), 6u + 255 * 16);
  EXPECT_EQ(m[1], 255);
  // The count is a single byte, so entries 0 to 254 go out and the last index 290 is cut to 254,
  // low byte first.
  EXPECT_EQ(m[2] | m[3] << 8, 254);
  // Byte 4072 is the low byte of x in entry 254, which holds the entry's own index.
  EXPECT_EQ(m[6 + 254 * 16 + 2], 254);
  // A smaller last index stays.
  EXPECT_EQ(EVT_netmessage(100, 0)[2], 100);
  // And the client takes it whole.
  ASSERT_EQ(EVT_netreceive(m), 1);
  // The 300 entries posted here are replaced, not added to.
  EXPECT_EQ(EVT_count(), 255);
}

}  // namespace
