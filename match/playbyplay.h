// Play-by-play: the play event that the statistics post during a play, the
// result sentence shown after it, the yardage and down-and-distance
// phrases, the caption in front of the next sentence, and the routines of
// the field message queue (penalty, timeout, substitution, injury and
// record lines, the end of a period, the game's end).
//
// Settled here:
// - Sentences are the templates below with "~A".."~F" filled and "|"
//   starting a new line; a box's lines are kept as strings in its slot.
// - The injury line's body part is the one the injury table gives the
//   kind ("WIND KNOCKED OUT" is the ribs, "MCL SPRAIN" the knee); the
//   Achilles tendon kinds read "ACHILLES TENDON STRAIN". A kind outside
//   the table (0-79), a severity outside 0-80 or a record index above 15
//   shows nothing (with a diagnostic) and the message counts as done.
// - The injury line's reaction is drawn one time in two and is the
//   crowd's (GAUD_injuryreaction), not the announcer's: the announcer's
//   events 3 and 4 of players are fouls (calling them announced a foul
//   nobody committed).
// - The injury line marks the injury as told (FLOW_markinjury), also when
//   it could show nothing, so that a waiting cart never waits for ever.
// - The substitution line's names are roster slots of the team; a slot
//   outside the roster reads as a blank name.
// - The injury timeout's mark (`injurytimeout`) is taken by the timeout line
//   that shows it: a timeout called later in the match reads as the
//   coach's own, not as another injury timeout.
// - Announcer cues go out as CUE_dispatch(2, cue, ...) with typed arguments,
//   players as team x 256 + slot (-1 none).
// - A celebrating player (behaviour 51, whose command byte reads '3')
//   queues two messages: the key-player camera with nobody named, so that
//   it shows whoever still celebrates when it runs, and his state mark.
//   The mark sets his celebration's message word to 2 (shown) and holds the
//   queue (current message 1) until his celebration ends and clears it;
//   when he no longer celebrates it is done at once.
// - The name cue draws its four-in-ten chance only for a player with name
//   samples who was not yet named, then the sample.
// - In a season game the name cue picks among the player's samples not yet
//   said this season (the season's record, SEAS_namesaid) and records the
//   one it says; a player whose samples were all said is not named (he
//   stays unnamed for the match, and the pick draws nothing). Outside a
//   season game every sample may be picked, and nothing is recorded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/fieldtext.h"

struct FieldPlayer;

// Return values of punts and kickoffs.
inline constexpr std::int16_t RETURN_UNKNOWN = 32766;
inline constexpr std::int16_t RETURN_DOWNED = 32767;

struct PlayEvent {
  std::uint16_t kind = 0;
  std::int16_t value = 0;
  FieldPlayer* first = nullptr;
  FieldPlayer* second = nullptr;
  std::int16_t returnvalue = RETURN_UNKNOWN;
};
extern PlayEvent playevent;
// The caption shown in front of the next sentence ("TOUCHDOWN! " ...).
extern std::string ftxtcaption;

void FTXT_resetplayevent();
// The host tells the peer, then (host or local game) merges the event.
void FTXT_postplayevent(int kind, int value, FieldPlayer* first, FieldPlayer* second);
// Merges an event into the play event (also the client's handler).
void FTXT_playevent(int kind, int value, FieldPlayer* first, FieldPlayer* second);
void FTXT_sendcaption(std::string_view text);

// What the sentence depends on besides the event.
struct PlayContext {
  bool firstdown = false;     // the ruling is a first down (not a turnover on downs)
  bool cuesuppress = false;   // the flow holds the commentary back
  bool kickreturn = false;    // a kicked ball is in play
  bool practice = false;      // practice: no caption
  bool faircatch = false;     // the fair-catch signal was given
  int offense = 0;            // match team on offense
  bool secondpass = false;    // the receiver's turn for the portrait
};
PlayContext FTXT_playcontext();

struct CueCall {
  int cue = 0, value = 0, first = -1, second = -1;
  bool operator==(const CueCall&) const = default;
};

struct ResultSentence {
  bool shown = false;
  std::string templ;
  std::array<std::string, 6> args;  // ~A .. ~F
  int team = -1;                    // box colours
  FieldPlayer* portrait = nullptr;
  std::vector<CueCall> cues;
  int music = -1;                   // music section, -1 none
};
ResultSentence FTXT_resultsentence(const PlayEvent& event, const PlayContext& context);
// The template filled: "|" starts a line.
std::vector<std::string> FTXT_fill(std::string_view templ, const std::vector<std::string>& args);
// Shows the sentence of the play event in the message slot; resets the event.
void FTXT_playresult();
void FTXT_closemessage();

std::string FTXT_yardphrase(int units);
// The down-and-distance text of the situation between plays ("" on a
// kickoff, "EXTRA POINT" on a try); FTXT_showdowntext places it.
std::string FTXT_downtext(int down, std::int32_t scrimmage, std::int32_t linetogain, bool goalline);
void FTXT_showdowntext();

// The timeout sentence: team name, timeouts left, injury timeout.
std::string FTXT_timeoutsentence(std::string_view team, int left, bool injury);
// The injury report of a severity 0-80; "" outside.
std::string FTXT_injurytemplate(int severity);
// The body part of an injury kind ("" outside the table).
std::string FTXT_bodypart(int kind);
// The record line's label, "" for an index above 15.
std::string FTXT_recordlabel(int index);
// The penalty sentence's template and arguments by result code.
std::string FTXT_penaltytemplate(int result);

// The end of a play with an injury queues its report and the substitution
// sentence (sim/injury.cpp): `slot` is the team's injury slot (0-3) whose
// player is reported, `ticks` the message's wait (0 while the cart comes
// for him). Both look the player's roster slot up when they are queued, so
// that the messages carry roster slots only (also to the peer).
void FTXT_injuryline(int team, int slot, int ticks);
// `timeout` tells whether the injury cost a timeout (the timeout line says
// so itself); the sentence names the roster slot that came in
// (ROSTER_lastsub) for the injured one.
void FTXT_subline(int team, int timeout, int slot, int ticks);

// Name and jersey of the player behind a field player ("" / 0 for none).
std::string FTXT_playername(const FieldPlayer* player);
int FTXT_playerjersey(const FieldPlayer* player);

// The camera's choice of the play's key player: the first player, but the
// tackler of a run for no gain, the receiver of every second pass, the
// second player of an incomplete pass, a fumble and a returned kick, and
// nobody for the kicks after a touchdown (5, 7 and 11).
FieldPlayer* FTXT_keyplayer(const PlayEvent& event, const PlayContext& context);
// The first field player whose running command is the celebration (51).
FieldPlayer* FTXT_celebratingplayer();
// Four times in ten the announcer names a player who was not yet named in
// this match and whose record carries name samples; he is marked named. In
// a season game the samples already said this season are skipped.
void FTXT_namecue(const FieldPlayer* player);
// A celebrating player's messages: the key-player camera (on whoever
// celebrates) and his state mark, which holds the queue until his
// celebration ends.
void FTXT_celebrationmessage(FieldPlayer* player);
