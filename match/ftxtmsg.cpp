/*
 * Carries the field text's events from the host to the clients as small byte messages. On the
 * sending side a builder lays out the bytes and broadcast passes them on; on the receiving side
 * each handler checks the first byte, the sender, the length and the ranges before it calls the
 * field-text routine concerned. Builders and handlers of banner, closing and event messages share
 * the same length functions, so a change of layout has to be made in all three places. The penalty
 * answer (event type 12) is the exception to the direction and skips the sender check used for the
 * others. Handlers return 1 when a message was accepted and 0 when it was dropped with a log line.
 */
#include "match/ftxtmsg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/seams/fieldtext_seam.h"
#include "league/bytes.h"
#include "league/records.h"
#include "match/banners.h"
#include "match/fieldtext.h"
#include "match/penmenu.h"
#include "match/playbyplay.h"
#include "match/stadium.h"
#include "net/netgame.h"
#include "sim/fieldplayer.h"
#include "sim/penalty.h"

namespace {

bool fromhost(const NetConnection* conn) {
  const NetPlayer* p = conn ? NETG_playerbyconn(conn) : nullptr;
  // A connection that belongs to no known player is refused, and so is the host's entry when it is
  // the local machine.
  return p && (p->flags & NETP_HOST) && !(p->flags & NETP_LOCAL);
}

// Every message but the penalty answer: a client's, from the host's link.
bool clientfromhost(const char* who, int type, const NetConnection* conn) {
  if (NETG_ishost(0)) {
    errorf("%s - MESSAGE %d IS THE HOST'S OWN, DROPPED\n", who, type);
    return false;
  }
  if (!fromhost(conn)) {
    errorf("%s - MESSAGE %d NOT FROM THE HOST, DROPPED\n", who, type);
    return false;
  }
  return true;
}

bool team(int t) { return t == 0 || t == 1; }
bool fieldslot(int s) { return s >= 0 && s <= 10; }
bool rosterindex(int i) { return i >= 0 && i < ROSTER_SLOTS; }

// A player reference (team << 8 | slot) naming a player on the field.
bool fieldref(int ref) {
  // Reference 259 is 1 << 8 | 3, thus team 1, slot 3. The sign is tested first so that -1, the
  // mark for no player, is not split into a team and a slot.
  if (ref < 0) return false;
  const int t = ref >> 8, s = ref & 0xFF;
  return team(t) && fieldslot(s) && PLYR_get(t, s) != nullptr;
}

void broadcast(const std::vector<std::uint8_t>& m) {
  // The builders return no bytes for an unknown sub or type, and then nothing is sent.
  if (!m.empty()) NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
}

std::vector<std::uint8_t> text20(std::string_view text) {
  std::vector<std::uint8_t> out(FTXT_TEXTFIELD, 0);
  // At most one byte less than the field is copied, and the rest stays zero, so a long text is cut
  // but still ends in the NUL that readtext insists on.
  const std::size_t n = std::min(text.size(), FTXT_TEXTFIELD - 1);
  std::memcpy(out.data(), text.data(), n);
  return out;
}

// The text of a 20-byte field at 14: false when no NUL ends it there.
bool readtext(std::span<const std::uint8_t> m, std::string& out) {
  // The text follows 2 header bytes and 12 bytes of fields. Callers must have checked for the full
  // FTXT_EVENTLONG first, as the size is not tested here.
  const std::uint8_t* t = m.data() + 14;
  const void* nul = std::memchr(t, 0, FTXT_TEXTFIELD);
  if (!nul) return false;
  out.assign(reinterpret_cast<const char*>(t), static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - t));
  return true;
}

// Returns 0 so that a handler can log and refuse in a single return statement.
int drop(const char* who, int type, int sub, const char* why) {
  errorf("%s - MESSAGE %d/%d DROPPED: %s\n", who, type, sub, why);
  return 0;
}

}  // namespace

std::size_t FTXT_bannerlength(int sub) {
  // The length is 2 header bytes plus 2 for each value. Zero means an unknown sub, which the
  // builder answers with no bytes and the handler with a drop; sub 5 is one of these.
  switch (sub) {
    case 0: case 2: case 4: return 2;
    case 1: return 6;
    case 3: case 6: return 4;
    default: return 0;
  }
}

std::size_t FTXT_closelength(int sub) {
  if (sub < 0 || sub > 6) return 0;
  // Subs 0 to 5 carry a value and two zero bytes even where the handler ignores the value; sub 6
  // is the header alone.
  return sub == 6 ? 2 : 6;
}

std::size_t FTXT_eventlength(int type, bool withtext) {
  // Each plain field takes 4 bytes: three make 2 + 12 = 14 and two make 2 + 8 = 10. Type 13 is the
  // only one whose length depends on whether there is a text.
  switch (type) {
    case 0: case 2: case 3: case 11: return 14;
    case 1: case 8: case 9: return 10;
    case 4: return FTXT_EVENTLONG;
    case 5: case 6: case 7: case 10: return 2;
    case 12: return 6;
    case 13: return withtext ? FTXT_EVENTLONG : 6;
    default: return 0;
  }
}

std::vector<std::uint8_t> FTXT_bannerbytes(int sub, int a, int b) {
  const std::size_t n = FTXT_bannerlength(sub);
  if (!n) return {};
  std::vector<std::uint8_t> m(n);
  ByteWriter w(m);
  w.u8(NETM_FTXTBANNER);
  w.u8(static_cast<std::uint8_t>(sub));
  if (sub == 1) {
    w.le16(static_cast<std::uint16_t>(a));
    // Values travel as 16 bits and are read back unsigned, so a negative argument arrives as a
    // large number: -1 becomes 65535.
    w.le16(static_cast<std::uint16_t>(b));
  } else if (sub == 3 || sub == 6) {
    w.le16(static_cast<std::uint16_t>(a));
  }
  return m;
}

std::vector<std::uint8_t> FTXT_closebytes(int sub, int value) {
  const std::size_t n = FTXT_closelength(sub);
  if (!n) return {};
  std::vector<std::uint8_t> m(n);
  ByteWriter w(m);
  w.u8(NETM_FTXTCLOSE);
  w.u8(static_cast<std::uint8_t>(sub));
  if (n == 6) {
    w.le16(static_cast<std::uint16_t>(value));
    w.le16(0);
  }
  return m;
}

std::vector<std::uint8_t> FTXT_eventbytes(int type, std::int32_t a, std::int32_t b, std::int32_t c,
                                          std::string_view text) {
  const std::size_t n = FTXT_eventlength(type, !text.empty());
  if (!n) return {};
  std::vector<std::uint8_t> m(n);
  ByteWriter w(m);
  w.u8(NETM_FTXTEVENT);
  w.u8(static_cast<std::uint8_t>(type));
  if (type == 12) {
    w.le16(static_cast<std::uint16_t>(a));
    w.le16(0);
  } else if (type == 13) {
    // The flag tells the client whether to set or clear the caption. Without a text the message
    // ends after it, at 6 bytes.
    w.le32(text.empty() ? 0u : 1u);
    if (!text.empty()) {
      // Fills the places of the two unused fields, so that the text starts at byte 14 as it does
      // in type 4.
      w.zeros(8);
      for (std::uint8_t ch : text20(text)) w.u8(ch);
    }
  } else if (n > 2) {
    w.le32(static_cast<std::uint32_t>(a));
    w.le32(static_cast<std::uint32_t>(b));
    // In type 4 the third field is sent as 0 whatever the caller passed as c.
    if (n >= 14) w.le32(type == 4 ? 0u : static_cast<std::uint32_t>(c));
    if (type == 4)
      for (std::uint8_t ch : text20(text)) w.u8(ch);
  }
  return m;
}

// Writes one type byte and four 16-bit values, 9 bytes in all. Here first and second are player
// references, or -1 for none, which crosses as 65535 and is turned back by the handler's signed
// cast.
std::vector<std::uint8_t> FTXT_playeventbytes(int kind, int value, int first, int second) {
  std::vector<std::uint8_t> m(FTXT_PLAYBYTES);
  ByteWriter w(m);
  w.u8(NETM_FTXTPLAY);
  w.le16(static_cast<std::uint16_t>(kind));
  w.le16(static_cast<std::uint16_t>(value));
  w.le16(static_cast<std::uint16_t>(first));
  w.le16(static_cast<std::uint16_t>(second));
  return m;
}

void FTXT_sendbanner(int sub, int a, int b) { broadcast(FTXT_bannerbytes(sub, a, b)); }
void FTXT_sendclose(int sub, int value) { broadcast(FTXT_closebytes(sub, value)); }
void FTXT_sendmessage(int type, int a, int b, int c, std::string_view text) {
  broadcast(FTXT_eventbytes(type, a, b, c, text));
}
void FTXT_sendplayevent(int kind, int value, int first, int second) {
  broadcast(FTXT_playeventbytes(kind, value, first, second));
}

// ---- Receiving ------------------------------------------------------------------------

int FTXT_netbanner(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "FTXT_netbanner";
  // The size is tested first because both the type and the sub byte are read; -1 is logged as the
  // sub since none can be relied on yet.
  if (m.size() < 2 || m[0] != NETM_FTXTBANNER) return drop(who, NETM_FTXTBANNER, -1, "NOT A BANNER MESSAGE");
  const int sub = m[1];
  if (!clientfromhost(who, NETM_FTXTBANNER, from)) return 0;
  // Demanding the exact length here lets the cases below read their values without further size
  // checks.
  if (FTXT_bannerlength(sub) == 0 || m.size() != FTXT_bannerlength(sub))
    return drop(who, NETM_FTXTBANNER, sub, "WRONG SUB OR LENGTH");
  ByteReader r(m, 2);
  switch (sub) {
    case 0: FTXT_periodbanner(); break;
    case 1: {
      const int index = r.le16(), ticks = r.le16();
      if (index > 11) return drop(who, NETM_FTXTBANNER, sub, "NO SUCH EVENT BANNER");
      FTXT_eventbanner(index, ticks);
      break;
    }
    case 2: FTXT_playresult(); break;
    case 3: {
      const int t = r.le16();
      if (!team(t)) return drop(who, NETM_FTXTBANNER, sub, "NO SUCH TEAM");
      FTXT_sidemarker(t);
      break;
    }
    case 4: FTXT_clockbanner(); break;
    case 6: {
      const int picture = r.le16();
      // Picture 0 is accepted as a message but shows nothing.
      if (picture == 0) break;
      const std::uint16_t pack = SCENE_portraitpack();
      // The number must be an entry of the portrait bank on this machine; without that bank no
      // number can be checked, so the message is dropped.
      if (pack == PACK_NONE || static_cast<std::uint32_t>(picture) >= PACK_entrycount(pack))
        return drop(who, NETM_FTXTBANNER, sub, "NO SUCH PORTRAIT");
      FTXT_showpicture(picture);
      break;
    }
    default: break;
  }
  return 1;
}

int FTXT_nettext(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "FTXT_nettext";
  if (m.size() < 2 || m[0] != NETM_FTXTCLOSE) return drop(who, NETM_FTXTCLOSE, -1, "NOT A CLOSING MESSAGE");
  const int sub = m[1];
  if (!clientfromhost(who, NETM_FTXTCLOSE, from)) return 0;
  if (FTXT_closelength(sub) == 0 || m.size() != FTXT_closelength(sub))
    return drop(who, NETM_FTXTCLOSE, sub, "WRONG SUB OR LENGTH");
  ByteReader r(m, 2);
  // Sub 6 ends after its header, so there is no value to read.
  const int value = sub == 6 ? 0 : r.le16();
  switch (sub) {
    case 0: FTXT_closeresult(); break;
    case 1: FTXT_closeeventbanner(); break;
    case 2:
      FTXT_closemessage();
      FTXT_droppicture();
      FTXT_setcurrent(0);
      break;
    case 3:
      if (!team(value)) return drop(who, NETM_FTXTCLOSE, sub, "NO SUCH TEAM");
      FTXT_removesidemarker(value);
      break;
    case 4: FTXT_closeclockbanner(); break;
    case 5: FTXT_closepenaltymenu(); break;
    case 6: FTXT_droppicture(); break;
    default: break;
  }
  return 1;
}

int FTXT_netevent(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "FTXT_netevent";
  if (m.size() < 2 || m[0] != NETM_FTXTEVENT) return drop(who, NETM_FTXTEVENT, -1, "NOT A FIELD MESSAGE");
  const int type = m[1];
  // The size stands in for the text flag, which matters for type 13 alone: it may be long or 6
  // bytes, and the flag inside is compared with the size further down.
  const std::size_t want = FTXT_eventlength(type, m.size() == FTXT_EVENTLONG);
  if (want == 0 || m.size() != want) return drop(who, NETM_FTXTEVENT, type, "WRONG TYPE OR LENGTH");
  // Handled ahead of clientfromhost, which would refuse it on the host. The sender is passed on to
  // FTXT_penaltyanswer together with the choice.
  if (type == 12) {
    ByteReader r(m, 2);
    const int choice = static_cast<std::int16_t>(r.le16());
    // With the PENM_CHOSEN bit masked out, only 0 or 1 may remain; any other bit, including those
    // of a negative number, drops the message.
    if ((choice & ~static_cast<int>(PENM_CHOSEN)) != 0 && (choice & ~static_cast<int>(PENM_CHOSEN)) != 1)
      return drop(who, NETM_FTXTEVENT, type, "NO SUCH CHOICE");
    return FTXT_penaltyanswer(from, choice);
  }
  if (!clientfromhost(who, NETM_FTXTEVENT, from)) return 0;
  ByteReader r(m, 2);
  FieldTextMessage f;
  f.a = static_cast<std::int32_t>(r.le32());
  f.b = static_cast<std::int32_t>(r.le32());
  f.c = static_cast<std::int32_t>(r.le32());
  // The cases only pick a routine and judge the fields. The routine is called after the switch, so
  // a message with one bad field has no effect at all.
  bool ok = true;
  switch (type) {
    case 0:
      f.routine = FieldRoutine::PenaltyLine;
      ok = f.a >= 0 && f.a < PEN_KINDS && fieldref(f.b) && f.c >= 0 && f.c <= 3;
      break;
    case 1:
      f.routine = FieldRoutine::TimeoutLine;
      ok = team(f.a) && f.b >= 0 && f.b <= 255;
      break;
    case 2:
      f.routine = FieldRoutine::SubstitutionLine;
      ok = team(f.a) && rosterindex(f.b) && rosterindex(f.c);
      break;
    case 3:
      f.routine = FieldRoutine::InjuryLine;
      ok = team(f.a) && rosterindex(f.b) && rosterindex(f.c);
      break;
    case 4:
      f.routine = FieldRoutine::RecordLine;
      // The first field packs two numbers, the team in the low half and a value up to 15 in the
      // high half: 0x00030001 means team 1 and value 3.
      ok = team(f.a & 0xFFFF) && ((f.a >> 16) & 0xFFFF) <= 15 && f.c >= INT16_MIN && f.c <= INT16_MAX &&
           readtext(m, f.text);
      break;
    case 5: f.routine = FieldRoutine::ScoringSummary; break;
    case 6: f.routine = FieldRoutine::GameLeaders; break;
    case 7: f.routine = FieldRoutine::GameOver; break;
    case 8:
    case 9:
      f.routine = type == 8 ? FieldRoutine::RecapCard : FieldRoutine::DropRecapPicture;
      ok = team(f.a) && fieldslot(f.b);
      break;
    case 10: f.routine = FieldRoutine::TwoMinuteWarning; break;
    case 11:
      f.routine = FieldRoutine::PenaltyDecision;
      ok = f.a >= 0 && f.a < PEN_KINDS;
      break;
    case 13: {
      const std::uint32_t flag = static_cast<std::uint32_t>(f.a);
      if (m.size() == FTXT_EVENTLONG) {
        // Read into a local string first, so that a bad message leaves the present caption as it
        // was.
        std::string text;
        if (flag != 1 || !readtext(m, text)) return drop(who, NETM_FTXTEVENT, type, "BAD CAPTION");
        ftxtcaption = text;
      } else {
        if (flag != 0) return drop(who, NETM_FTXTEVENT, type, "CAPTION FLAG WITHOUT A TEXT");
        ftxtcaption.clear();
      }
      // Returns here because a caption only sets ftxtcaption and has no routine to call.
      return 1;
    }
    default: ok = false; break;
  }
  if (!ok) return drop(who, NETM_FTXTEVENT, type, "A FIELD OUT OF RANGE");
  FTXT_callroutine(f);
  return 1;
}

int FTXT_netplayevent(const NetConnection* from, std::span<const std::uint8_t> m) {
  static const char* const who = "FTXT_netplayevent";
  if (m.size() != FTXT_PLAYBYTES || m[0] != NETM_FTXTPLAY) return drop(who, NETM_FTXTPLAY, 0, "WRONG LENGTH");
  if (!clientfromhost(who, NETM_FTXTPLAY, from)) return 0;
  ByteReader r(m, 1);
  // The casts restore the sign lost on the wire, so that 65535 is again -1.
  const int kind = static_cast<std::int16_t>(r.le16());
  const int value = static_cast<std::int16_t>(r.le16());
  const int first = static_cast<std::int16_t>(r.le16());
  const int second = static_cast<std::int16_t>(r.le16());
  if (kind < 0) return drop(who, NETM_FTXTPLAY, 0, "NO SUCH EVENT");
  // Only -1 stands for no player. Any other negative reference fails in fieldref, which also makes
  // sure that the player exists before PLYR_get is used below.
  if ((first != -1 && !fieldref(first)) || (second != -1 && !fieldref(second)))
    return drop(who, NETM_FTXTPLAY, 0, "NO SUCH PLAYER");
  FTXT_playevent(kind, value, first < 0 ? nullptr : PLYR_get(first >> 8, first & 0xFF),
                 second < 0 ? nullptr : PLYR_get(second >> 8, second & 0xFF));
  return 1;
}
