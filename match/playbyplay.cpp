/*
 * Keeps the event of the running play and turns it into a sentence box, announcer cues, music and
 * a portrait; it also runs the queued field messages. Events enter through FTXT_postplayevent, are
 * merged in FTXT_playevent, and are told and reset by FTXT_playresult, so whatever needs the event
 * must run before that. FTXT_callroutine is the other way in: a routine ends its message by
 * setting its done mark or holds the queue by making it current. The sentence boxes, the down text
 * and the record box share ftxtslots.message, so an open one is closed before its number is
 * replaced.
 */
#include "core/gamemode.h"
#include "match/fieldside.h"
#include "match/playbyplay.h"

#include "core/debug.h"
#include "core/hardware.h"
#include "core/random.h"
#include "core/seams/fieldtext_seam.h"
#include "core/seams/flow_seam.h"
#include "core/seams/officials_seam.h"
#include "league/seasongame.h"
#include "league/season.h"
#include "core/seams/simplay_seam.h"
#include "match/cue.h"
#include "league/alltime.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/statstore.h"
#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camerapresets.h"
#include "match/ftxtmsg.h"
#include "match/gaud.h"
#include "match/intro.h"
#include "match/penmenu.h"
#include "match/scoresummary.h"
#include "match/statcard.h"
#include "net/netgame.h"
#include "sim/fieldgeom.h"
#include "match/closeup.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/injury.h"
#include "sim/injurycart.h"
#include "sim/officials.h"
#include "sim/penalty.h"
#include "sim/vocab.h"
#include "audio/aud.h"

#include <cstring>

PlayEvent playevent;
// The text put at ~F in the sentences. It brings its own trailing space, as in "TOUCHDOWN! ",
// because the templates go on directly after ~F.
std::string ftxtcaption;

namespace {

int passes = 0;  // result sentences of passes: the portrait alternates

// A missing player becomes -1, so that events and cues can carry him as a plain number.
int ref(const FieldPlayer* p) { return p ? PLYR_ref(p) : -1; }

// The announcer's arguments are typed: the run remark (28) names the
// carrier, the pass remark (2) takes the gain and the passer, the long-run
// remark (29) the contacts of the play and the gain; the rest their value.
void dispatch(const std::vector<CueCall>& cues) {
  for (const auto& c : cues) {
    switch (c.cue) {
      case 28: CUE_dispatch(2, 28, c.first); break;
      case 2: CUE_dispatch(2, 2, c.value, c.first); break;
      case 29: CUE_dispatch(2, 29, carrierhits, c.value); break;
      default: CUE_dispatch(2, c.cue, c.value, c.first); break;
    }
  }
}

// The old message is closed first because FTXT_closemessage also drops the picture and clears the
// current mark; done later, it would undo the portrait and the mark set here. A null portrait
// leaves the box without a picture.
void showbox(const std::string& templ, const std::vector<std::string>& args, int team, FieldPlayer* portrait) {
  if (ftxtslots.message >= 0) FTXT_closemessage();
  const int slot = FTXT_textbox(136, team, FTXT_fill(templ, args), 0);
  // Without a box nothing is made current, and ftxtslots.message stays at -1, so a later close
  // does nothing.
  if (slot < 0) return;
  ftxtslots.message = static_cast<std::int16_t>(slot);
  if (portrait) FTXT_showpicture(ROSTER_fieldportrait(portrait));
  FTXT_setcurrent(1);
}


}  // namespace

// ---- Play event -------------------------------------------------------------------

void FTXT_resetplayevent() {
  playevent = PlayEvent{};
  ftxtcaption.clear();
  passes = 0;
}

// Sending and applying are separate tests: the peer gets the players as references, while the
// local event keeps the pointers.
void FTXT_postplayevent(int kind, int value, FieldPlayer* first, FieldPlayer* second) {
  if (NETG_ishost(1)) FTXT_sendplayevent(kind, value, ref(first), ref(second));
  if (NETG_ishost(0)) FTXT_playevent(kind, value, first, second);
}

// Merges a new event into the one held, since one play can report several. Depending on both
// kinds, the new event is dropped, replaces the old one, or only fills in part of it.
void FTXT_playevent(int kind, int value, FieldPlayer* first, FieldPlayer* second) {
  const int now = playevent.kind;
  // A blocked extra point (19) is also a missed one (6); the miss is dropped so that the sentence
  // still tells of the block.
  if (kind == 6 && now == 19) return;
  // Once a kicked extra point has been ruled good (5) or no good (6), a later miss, block or two
  // point result cannot replace it. Kind 0 still passes, which lets FTXT_playresult reset the
  // event.
  if ((kind == 6 || kind == 11 || kind == 12 || kind == 19) && (now == 5 || now == 6)) return;
  const PlayEvent fresh{static_cast<std::uint16_t>(kind), static_cast<std::int16_t>(value), first, second, RETURN_UNKNOWN};
  switch (kind) {
    case 0:
    case 6:
    case 11:
    case 12:
    case 19:
      // These kinds empty the caption, so that a "TOUCHDOWN! " from the play before does not open
      // the next sentence that uses ~F.
      FTXT_sendcaption("");
      playevent = fresh;
      return;
    case 13:
    case 14:
      // A punt or kickoff is reported in two steps. The second report adds the returner and the
      // return but keeps the kicker and the kick's length: 13 with value 42, then 13 with value
      // 160, leaves value 42 and returnvalue 160.
      if (now == kind) {
        playevent.second = second;
        playevent.returnvalue = static_cast<std::int16_t>(value);
      } else {
        playevent = fresh;
      }
      return;
    case 15:
      // An accepted penalty takes back the score or touchback, so these two captions go and others
      // stay. The comparison is exact, trailing space included.
      if (ftxtcaption == "TOUCHBACK! " || ftxtcaption == "TOUCHDOWN! ") FTXT_sendcaption("");
      playevent = fresh;
      return;
    default:
      // A run reported after a sack, interception or fumble only supplies the distance; kind and
      // players stay. This is how a sack gets its yardage: 3 followed by 1 with value -96 is still
      // told as a sack, with -96 as its loss.
      if ((now == 3 || now == 4 || now == 18) && kind == 1) {
        playevent.value = static_cast<std::int16_t>(value);
        return;
      }
      // An incompletion reported after a broken-up pass says less, so the event that names the
      // defender is kept.
      if (now == 10 && kind == 9) return;
      playevent = fresh;
  }
}

void FTXT_sendcaption(std::string_view text) {
  // An unchanged caption returns here, so repeated calls do not send the peer the same text again.
  if (text == ftxtcaption) return;
  if (NETG_ishost(1)) FTXT_sendmessage(13, 0, 0, 0, text);
  ftxtcaption = std::string(text);
}

// ---- Sentences --------------------------------------------------------------------

std::vector<std::string> FTXT_fill(std::string_view templ, const std::vector<std::string>& args) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < templ.size(); i++) {
    const char ch = templ[i];
    if (ch == '~' && i + 1 < templ.size() && templ[i + 1] >= 'A' && templ[i + 1] <= 'Z') {
      const std::size_t k = static_cast<std::size_t>(templ[++i] - 'A');
      if (k < args.size()) {
        // An argument may carry its own line breaks ("INJURY REPORT:|").
        for (char a : args[k]) {
          if (a == '|') lines.emplace_back();
          else lines.back() += a;
        }
      }
    } else if (ch == '|') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

// The short phrases are chosen on the raw units, before rounding to yards can matter: 15 is a
// short gain, 0 to -8 no gain, -9 to -16 a short loss, and only 16 and up or -17 and down give a
// number.
std::string FTXT_yardphrase(int units) {
  const int yards = STAT_yards(0, units);
  const auto count = [](int y) { return std::to_string(y) + (y == 1 ? " YARD" : " YARDS"); };
  if (units > 0) return units < 16 ? "A SHORT GAIN" : "A GAIN OF " + count(yards);
  if (units >= -8) return "NO GAIN";
  if (units >= -16) return "A SHORT LOSS";
  return "A LOSS OF " + count(-yards);
}

// A field slot is not a roster slot: seat translates it. The name field may be filled to its end
// without a zero, so the scan stops at its size too. An invalid player gives an empty name.
std::string FTXT_playername(const FieldPlayer* player) {
  if (!player || player->team > 1 || player->slot >= FIELD_PLAYERS) return {};
  const PlayerRecord* r = ROSTER_playerrec(player->team, matchteams[player->team].seat[player->slot]);
  if (!r) return {};
  std::size_t n = 0;
  while (n < r->name.size() && r->name[n]) n++;
  return std::string(r->name.data(), n);
}

int FTXT_playerjersey(const FieldPlayer* player) {
  if (!player || player->team > 1 || player->slot >= FIELD_PLAYERS) return 0;
  return ROSTER_jersey(player->team, matchteams[player->team].seat[player->slot]);
}

PlayContext FTXT_playcontext() {
  PlayContext c;
  // A first down flagged together with a turnover does not count as one here; the run cues in
  // FTXT_resultsentence depend on this.
  c.firstdown = (ruling.flags & RF_FIRSTDOWN) && !(ruling.flags & RF_TURNOVER);
  c.kickreturn = kickreturn != 0;
  c.practice = FE_inpractice();
  c.faircatch = (playflags & PF_FAIRCATCH) != 0;
  c.offense = offenseteam;
  c.secondpass = (passes & 1) != 0;
  return c;
}

// Builds the whole result without showing or sounding it; FTXT_playresult does that. The argument
// places follow the template letters: ~A first player, ~B a number, ~C the yard phrase, ~D second
// player, ~E the outcome, ~F the caption, which stays empty in practice.
ResultSentence FTXT_resultsentence(const PlayEvent& e, const PlayContext& c) {
  ResultSentence r;
  r.shown = true;
  auto& a = r.args;
  a[0] = FTXT_playername(e.first);
  a[3] = FTXT_playername(e.second);
  a[5] = c.practice ? std::string() : ftxtcaption;
  r.team = e.first ? e.first->team : -1;
  const int first = ref(e.first), second = ref(e.second);
  switch (e.kind) {
    case 1:
      a[2] = FTXT_yardphrase(e.value);
      // The second player of a run is its tackler, and he is named only when nothing was gained.
      r.templ = (e.value <= 0 && e.second) ? "~F~A IS STOPPED BY ~D FOR ~C." : "~F~A RUNS FOR ~C.";
      if (!c.firstdown && !c.cuesuppress) {
        // Gains of 1 to 48 units get the run remark and 160 or more the long-run remark; those
        // between, losses and first downs get none from here.
        if (e.value > 0 && e.value <= 48) r.cues.push_back({28, 0, first, -1});
        else if (e.value >= 160) r.cues.push_back({29, e.value, first, -1});
      }
      r.portrait = e.first;
      break;
    case 2:
      a[2] = FTXT_yardphrase(e.value);
      r.templ = "~F~A PASSES TO ~D FOR ~C.";
      r.cues.push_back({2, e.value, first, second});
      if (c.offense == 0 && e.value > 9 && !c.kickreturn) r.music = 1;
      r.portrait = c.secondpass && e.second ? e.second : e.first;
      break;
    case 3:
      a[2] = FTXT_yardphrase(e.value);
      // The first player is the one who made the sack and the second the one who was sacked, so
      // box colour and portrait go to the defender's side.
      r.templ = "~F~D IS SACKED BY ~A FOR ~C.";
      r.cues.push_back({6, 0, first, -1});
      r.portrait = e.first;
      break;
    case 4:
      r.templ = "~FINTERCEPTION BY ~A.";
      r.portrait = e.first;
      break;
    case 5:
      r.templ = "THE EXTRA POINT IS GOOD!";
      r.cues.push_back({5, 0, -1, -1});
      break;
    case 6:
      r.templ = "THE EXTRA POINT IS NO GOOD!";
      r.cues.push_back({5, 1, -1, -1});
      break;
    case 7:
    case 8:
      // The value of a field goal is already in yards, as is a punt's length in kind 13, so it is
      // printed as it stands and not passed through FTXT_yardphrase.
      a[1] = std::to_string(e.value);
      a[4] = e.kind == 7 ? "GOOD!" : "NO GOOD!";
      r.templ = "A FIELD GOAL ATTEMPT OF ~B YARDS BY ~A IS ~E";
      // The third field holds 0 for good and 1 for no good here, not a player reference; dispatch
      // hands it on unchanged as the cue's last argument.
      r.cues.push_back({10, e.value, e.kind == 7 ? 0 : 1, -1});
      break;
    case 9:
      r.templ = e.second ? "PASS BY ~A INTENDED FOR ~D IS INCOMPLETE." : "~FINCOMPLETE PASS BY ~A.";
      r.cues.push_back({3, 0, second, -1});
      break;
    case 10:
      r.templ = "PASS INCOMPLETE! PLAY BROKEN UP BY ~A.";
      r.cues.push_back({8, 0, first, second});
      break;
    case 11:
    case 12:
      a[4] = e.kind == 11 ? "GOOD!" : "NO GOOD!";
      r.templ = "THE TWO POINT CONVERSION IS ~E";
      // For the two point kinds and the blocked extra point the value is the team, not a distance,
      // so the box has a side even when no player is given.
      r.team = e.value;
      r.cues.push_back({4, e.kind == 11 ? 0 : 1, -1, -1});
      break;
    case 13:
      a[1] = std::to_string(e.value);
      // A return needs both a reported distance and a returner. Otherwise RETURN_DOWNED gives
      // "DOWNED" or "FAIR CATCH", and a return never reported is told as out of bounds.
      if (e.returnvalue != RETURN_UNKNOWN && e.returnvalue != RETURN_DOWNED && e.second) {
        a[2] = FTXT_yardphrase(e.returnvalue);
        r.templ = "~FA PUNT OF ~B YARDS BY ~A, RETURNED BY ~D FOR ~C.";
        r.cues.push_back({38, e.value, -1, -1});
      } else {
        a[4] = e.returnvalue == RETURN_DOWNED ? (c.faircatch ? "FAIR CATCH" : "DOWNED") : "OUT OF BOUNDS";
        r.templ = "~FA PUNT OF ~B YARDS BY ~A. ~E.";
        if (e.returnvalue == RETURN_DOWNED && c.faircatch) r.cues.push_back({12, 0, -1, -1});
      }
      break;
    case 14:
      if (e.returnvalue != RETURN_UNKNOWN && e.returnvalue != RETURN_DOWNED && e.second) {
        a[2] = FTXT_yardphrase(e.returnvalue);
        r.templ = "~FKICKOFF RETURNED BY ~D FOR ~C.";
        // A returned kickoff is shown for the returner's team; a returned punt keeps the punter's.
        r.team = e.second->team;
        r.cues.push_back({37, 0, second, -1});
      } else {
        a[4] = e.returnvalue == RETURN_DOWNED ? "DOWNED" : "OUT OF BOUNDS";
        r.templ = "~FKICKOFF BY ~A. ~E.";
      }
      break;
    case 15:
      r.templ = "THE PENALTY WAS ACCEPTED NULLIFYING THE RESULT OF THE PLAY.";
      break;
    case 17:
      r.templ = "~F~A DOWNS THE BALL.";
      break;
    case 18:
      r.templ = e.second ? "~FFUMBLE BY ~A RECOVERED BY ~D." : "~FFUMBLE BY ~A. OUT OF BOUNDS.";
      if (e.second) r.team = e.second->team;
      // The cue's value is 1 when the fumbling team got the ball back itself and 0 when the other
      // team or nobody did.
      r.cues.push_back({11, (e.first && e.second && e.first->team == e.second->team) ? 1 : 0, first, second});
      r.portrait = e.second;
      break;
    case 19:
      r.templ = "THE EXTRA POINT IS BLOCKED!";
      r.team = e.value;
      r.cues.push_back({9, 0, -1, -1});
      break;
    case 20:
      r.templ = "~FONSIDE KICK RECOVERED BY ~A.";
      break;
    case 21:
      r.templ = "~FFREE KICK RECOVERED BY ~A.";
      break;
    case 22:
      r.templ = e.first ? "~FPUNT BLOCKED! RECOVERED BY ~A." : "~FPUNT BLOCKED!";
      r.music = c.offense == 1 ? 1 : 5;
      break;
    case 23:
      r.templ = e.first ? "~FFIELD GOAL BLOCKED! RECOVERED BY ~A." : "~FFIELD GOAL BLOCKED!";
      break;
    default:  // 0 and 16: no sentence
      r = ResultSentence{};
  }
  return r;
}

void FTXT_playresult() {
  if (NETG_ishost(1)) FTXT_sendbanner(2, 0, 0);
  FTXT_closeresult();
  FTXT_closeeventbanner();
  FTXT_closemessage();
  FTXT_removetimer();
  // The sentence has to be built before the closing post below, which resets the event and the
  // caption it reads.
  const ResultSentence r = FTXT_resultsentence(playevent, FTXT_playcontext());
  if (r.shown) {
    // Counted after the context was read, so the first pass still sees an even count and shows the
    // passer; the second sees 1 and shows the receiver, if there is one.
    if (playevent.kind == 2) passes++;
    dispatch(r.cues);
    if (r.music >= 0) AUD_musicjump(r.music);
    showbox(r.templ, std::vector<std::string>(r.args.begin(), r.args.end()), r.team, r.portrait);
  }
  FTXT_postplayevent(0, 0, nullptr, nullptr);
}

void FTXT_closemessage() {
  // With no message open this does nothing, not even to the picture or the current mark, so
  // callers may close without asking first.
  if (ftxtslots.message < 0) return;
  if (NETG_ishost(1) && !FTXT_closingsuppressed()) FTXT_sendclose(2, 0);
  FTXT_cleartext(ftxtslots.message);
  ftxtslots.message = -1;
  FTXT_droppicture();
  FTXT_setcurrent(0);
}

std::string FTXT_downtext(int dn, std::int32_t scrimmage, std::int32_t gain, bool goalline) {
  if (dn < 0) return {};
  if (dn == 0) return "EXTRA POINT";
  std::string out = FTXT_ordinal(dn) + " AND ";
  if (goalline) return out + "GOAL";
  const int yards = STAT_yards(scrimmage >> 16, gain >> 16);
  if (yards == 0) return out + "INCHES";
  return out + std::to_string(yards < 0 ? -yards : yards);
}

void FTXT_showdowntext() {
  const std::string text = FTXT_downtext(down, scrimmagey, linetogain, linetogain >= UNITS(800));
  if (text.empty()) return;
  if (ftxtslots.message >= 0) FTXT_closemessage();
  const int slot = FTXT_addtext(0, text, 0);
  if (slot < 0) return;
  ftxtslots.message = static_cast<std::int16_t>(slot);
}

// The verb follows the last letter of the team's name: one ending in S takes "CALL", others
// "CALLS". The '|' in the injury form becomes a line break when showbox passes the sentence
// through FTXT_fill.
std::string FTXT_timeoutsentence(std::string_view team, int left, bool injury) {
  const std::string n = left > 0 ? std::to_string(left) : "NONE";
  const std::string t(team);
  if (injury) return "INJURY TIMEOUT:|" + t + " ASSESSED A TIMEOUT. " + n + " REMAINING.";
  const bool plural = !t.empty() && t.back() == 'S';
  return t + (plural ? " CALL A TIMEOUT. " : " CALLS A TIMEOUT. ") + n + " REMAINING.";
}

// The number is the injury's kind, the same one FTXT_bodypart looks up, so the wording relies on
// the kinds being ordered from light to heavy. For example 45 still "may have injured", while 46
// "aggravated a past injury".
std::string FTXT_injurytemplate(int severity) {
  if (severity < 0 || severity > 80) return {};
  if (severity <= 15) return "~C~A SEEMS TO BE FAVORING HIS ~B.";
  if (severity <= 29) return "~C~A APPEARED TO CLUTCH HIS ~B AS HE WENT DOWN.";
  if (severity <= 45) return "~C~A WENT DOWN HARD AND MAY HAVE INJURED HIS ~B.";
  if (severity <= 60) return "~C~A MAY HAVE AGGRAVATED A PAST INJURY TO HIS ~B.";
  if (severity <= 72) return "~C~A MAY HAVE SERIOUSLY INJURED HIS ~B.";
  return "~C~A APPEARS TO HAVE SERIOUSLY INJURED HIS ~B.";
}

std::string FTXT_bodypart(int kind) {
  if (kind < 0 || kind >= INJ_KINDS) return {};
  const InjuryKind& k = injurykinds[kind];
  // The tendon is told by its own words, not by the ankle it belongs to.
  if (std::string_view(k.name).find("ACHILLES") != std::string_view::npos) return "ACHILLES TENDON STRAIN";
  return k.bodypart < std::size(injurybodyparts) ? injurybodyparts[k.bodypart] : "";
}

std::string FTXT_recordlabel(int index) {
  static const char* const labels[] = {"LONGEST PASS",     "LONGEST RUSH",  "LONGEST FG",    "LONGEST PUNT",
                                       "LONGEST PUNT RET", "LONGEST KICK RET", "MOST PASS YDS", "MOST RUSH YDS",
                                       "MOST REC YDS",     "MOST INTS",     "MOST SACKS",    "MOST FGS",
                                       "MOST TACKLES"};
  if (index < 0 || index > 15) return {};
  // The table ends at index 12; records 13 to 15 share one label and must be caught before the
  // table is read.
  if (index >= 13) return "HIGHEST QB RTG";
  return labels[index];
}

std::string FTXT_penaltytemplate(int result) {
  // Only results 0 and 1 have a word for ~D. Any other result uses the shorter sentence, so the
  // empty argument from penaltyline does not leave "WAS ." behind.
  return (result == 0 || result == 1) ? "~F~A ON #~B ~C WAS ~D." : "~F~A ON #~B ~C.";
}

// ---- Field message routines ------------------------------------------------------

namespace {

void penaltyline(FieldTextMessage& m) {
  FTXT_closeeventbanner();
  if (NETG_ishost(1)) FTXT_sendmessage(0, m.a, m.b, m.c, {});
  FieldPlayer* p = PLYR_fromref(m.b);
  const int team = p ? p->team : -1;
  // During a kick return the sides swap: with offenseteam 0 and kickreturn set, a foul by team 0
  // is called on the defense. An unknown player also reads as defense.
  const bool offense = p && ((p->team == offenseteam) != (kickreturn != 0));
  std::vector<std::string> args(6);
  args[0] = PEN_name(m.a);
  args[1] = std::to_string(FTXT_playerjersey(p));
  args[2] = offense ? "OFFENSE" : "DEFENSE";
  args[3] = m.c == 0 ? "ACCEPTED" : (m.c == 1 ? "DECLINED" : "");
  args[5] = ftxtcaption;
  showbox(FTXT_penaltytemplate(m.c), args, team, nullptr);
  // The referee turns to the camera and announces the call while its line
  // shows (nothing when no signal waits, as on a network client).
  FLOW_announcepenalty();
}

void timeoutline(FieldTextMessage& m) {
  if (m.a < 0 || m.a > 1) {
    errorf("FTXT_timeoutline - NO TEAM %d\n", m.a);
    m.done = 1;
    return;
  }
  if (NETG_ishost(1)) FTXT_sendmessage(1, m.a, m.b, 0, {});
  const auto& name = matchteams[m.a].info.shortname;
  std::string team(name.data(), strnlen(name.data(), name.size()));
  // The injury's mark belongs to the one timeout it cost: a later timeout
  // of the match is the coach's own.
  const bool injury = injurytimeout != 0;
  injurytimeout = 0;
  const std::string text = FTXT_timeoutsentence(team, m.b, injury);
  showbox(text, {}, m.a, nullptr);
  // In period 3 the remark is left out about one time in ten. The tests stop early, so the random
  // number is drawn only in that period and only where NETG_ishost(0) holds.
  if (NETG_ishost(0) && !(period == 3 && SYS_randrange(10) == 0)) CUE_dispatch(1, 22, m.a);
}

void substitutionline(FieldTextMessage& m) {
  if (m.a < 0 || m.a > 1) {
    m.done = 1;
    return;
  }
  if (NETG_ishost(1)) FTXT_sendmessage(2, m.a, m.b, m.c, {});
  const auto name = [&](int slot) {
    const PlayerRecord* r = ROSTER_playerrec(m.a, slot);
    return r ? std::string(r->name.data(), strnlen(r->name.data(), r->name.size())) : std::string();
  };
  // m.b is the roster slot of the player coming in and m.c that of the one going out, the order in
  // which FTXT_subline queues them.
  showbox("~A HAS BEEN SUBSTITUTED FOR ~B.", {name(m.b), name(m.c)}, m.a, nullptr);
}

void injuryline(FieldTextMessage& m) {
  if (m.a < 0 || m.a > 1) {
    m.done = 1;
    return;
  }
  const MatchTeam& t = matchteams[m.a];
  const PlayerRecord* r = ROSTER_playerrec(m.a, m.c);
  const PlayerId who = (m.b >= 0 && m.b < ROSTER_SLOTS) ? t.ids[static_cast<std::size_t>(m.b)] : PID_EMPTY;
  // The injury is found by player id, not by slot. If none matches, severity stays -1, both texts
  // come back empty, and the message ends below without a box.
  int severity = -1;
  for (const auto& s : t.injuries)
    if (s.player == who && who != PID_EMPTY) severity = s.kind;
  const std::string templ = FTXT_injurytemplate(severity);
  const std::string part = FTXT_bodypart(severity);
  if (templ.empty() || part.empty() || !r) {
    errorf("FTXT_injuryline - NO INJURY TO SHOW (SEVERITY %d)\n", severity);
    m.done = 1;
    // The cart still comes: it waits for this line, shown or not.
    FLOW_markinjury();
    return;
  }
  if (NETG_ishost(1)) FTXT_sendmessage(3, m.a, m.b, m.c, {});
  const std::string name(r->name.data(), strnlen(r->name.data(), r->name.size()));
  showbox(templ, {name, part, "INJURY REPORT:|"}, m.a, nullptr);
  int onfield = -1;
  for (int s = 0; s < FIELD_PLAYERS; s++)
    if (t.seat[static_cast<std::size_t>(s)] == m.c) onfield = s;
  // A player reference is the team times 256 plus the field slot: slot 3 of team 1 is 259. A
  // player who is no longer seated on the field gets -1, which means no close-up and no camera
  // move.
  const int player = onfield >= 0 ? m.a * 256 + onfield : -1;
  // One time in two the crowd reacts (GAUD_injuryreaction: 4 for the
  // three lighter ranges, 3 for the heavier). The draw is made on every
  // machine; the sound only where the match is simulated, as the host's
  // sounds reach its peer through the sound manager.
  if (SYS_randrange(2) == 0 && NETG_ishost(0)) GAUD_injuryreaction(severity <= 45 ? 4 : 3);
  // Lighter injuries get a close-up, not restarted if it already shows this player. From 30 up any
  // close-up is ended and the match camera turns to him instead.
  if (severity < 30) {
    FieldPlayer* hurt = PLYR_fromref(player);
    if (hurt && !(closeupcamera && closeupcamera->player == hurt)) INJ_startscene(hurt, 3);
  } else {
    INJ_endscene();
    if (player >= 0) CAM_focusplayer(player, 14);
  }
  // The line is up: a cart waiting for it drives on.
  FLOW_markinjury();
}

void recordline(FieldTextMessage& m) {
  // One number carries both values, the team in the low 16 bits and the record in the high 16:
  // 0x00020001 is team 1 and record 2, "LONGEST FG".
  const int team = m.a & 0xFFFF, index = (m.a >> 16) & 0xFFFF;
  const std::string label = FTXT_recordlabel(index);
  if (label.empty() || team > 1) {
    errorf("FTXT_recordline - NO RECORD %d\n", index);
    m.done = 1;
    return;
  }
  if (NETG_ishost(1)) FTXT_sendmessage(4, m.a, m.b, m.c, m.text);
  // By now the record holds the new holder; the message carries the old
  // value and the old holder's name it replaced.
  std::string holder;
  if (index < AREC_RECORDS) {
    if (std::uint8_t* body = STAT_loadrecords()) {
      AllTimeRecords recs{};
      STAT_readrecords(std::span<const std::uint8_t, AREC_BYTES>(body, AREC_BYTES), recs);
      const auto& n = recs.names[static_cast<std::size_t>(index)];
      holder.assign(n.data(), strnlen(n.data(), n.size()));
    }
  }
  // Unlike showbox, the new box is made before the old message is closed, so if none can be had
  // the old message stays up. The new slot is stored only after the close, which resets it to -1.
  const int slot = FTXT_textbox(176, team, {label, std::to_string(m.b), holder, std::to_string(m.c), m.text}, 0);
  if (slot < 0) return;
  if (ftxtslots.message >= 0) FTXT_closemessage();
  ftxtslots.message = static_cast<std::int16_t>(slot);
  FTXT_setcurrent(1);
}

void endofperiod(FieldTextMessage& m) {
  FTXT_clearbanners();
  FTXT_dropclockbanner();
  int index = m.a + 2;
  const bool differ = matchteams[0].score != matchteams[1].score;
  // Banner 8 replaces the period's own one in period 6, when m.a is 4 or 5 and the scores differ,
  // and when m.a is 5 in a season game up to week 16, even if level. So m.a 4 with a level score
  // keeps index 6.
  if (period == 6 || ((m.a == 4 || m.a == 5) && differ) || (m.a == 5 && SEAS_seasongame() && SEAS_gameweek() <= 16))
    index = 8;
  if (index < 0 || index > 11) index = 8;
  FTXT_eventbanner(index, 0);
  FTXT_setcurrent(1);
  FLOW_endperiod();
  if (m.a <= 4) {
    INJ_endscene();
    SIDE_startcutaway(nullptr, 0);
  }
}

}  // namespace

namespace {

// The roster slot of the player in a team's injury slot; -1 when the slot
// is out of range, free, or its player is no longer on the roster.
int injuredrosterslot(int team, int slot) {
  if (team < 0 || team > 1 || slot < 0 || slot >= INJ_SLOTS) return -1;
  const MatchTeam& t = matchteams[team];
  const PlayerId who = t.injuries[static_cast<std::size_t>(slot)].player;
  if (who == PID_EMPTY) return -1;
  // The injury list stores the player's id, so his present roster slot has to be searched for.
  for (int i = 0; i < ROSTER_SLOTS; i++)
    if (t.ids[static_cast<std::size_t>(i)] == who) return i;
  return -1;
}

}  // namespace

void FTXT_injuryline(int team, int slot, int ticks) {
  const int rosterslot = injuredrosterslot(team, slot);
  // Queued even when the slot is -1: for a valid team injuryline then shows nothing but still
  // calls FLOW_markinjury, and the waiting cart would not come if this returned early.
  FLOW_queuetext(FieldRoutine::InjuryLine, ticks, team, rosterslot, rosterslot);
}

void FTXT_subline(int team, int timeout, int slot, int ticks) {
  (void)timeout;
  const int out = injuredrosterslot(team, slot);
  if (out < 0) {
    errorf("FTXT_subline - NO INJURED PLAYER IN SLOT %d OF TEAM %d\n", slot, team);
    return;
  }
  FLOW_queuetext(FieldRoutine::SubstitutionLine, ticks, team, ROSTER_lastsub(team), out);
}

// Picks the player for the close-up much as the portrait is picked: the tackler of a stopped run,
// passer and receiver in turn, the returner if there was a return, else the kicker. Kinds 5, 7 and
// 11 give nobody.
FieldPlayer* FTXT_keyplayer(const PlayEvent& e, const PlayContext& c) {
  switch (e.kind) {
    case 5:
    case 7:
    case 11:
      return nullptr;
    case 1:
      return e.value <= 0 && e.second ? e.second : e.first;
    case 2:
      return c.secondpass && e.second ? e.second : e.first;
    case 9:
    case 18:
      return e.second;
    case 13:
    case 14:
      return e.returnvalue != RETURN_UNKNOWN && e.returnvalue != RETURN_DOWNED ? e.second : e.first;
    default:
      return e.first;
  }
}

FieldPlayer* FTXT_celebratingplayer() {
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < FIELD_PLAYERS; s++) {
      FieldPlayer* p = PLYR_get(t, s);
      if (p && p->queue[0].id == CMD_CELEBRATE) return p;
    }
  return nullptr;
}

void FTXT_namecue(const FieldPlayer* player) {
  if (!player || player->team > 1 || player->slot >= FIELD_PLAYERS) return;
  const int roster = matchteams[player->team].seat[player->slot];
  const PlayerRecord* r = ROSTER_playerrec(player->team, roster);
  if (!r || r->namesamples == 0) return;
  GameState& g = matchteams[player->team].state[static_cast<std::size_t>(roster)];
  // The flag is set only once a sample has been dispatched, so a player who loses the 40 in 100
  // draw below can still be named after a later play.
  if (g.namecalled) return;
  if (SYS_randrange(100) >= 40) return;
  const std::int32_t first = r->namesample;
  std::int32_t sample = 0;
  if (SEAS_seasongame()) {
    // A season does not repeat a player's name sample: the pick is among
    // those not said yet this season.
    std::vector<std::int32_t> unsaid;
    // A player's samples are numbered in a row from his first: first 500 with 3 samples means 500
    // to 502. When all have been said he stays unnamed.
    for (std::int32_t i = 0; i < r->namesamples; i++)
      if (!SEAS_namesaid(first + i)) unsaid.push_back(first + i);
    if (unsaid.empty()) return;
    sample = unsaid[SYS_randrange(static_cast<std::uint32_t>(unsaid.size()))];
    SEAS_marknamesaid(sample);
  } else {
    sample = first + static_cast<std::int32_t>(SYS_randrange(r->namesamples));
  }
  CUE_dispatch(2, 44, sample);
  g.namecalled = 1;
}

void FTXT_celebrationmessage(FieldPlayer* player) {
  FieldTextMessage camera;
  camera.routine = FieldRoutine::KeyPlayerCamera;
  // -1 names no player, so keyplayercamera looks for the celebrating one itself. The second
  // message carries his reference, because playerstate must hold the queue for this very player.
  camera.a = -1;
  FTXT_queuemessage(camera);
  FieldTextMessage state;
  state.routine = FieldRoutine::PlayerState;
  state.a = PLYR_ref(player);
  FTXT_queuemessage(state);
}

namespace {

// The camera on the play's key player: nothing while a close-up is in its
// phase; else the named player with the given kind, a celebrating player
// (kind 1) or the play event's key player (kind 5), then perhaps his name.
void keyplayercamera(FieldTextMessage& m) {
  // Set before the early returns, so this message is finished on every path and the close-up does
  // not hold the queue.
  m.done = 1;
  if (INJ_scenephase() != 0) return;
  INJ_endscene();
  FieldPlayer* p = PLYR_fromref(m.a);
  int kind = m.b;
  if (!p) {
    p = FTXT_celebratingplayer();
    kind = 1;
  }
  if (!p) {
    // Finds somebody only while the event is still held: after FTXT_playresult has reset it, both
    // players are null and no scene starts.
    p = FTXT_keyplayer(playevent, FTXT_playcontext());
    kind = 5;
  }
  if (!p) return;
  INJ_startscene(p, kind);
  FTXT_namecue(p);
}

// A celebrating player (his running command's byte is '3', behaviour 51)
// marks his celebration's message shown: it holds the queue until his
// celebration ends and clears it.
void playerstate(FieldTextMessage& m) {
  FieldPlayer* p = PLYR_fromref(m.a);
  if (p && p->queue[0].id == static_cast<std::uint8_t>('3')) {
    p->scratch[5] = 2;
    FTXT_setcurrent(1);
    return;
  }
  m.done = 1;
}

}  // namespace

// The message is passed by reference so that the done mark a routine sets gets back to the caller.
// The routines that send do so before showing their own text.
void FTXT_callroutine(FieldTextMessage& m) {
  switch (m.routine) {
    case FieldRoutine::PenaltyLine: penaltyline(m); break;
    case FieldRoutine::TimeoutLine: timeoutline(m); break;
    case FieldRoutine::SubstitutionLine: substitutionline(m); break;
    case FieldRoutine::InjuryLine: injuryline(m); break;
    case FieldRoutine::RecordLine: recordline(m); break;
    case FieldRoutine::ScoringSummary:
      if (FE_inpractice()) {
        m.done = 1;
        break;
      }
      if (NETG_ishost(1)) FTXT_sendmessage(5, 0, 0, 0, {});
      // The board of the last scoring drive (nothing when the drive holds
      // no score); the message holds the queue for its ticks either way.
      // A shown board has set the current message with its own mark
      // (match/scoresummary.h); setting it again would take that mark.
      GAME_scoringsummary();
      if (!FTXT_getcurrent()) FTXT_setcurrent(1);
      break;
    case FieldRoutine::GameLeaders:
      if (NETG_ishost(1)) FTXT_sendmessage(6, 0, 0, 0, {});
      STAT_gameleaders();
      {
        FieldTextMessage over;
        over.routine = FieldRoutine::GameOver;
        FTXT_queuemessage(over);
      }
      m.done = 1;
      break;
    case FieldRoutine::GameOver:
      if (NETG_ishost(1)) FTXT_sendmessage(7, 0, 0, 0, {});
      period = 8;
      m.done = 1;
      break;
    case FieldRoutine::RecapCard:
      if (NETG_ishost(1)) FTXT_sendmessage(8, m.a, m.b, 0, {});
      FTXT_recapcard(m.a, m.b);
      FTXT_setcurrent(1);
      break;
    case FieldRoutine::DropRecapPicture:
      if (NETG_ishost(1)) FTXT_sendmessage(9, m.a, m.b, 0, {});
      FTXT_droppicture();
      m.done = 1;
      break;
    case FieldRoutine::TwoMinuteWarning:
      if (NETG_ishost(1)) FTXT_sendmessage(10, 0, 0, 0, {});
      FTXT_closeresult();
      FTXT_closeclockbanner();
      FTXT_eventbanner(9, 0);
      FTXT_setcurrent(1);
      break;
    case FieldRoutine::PenaltyDecision: FTXT_penaltydecision(m); break;
    case FieldRoutine::EndOfPeriod: endofperiod(m); break;
    case FieldRoutine::ReplayResult:
    case FieldRoutine::PlayResult:
      FTXT_playresult();
      break;
    case FieldRoutine::WaitForFlow:
      // Held only while more messages wait behind it.
      if (FTXT_queuepending()) FTXT_setcurrent(1);
      else m.done = 1;
      break;
    case FieldRoutine::Pause:
      FTXT_setcurrent(1);
      break;
    case FieldRoutine::InjurySceneWait:
      // The mark takes m.a itself when that is above 1 and is otherwise 1, so it is not left at 0
      // by a zero or negative argument.
      m.done = static_cast<std::uint16_t>(m.a > 1 ? m.a : 1);
      break;
    case FieldRoutine::KeyPlayerCamera:
      keyplayercamera(m);
      break;
    case FieldRoutine::PlayerState:
      playerstate(m);
      break;
    case FieldRoutine::Halftime:
      // Only raises the flag and ends the message; the menu is not opened from here.
      playflags |= PF_HALFTIMEMENU;
      m.done = 1;
      break;
    case FieldRoutine::OvertimeToss:
      GAME_intro();
      m.done = 1;
      break;
    case FieldRoutine::ScoreReplay: {
      // The handler takes its arguments as the message bytes: a byte, a
      // u16 and a byte.
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(m.a), static_cast<std::uint8_t>(m.b),
                                     static_cast<std::uint8_t>(m.b >> 8), static_cast<std::uint8_t>(m.c)};
      // The u16 goes low byte first: an m.b of 291 arrives as 35 and then 1.
      GAME_scorereplay(bytes);
      m.done = 1;
      break;
    }
    case FieldRoutine::Count:
      m.done = 1;
      break;
  }
}
