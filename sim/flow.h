// The play flow: the small state machine between the live play and the
// flow between plays. Once per frame FLOW_tick runs the clocks (with the
// whistle inside them) and, while the ball is live, the live-ball checks;
// a whistled play waits out its countdown, is ruled from the play log, an
// official walks the ball to the new spot and FLOW_readyforsnap reports
// when the next snap may come. It also keeps the game clock, the play
// clock, the periods and the timeouts, and the rulings with their network
// message.
//
// A play moves through: live (PF_LIVE) -> whistled (`playover` set,
// `whistle` counting) -> ruled (PF_RULED) -> applied (spot, down and line
// to gain) -> the ball placed (ball state 1) -> ready for the snap.
//
// Units: positions 16.16 field units (16 to the yard), goal lines at
// y = +-800, end lines at +-960, sidelines at x = +-400.
//
// Settled choices:
// - The flow calls the officials (sim/officials.h), the penalties
//   (sim/penalty.h), the carrier tracking (sim/tracking.h) and the
//   celebrations (sim/afterwhistle.h) directly; its calls into the
//   presentation (field text, camera, commentary, crowd, statistics) go
//   through core/seams/flow_seam.h until that is built.
// - The official spotting the ball is `ballholder` (sim/vocab.h); a
//   measurement abandoned by a late penalty ends as FLOW_endmeasurement.
//   The random draws made for presentation (the whistle's pan, the crowd
//   and celebration chances) are drawn here, in the generator's one
//   stream, and only their results are handed on.
// - Message 59 is taken only at exactly 9 bytes with both values inside
//   the field (-800..800 whole units, as 16.16); message 71 only at
//   exactly 2 bytes with a code 0-4. Anything else is dropped whole with a
//   diagnostic, and the host drops both (only the host sends them).
// - The ruling's network layout (the penalty message carries two copies)
//   is FLOW_writeruling/FLOW_readruling: i16 points, i32 spot x, i32 spot
//   y, 8 bytes nobody reads (written 0), u16 flags, then i16 next down;
//   little-endian, 22 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// The pass mode the settings block applies at match start: 0 normal, 1
// directional.
extern std::uint8_t passmode;

class ByteReader;
class ByteWriter;
struct DisplayLayer;
struct FieldPlayer;
struct OfficialsDesc;

// ---- The ruling ---------------------------------------------------------------
inline constexpr std::uint16_t RF_CHANGENOW = 1u << 1;  // change possession at once (penalty enforcement)
inline constexpr std::uint16_t RF_TURNOVER = 1u << 2;   // the other team takes the ball
inline constexpr std::uint16_t RF_FIRSTDOWN = 1u << 3;
inline constexpr std::uint16_t RF_KICKOFF = 1u << 4;    // a kick-off follows

struct PlayRuling {
  std::int16_t points = 0;  // 6, 3, 2, 1, 0, -2 (safety)
  std::int32_t spotx = 0;   // 16.16
  std::int32_t spoty = 0;   // 16.16: the next line of scrimmage
  std::uint16_t flags = 0;  // RF_ bits
  std::int16_t nextdown = 0;
  bool operator==(const PlayRuling&) const = default;
};
inline constexpr std::size_t RULING_BYTES = 22;
void FLOW_writeruling(ByteWriter& w, const PlayRuling& ruling);
// Reads the 22 bytes; the caller checks the reader's ok().
PlayRuling FLOW_readruling(ByteReader& r);

// ---- Module state -------------------------------------------------------------
// Play flow.
extern std::uint16_t pcallstate;      // 1-4 play calling under way, 5 asked to close
extern std::int32_t measurement;      // 0 none, 1 called for, 2 the chain is out
extern std::uint8_t gamecardshown;
extern std::int32_t pendingsignal;    // the pending official's signal (0 none); `signal` would
                                      // hide the C library's routine
extern std::int32_t signalprio;
extern std::uint32_t whistletime;     // the game clock when the last whistle sounded
// The flow's words the officials, the penalties and the carrier's huddle
// read (one value each, kept here; FLOW_reset clears them).
extern std::uint8_t kickreturn;       // a kicked ball is in play (the kicking team still on offense)
extern std::uint8_t penaltychange;    // an accepted penalty changes the play
extern std::uint8_t presnapcheck;     // the pre-snap encroachment check is on
extern std::int16_t measurecount;     // the measurement counter
extern std::int16_t playcalldelay;    // a computer offense's play-call delay
extern std::int32_t huddlex, huddley; // the huddle spot (16.16)
// Clocks.
// `quarterlength` (the game option) is one of the match values of core/gamemain.h.
extern std::int16_t clocktick;
extern std::uint16_t tickspersecond;
extern std::int16_t warnclock;
extern std::int16_t playclock;
extern std::int16_t playclocktick;
extern std::int16_t playclockpending;  // 1000: none
extern std::uint8_t playclockstate;    // 0 idle, 1 start when no text waits, 2 start when ready for the snap
extern std::uint8_t stoplevel;
extern std::uint16_t periodendsignalled;
extern std::uint16_t possessionchange;
extern std::uint16_t possessiontime[2];  // seconds of possession per match team
extern std::uint8_t restoringsave;       // a saved game is being restored: the clock keeps its values
// Rulings.
extern std::int32_t linetogain;
extern std::int32_t lastscrimmagex, lastscrimmagey;
extern std::int32_t nextspotx, nextspoty;
extern std::int32_t markerx, markery;
extern PlayRuling ruling;

inline constexpr std::int16_t PLAYCLOCK_NONE = 1000;
inline constexpr std::uint8_t NETM_SPOT = 59;
inline constexpr std::uint8_t NETM_PERIOD = 71;
inline constexpr std::uint8_t NETM_PLAYCALL = 39;

// Every value of the flow, the clocks and the rulings back to its start
// (the trace stays).
void FLOW_reset();
// Tests: sees the calls the simulation makes into the flow (FLOW_balldead,
// FLOW_incomplete, FLOW_spotevent, FLOW_changepossession,
// FLOW_startgameclock) as "NAME arg arg"; only the outermost call, not the
// flow's calls into itself. Null: none. Returns the previous trace.
using FlowTrace = void (*)(const std::string& call);
FlowTrace FLOW_settrace(FlowTrace trace);
// Notes an entry point's call (kept while the object lives, so that the
// entry point's own calls into the flow go unnoted).
class FlowTraceScope {
 public:
  FlowTraceScope(const char* name, std::initializer_list<long> args = {});
  ~FlowTraceScope();
  FlowTraceScope(const FlowTraceScope&) = delete;
  FlowTraceScope& operator=(const FlowTraceScope&) = delete;
};

// ---- Play flow ----------------------------------------------------------------
// At match start: the flow's state to its start (the clocks keep theirs;
// FLOW_resetclock sets them), the signal request reset, and the officials
// and chain crew set up in `layer` from the officials' object description
// (their palettes, records, down marker and chains; FLOW_initofficials).
// Returns what FLOW_initofficials returns (0 with a diagnostic when the
// officials could not be made).
int FLOW_init(DisplayLayer* layer, const OfficialsDesc& officials);
void FLOW_tick();
void FLOW_endplay(int countdown, int code);
void FLOW_balldead(int countdown, int code);
void FLOW_stopplay(int countdown, int code);
// A text of the flow into the field message queue (match/fieldtext.h):
// `routine` with its arguments, held `ticks` ticks once it runs.
enum class FieldRoutine : std::uint8_t;
void FLOW_queuetext(FieldRoutine routine, int ticks, int a = 0, int b = 0, int c = 0);
// The final whistle's texts: the scoring summary (`ticks`) and the game
// leaders, whose routine ends the game.
void FLOW_queuefinal(int ticks);
int FLOW_readyforsnap();
int FLOW_requestsignal(int sig, int priority);
// The whistle and its ruling passes (inside the clock step).
void FLOW_whistlestep();

// ---- Clocks, periods, timeouts -----------------------------------------------
void FLOW_resetclock();
void FLOW_startgameclock();
void FLOW_stopgameclock(int level);
void FLOW_setplayclock(int seconds, int state);
void FLOW_startplayclock();
void FLOW_stopplayclock();
void FLOW_clockstep();
void FLOW_endperiod();
void FLOW_netsendperiod(int code);
// Client side of message 71: 1 taken, 0 dropped.
int FLOW_netreceiveperiod(std::span<const std::uint8_t> message);
int FLOW_cancalltimeout(int team);
int FLOW_calltimeout(int team);
// The seconds elapsed in the match at a change of possession.
void FLOW_bookpossession();

// ---- Rulings ----------------------------------------------------------------------
void FLOW_liveballcheck();
void FLOW_incomplete();
void FLOW_spotevent(FieldPlayer* tackler);
void FLOW_ruleplay();
int FLOW_measurecheck();
void FLOW_applyruling();
void FLOW_changepossession();
// The ball's spot when a player carries it (direction zero) and its y.
void FLOW_carrierspot(const FieldPlayer* player, std::int32_t xy[2], std::int32_t* dir);
std::int32_t FLOW_carriery(const FieldPlayer* player);
// Points of the last ruling.
int FLOW_rulingpoints();
// Message 59 from the current line to gain and line of scrimmage; the
// host sends it.
std::vector<std::uint8_t> FLOW_spotmessage();
void FLOW_netsendspot();
// Client side of message 59: 1 taken, 0 dropped.
int FLOW_netreceivespot(std::span<const std::uint8_t> message);
