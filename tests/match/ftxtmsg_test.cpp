// The field-text messages 52-55: their bytes field by field, the host's
// broadcasts, what a client does with each, and hostile messages that
// must change nothing.
#include "match/ftxtmsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/seams/fieldtext_seam.h"
#include "league/matchteam.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"
#include "net/netgame.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/netfake.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The text field has a fixed size of FTXT_TEXTFIELD bytes with zeros after the text, so the length
// of a message never depends on its text. The copy is not bounded: the text passed in has to fit
// the field with a zero left over, which is why the cut case below spells out its 19 letters.
Bytes withtext(Bytes head, const char* text) {
  Bytes t(FTXT_TEXTFIELD, 0);
  std::memcpy(t.data(), text, std::strlen(text));
  head.insert(head.end(), t.begin(), t.end());
  return head;
}

// Each test chooses its role with netfake::pretendgame, then works on the same globals whichever
// side it plays. The checks read the text slots, the caption and the play event, so no picture has
// to be drawn.
class FieldTextNet : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    FTXT_init(nullptr);
    FTXTSEAM_reset();
    auto& s = matchteams[0].info.shortname;
    // Clearing the whole array first leaves a zero in the last byte, which the shorter strncpy
    // below does not reach. The timeout sentence is later searched for this name.
    s.fill(0);
    std::strncpy(s.data(), "RAMBLERS", s.size() - 1);
    period = 1;
    frameticks = 1;
  }
  void TearDown() override {
    netfake::endgame();
    FTXT_exit();
    FTXTSEAM_reset();
    SimTest::TearDown();
  }
  // What a client's screen holds, to see that a dropped message changed
  // nothing.
  struct Picture {
    std::vector<std::vector<std::string>> slots;
    std::string caption;
    int eventkind, period, current;
    // The defaulted comparison covers each member, so a field added here becomes part of all the
    // "changed nothing" checks once picture() fills it.
    bool operator==(const Picture&) const = default;
  };
  // Only the lines of a slot are kept, not its layout or place, and of the play event only the
  // kind. A change in anything else goes unnoticed by these comparisons.
  static Picture picture() {
    Picture p;
    for (int i = 0; i < FTXT_SLOTCOUNT; i++) {
      const TextSlot* s = FTXT_gettextobj(i);
      // The marker keeps a free slot apart from a slot in use that has no lines; both would
      // otherwise be an empty vector.
      p.slots.push_back(s ? s->lines : std::vector<std::string>{"<free>"});
    }
    p.caption = ftxtcaption;
    p.eventkind = playevent.kind;
    p.period = period;
    p.current = FTXT_getcurrent();
    return p;
  }
  // Hands the bytes straight to the handler their first byte selects, without the receive ring.
  // The tests expect 1 for a message taken and 0 for one refused; an empty message or an unknown
  // type gives -1, so neither can pass for a refusal.
  static int deliver(const NetConnection* from, const Bytes& m) {
    switch (m.empty() ? 0 : m[0]) {
      case NETM_FTXTBANNER: return FTXT_netbanner(from, m);
      case NETM_FTXTCLOSE: return FTXT_nettext(from, m);
      case NETM_FTXTEVENT: return FTXT_netevent(from, m);
      case NETM_FTXTPLAY: return FTXT_netplayevent(from, m);
      default: return -1;
    }
  }
};

TEST_F(FieldTextNet, EveryMessageIsWrittenFieldByField) {
  struct Case {
    const char* what;
    Bytes got, want;
  };
  // Byte 0 is the message type and byte 1 the sub-type; values follow low byte first, so 300
  // (0x012C) becomes 2C 01. Arguments a sub-type has no use for are dropped: 52/0 is given 9 and 9
  // and still writes two bytes. A sub-type without a message gives no bytes at all. Message 54/4
  // packs two numbers into one argument, 1 | 3 << 16, written as 1, 0, 3, 0.
  const Case cases[] = {
      {"52/0", FTXT_bannerbytes(0, 9, 9), {52, 0}},
      {"52/1", FTXT_bannerbytes(1, 9, 300), {52, 1, 9, 0, 0x2C, 0x01}},
      {"52/2", FTXT_bannerbytes(2, 0, 0), {52, 2}},
      {"52/3", FTXT_bannerbytes(3, 1, 0), {52, 3, 1, 0}},
      {"52/4", FTXT_bannerbytes(4, 0, 0), {52, 4}},
      {"52/5 none", FTXT_bannerbytes(5, 0, 0), {}},
      {"52/6", FTXT_bannerbytes(6, 1842, 0), {52, 6, 0x32, 0x07}},
      {"53/0", FTXT_closebytes(0, 0), {53, 0, 0, 0, 0, 0}},
      {"53/3", FTXT_closebytes(3, 1), {53, 3, 1, 0, 0, 0}},
      {"53/5", FTXT_closebytes(5, 0), {53, 5, 0, 0, 0, 0}},
      {"53/6", FTXT_closebytes(6, 0), {53, 6}},
      {"53/7 none", FTXT_closebytes(7, 0), {}},
      {"54/0", FTXT_eventbytes(0, 6, 0x104, 2, {}), {54, 0, 6, 0, 0, 0, 4, 1, 0, 0, 2, 0, 0, 0}},
      {"54/1", FTXT_eventbytes(1, 1, 2, 9, {}), {54, 1, 1, 0, 0, 0, 2, 0, 0, 0}},
      {"54/2", FTXT_eventbytes(2, 0, 20, 31, {}), {54, 2, 0, 0, 0, 0, 20, 0, 0, 0, 31, 0, 0, 0}},
      {"54/3", FTXT_eventbytes(3, 1, 5, 6, {}), {54, 3, 1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}},
      {"54/4", FTXT_eventbytes(4, 1 | 3 << 16, 99, 7, "JONES"),
       withtext({54, 4, 1, 0, 3, 0, 99, 0, 0, 0, 0, 0, 0, 0}, "JONES")},
      {"54/4 cut to 19", FTXT_eventbytes(4, 0, 1, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
       withtext({54, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "ABCDEFGHIJKLMNOPQRS")},
      {"54/5", FTXT_eventbytes(5, 1, 2, 3, {}), {54, 5}},
      {"54/6", FTXT_eventbytes(6, 0, 0, 0, {}), {54, 6}},
      {"54/7", FTXT_eventbytes(7, 0, 0, 0, {}), {54, 7}},
      {"54/8", FTXT_eventbytes(8, 1, 4, 0, {}), {54, 8, 1, 0, 0, 0, 4, 0, 0, 0}},
      {"54/9", FTXT_eventbytes(9, 0, 10, 0, {}), {54, 9, 0, 0, 0, 0, 10, 0, 0, 0}},
      {"54/10", FTXT_eventbytes(10, 0, 0, 0, {}), {54, 10}},
      {"54/11", FTXT_eventbytes(11, 6, -1, 0x30010, {}),
       {54, 11, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 3, 0}},
      {"54/12", FTXT_eventbytes(12, 0x81, 0, 0, {}), {54, 12, 0x81, 0, 0, 0}},
      {"54/13 text", FTXT_eventbytes(13, 0, 0, 0, "TOUCHDOWN! "),
       withtext({54, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "TOUCHDOWN! ")},
      {"54/13 clear", FTXT_eventbytes(13, 0, 0, 0, {}), {54, 13, 0, 0, 0, 0}},
      {"54/14 none", FTXT_eventbytes(14, 0, 0, 0, {}), {}},
      {"55", FTXT_playeventbytes(2, -8, 0x105, -1), {55, 2, 0, 0xF8, 0xFF, 5, 1, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(FieldTextNet, TheHostBroadcastsWhatItShows) {
  netfake::pretendgame(NETP_HOST, true);
  // Throws away whatever has been recorded so far, so that the count below covers just the three
  // calls that follow.
  netfake::takesends();
  FTXT_eventbanner(3, 180);
  FTXT_sidemarker(1);
  FTXT_removesidemarker(1);
  const std::vector<netfake::Sent> sends = netfake::takesends();
  ASSERT_EQ(sends.size(), 3u);
  for (const netfake::Sent& s : sends) {
    EXPECT_EQ(s.kind, netfake::BROADCAST);
    EXPECT_EQ(s.mask, NETG_ALLCLIENTS);
  }
  // The banner message carries its values in two bytes each, while the closing message below uses
  // four bytes for its value. A team number therefore takes a different length in the two types.
  EXPECT_EQ(sends[0].bytes, (Bytes{52, 1, 3, 0, 180, 0}));
  EXPECT_EQ(sends[1].bytes, (Bytes{52, 3, 1, 0}));
  EXPECT_EQ(sends[2].bytes, (Bytes{53, 3, 1, 0, 0, 0}));
  // A host takes none of them back.
  const Picture before = picture();
  EXPECT_EQ(deliver(netfake::peer()->conn, sends[0].bytes), 0);
  EXPECT_EQ(picture(), before);
}

TEST_F(FieldTextNet, AClientRepeatsTheHost) {
  netfake::pretendgame(NETP_CLIENT, true);
  const NetConnection* host = netfake::peer()->conn;
  // The same bytes the host test expects from FTXT_eventbanner(3, 180). The steps of this test
  // build on each other: a banner or marker has to be up before its closing message can show an
  // effect.
  ASSERT_EQ(deliver(host, {52, 1, 3, 0, 180, 0}), 1);
  EXPECT_GE(ftxtslots.eventbanner, 0);
  ASSERT_EQ(deliver(host, {52, 3, 1, 0}), 1);
  EXPECT_GE(ftxtslots.sidemarker[1], 0);
  // Sub-type 3 of the closing message takes down the marker of the team it names, and sub-type 1
  // below the event banner. An index of -1 means that no slot is held.
  ASSERT_EQ(deliver(host, {53, 3, 1, 0, 0, 0}), 1);
  EXPECT_EQ(ftxtslots.sidemarker[1], -1);
  ASSERT_EQ(deliver(host, {53, 1, 0, 0, 0, 0}), 1);
  EXPECT_EQ(ftxtslots.eventbanner, -1);
  // A timeout sentence, at once instead of queued.
  ASSERT_EQ(deliver(host, FTXT_eventbytes(1, 0, 2, 0, {})), 1);
  ASSERT_GE(ftxtslots.message, 0);
  const TextSlot* s = FTXT_gettextobj(ftxtslots.message);
  ASSERT_NE(s, nullptr);
  std::string all;
  // Joining the lines with spaces lets the searches below find "2 REMAINING" even if the sentence
  // breaks between the two words.
  for (const std::string& l : s->lines) all += l + " ";
  EXPECT_NE(all.find("RAMBLERS"), std::string::npos) << all;
  EXPECT_NE(all.find("2 REMAINING"), std::string::npos) << all;
  EXPECT_EQ(FTXT_queuecount(), 0);
  ASSERT_EQ(deliver(host, {53, 2, 0, 0, 0, 0}), 1);
  EXPECT_EQ(ftxtslots.message, -1);
  EXPECT_EQ(FTXT_getcurrent(), 0);
  // The caption and the play event; a player rebuilt from team and slot.
  ASSERT_EQ(deliver(host, FTXT_eventbytes(13, 0, 0, 0, "TOUCHDOWN! ")), 1);
  EXPECT_EQ(ftxtcaption, "TOUCHDOWN! ");
  ASSERT_EQ(deliver(host, {54, 13, 0, 0, 0, 0}), 1);
  EXPECT_EQ(ftxtcaption, "");
  // A player travels as team in the high byte and slot in the low byte: 0x105 is slot 5 of team 1,
  // and 0x003 is slot 3 of team 0.
  ASSERT_EQ(deliver(host, FTXT_playeventbytes(2, 12, 0x105, 0x003)), 1);
  EXPECT_EQ(playevent.kind, 2);
  EXPECT_EQ(playevent.value, 12);
  EXPECT_EQ(playevent.first, PLYR_get(1, 5));
  EXPECT_EQ(playevent.second, PLYR_get(0, 3));
  // Picture 0 does nothing; the match's end.
  EXPECT_EQ(deliver(host, {52, 6, 0, 0}), 1);
  EXPECT_EQ(FTXT_pictureid(), 0);
  ASSERT_EQ(deliver(host, {54, 7}), 1);
  EXPECT_EQ(period, 8);
}

// A scripted run of the host's texts, its sends carried over the fake
// provider's link into the client's receive ring and handed on as the
// dispatcher does: after every step the client's slots hold the host's
// texts, and hostile copies of the step's messages (cut short, or from no
// link) change nothing there.
TEST_F(FieldTextNet, AClientEndsEveryStepWithTheHostsTexts) {
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // Queues one message and runs it in the same call, so its text and its sends belong to the
  // current step.
  auto queued = [](FieldRoutine r, int a, int b, int c, const char* text = "") {
    FieldTextMessage m;
    m.routine = r;
    m.a = a;
    m.b = b;
    m.c = c;
    m.text = text;
    FTXT_queuemessage(m);
    FTXT_runnextmessage();
  };
  // The order matters, since the closing steps need the text an earlier step put up: "message
  // closed" ends the timeout line, and "banners closed" ends the record line, the event banner and
  // one side marker.
  const Step steps[] = {
      {"side markers", [] { FTXT_sidemarker(0); FTXT_sidemarker(1); }},
      {"clock banner", [] { FTXT_clockbanner(); }},
      {"event banner", [] { FTXT_eventbanner(9, 0); }},
      {"timeout line", [&] { queued(FieldRoutine::TimeoutLine, 0, 2, 0); }},
      {"message closed", [] { FTXT_closemessage(); }},
      {"play result", [] {
         FTXT_postplayevent(2, 12, PLYR_get(1, 5), nullptr);
         FTXT_playresult();
       }},
      {"caption", [] { FTXT_sendcaption("TOUCHDOWN! "); }},
      {"result closed", [] { FTXT_closemessage(); }},
      {"record line", [&] { queued(FieldRoutine::RecordLine, 0 | 3 << 16, 99, 0, "JONES"); }},
      {"banners closed", [] {
         FTXT_closemessage();
         FTXT_closeeventbanner();
         FTXT_removesidemarker(1);
         FTXT_sendcaption("");
       }},
  };
  // Four bytes are three letters and the closing zero. The names stay set through both halves of
  // the test, so host and client word their texts from the same data.
  std::memcpy(matchteams[0].info.abbreviation.data(), "RAM", 4);
  std::memcpy(matchteams[1].info.abbreviation.data(), "OWL", 4);
  // The host plays the script; what each step sent and showed is kept.
  netfake::pretendgame(NETP_HOST, true);
  netfake::takesends();
  std::vector<std::vector<Bytes>> sent;
  std::vector<Picture> shown;
  for (const Step& s : steps) {
    s.run();
    std::vector<Bytes> bytes;
    // Emptying the record after each step keeps its messages grouped, so the client can later be
    // compared step by step.
    for (const netfake::Sent& m : netfake::takesends()) bytes.push_back(m.bytes);
    EXPECT_FALSE(bytes.empty()) << s.what << ": the host told the client nothing";
    sent.push_back(bytes);
    shown.push_back(picture());
    // A step that left the picture as it was would let the client's comparison pass without
    // proving anything.
    EXPECT_NE(shown.back(), shown.size() > 1 ? shown[shown.size() - 2] : Picture{}) << s.what << " showed nothing new";
  }
  netfake::endgame();
  // Host and client share one set of globals, so they run one after the other. The slots, play
  // event and caption are wiped in between; what the client shows then has to come from the
  // messages.
  FTXT_exit();
  FTXT_init(nullptr);
  playevent = PlayEvent{};
  ftxtcaption.clear();

  // The client: each step's messages arrive on its link to the host.
  netfake::pretendgame(NETP_CLIENT, true);
  NetConnection* tohost = netfake::peer()->conn;
  std::vector<std::uint8_t> ring(NETG_RINGBYTES);
  // Empties the ring and adds up the handlers' results, which equals the number of messages when
  // each one was taken. Exactly n bytes are copied out of the buffer, because the handlers judge a
  // message by its length and leftovers from a longer one must not count.
  auto pump = [&ring]() {
    int taken = 0;
    NetConnection* from = nullptr;
    for (int n; (n = NETG_takemessage(&from, ring.data(), ring.size())) > 0;)
      taken += deliver(from, Bytes(ring.begin(), ring.begin() + n));
    return taken;
  };
  for (std::size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE(steps[i].what);
    // The whole step is put in the ring before anything is taken out, so the messages also have to
    // come out separately and in order.
    for (const Bytes& m : sent[i]) ASSERT_EQ(netfake::deliver(tohost, m), 1);
    EXPECT_EQ(pump(), static_cast<int>(sent[i].size())) << "every message taken";
    // Slots and caption are what has to agree with the host; event kind, period and current
    // message are not compared here.
    EXPECT_EQ(picture().slots, shown[i].slots);
    EXPECT_EQ(picture().caption, shown[i].caption);
    const Picture now = picture();
    for (const Bytes& m : sent[i]) {
      EXPECT_EQ(deliver(nullptr, m), 0) << "from no link";
      // One byte is missing from the end, so {52, 3, 1, 0} would arrive as {52, 3, 1}. It goes
      // through the ring like a whole message, and the handler has to refuse it.
      ASSERT_EQ(netfake::deliver(tohost, Bytes(m.begin(), m.end() - 1)), 1);
      EXPECT_EQ(pump(), 0) << "cut short";
    }
    EXPECT_EQ(picture(), now);
  }
  matchteams[0].info.abbreviation.fill(0);
  matchteams[1].info.abbreviation.fill(0);
}

TEST_F(FieldTextNet, HostileMessagesChangeNothing) {
  netfake::pretendgame(NETP_CLIENT, true);
  const NetConnection* host = netfake::peer()->conn;
  struct Case {
    const char* what;
    Bytes bytes;
    bool nolink = false;
  };
  // Some cases have a wrong length or sub-type; others are well formed and carry one value out of
  // range. The builders do not check ranges, so they can supply the latter: 0x10B is slot 11 of
  // team 1, and 0x204 names team 2. The small functions build a good message and then spoil one
  // thing, either the flag in byte 2 or the text from byte 14 on, which is overwritten to its end
  // so that no zero closes it.
  const Case cases[] = {
      {"no link", {52, 1, 3, 0, 180, 0}, true},
      {"52 short", {52, 1, 3, 0, 180}},
      {"52 long", {52, 0, 0}},
      {"52 sub 5", {52, 5}},
      {"52 sub 7", {52, 7, 0, 0}},
      {"event banner 12", {52, 1, 12, 0, 0, 0}},
      {"side marker of team 2", {52, 3, 2, 0}},
      {"portrait outside the pack", {52, 6, 0x32, 0x07}},
      {"53 sub 6 long", {53, 6, 0, 0, 0, 0}},
      {"53 sub 7", {53, 7, 0, 0, 0, 0}},
      {"53 short", {53, 0, 0, 0}},
      {"53 marker of team 5", {53, 3, 5, 0, 0, 0}},
      {"54 type 14", {54, 14}},
      {"54/5 long", {54, 5, 0}},
      {"penalty kind 19", FTXT_eventbytes(0, 19, 0x104, 2, {})},
      {"penalty by slot 11", FTXT_eventbytes(0, 6, 0x10B, 2, {})},
      {"penalty by team 2", FTXT_eventbytes(0, 6, 0x204, 2, {})},
      {"penalty result 9", FTXT_eventbytes(0, 6, 0x104, 9, {})},
      {"timeout of team 2", FTXT_eventbytes(1, 2, 1, 0, {})},
      {"substitute outside the roster", FTXT_eventbytes(2, 0, 55, 1, {})},
      {"injury record -1", FTXT_eventbytes(3, 0, 1, -1, {})},
      {"record 16", FTXT_eventbytes(4, 0 | 16 << 16, 9, 0, "X")},
      {"record text without its end", [] {
         Bytes b = FTXT_eventbytes(4, 0, 9, 0, "X");
         std::fill(b.begin() + 14, b.end(), 'A');
         return b;
       }()},
      {"recap of slot 11", FTXT_eventbytes(8, 0, 11, 0, {})},
      {"decision of kind -1", FTXT_eventbytes(11, -1, 0, 0, {})},
      {"caption flag without text", {54, 13, 1, 0, 0, 0}},
      {"caption text with flag 0", [] {
         Bytes b = FTXT_eventbytes(13, 0, 0, 0, "HI");
         b[2] = 0;
         return b;
       }()},
      {"caption without its end", [] {
         Bytes b = FTXT_eventbytes(13, 0, 0, 0, "HI");
         std::fill(b.begin() + 14, b.end(), 'B');
         return b;
       }()},
      {"answer on a client", {54, 12, 0x80, 0, 0, 0}},
      {"55 short", {55, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
      {"55 player of team 2", FTXT_playeventbytes(2, 1, 0x201, -1)},
      {"55 player in slot 11", FTXT_playeventbytes(2, 1, -1, 0x00B)},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, so a message that does slip through is reported under its own name
    // and not again under those after it.
    const Picture before = picture();
    // The result must be 0 and not -1: the handler for the type has seen the message and turned it
    // down.
    EXPECT_EQ(deliver(c.nolink ? nullptr : host, c.bytes), 0) << c.what;
    EXPECT_EQ(picture(), before) << c.what;
  }
}

}  // namespace
