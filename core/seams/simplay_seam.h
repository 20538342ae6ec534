// Stand-in: the parts of the play simulation and of the match presentation
// that the field players, the behaviour engine and the collisions call but
// that are not built yet: the ball, the play log, the flow and rulings,
// carrier tracking, play reading and pursuit, penalties, human control,
// and the match's sound, camera view and weather. Each stand-in records its call (name and arguments as
// text) so that tests see what the simulation asked for, and answers with
// a value a test may set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayObject;
struct FieldPlayer;
struct View;

// ---- The ball -------------------------------------------------------------
extern DisplayObject* ballobject;  // null until the ball exists
extern std::uint16_t ballstate;
extern FieldPlayer* passreceiver;  // the receiver a forward pass is thrown to
// Takes the ball from its carrier or holder and sets the state.
void BALL_setstate(int state);
// The ball's contacts with a player, an official and a goal post.
int BALL_touchplayer(DisplayObject* first, DisplayObject* second);
int BALL_touchprop(DisplayObject* first, DisplayObject* second);
int BALL_touchpost(DisplayObject* first, DisplayObject* second);

// ---- The play log -----------------------------------------------------------
struct PlayLogEvent {
  std::uint8_t kind = 0;
  std::uint8_t sub = 0;
  std::int16_t x = 0, y = 0;     // whole field units
  std::uint16_t clock = 0;
  std::uint32_t extra = 0;
  std::int16_t player = -1;      // team x 256 + slot, -1 none
};
extern PlayLogEvent curlogevent;
void EVT_post();
std::vector<PlayLogEvent> SIMSEAM_events();

// ---- Flow, rulings, clocks ----------------------------------------------------
// Ends the play once: the first whistle sets `playover` and `whistle`; the
// flag PF_ATLINE is cleared; the ball state becomes 0 unless it is 1.
void FLOW_balldead(int countdown, int code);
void FLOW_spotevent(FieldPlayer* tackler);
// Points of the last ruling (0 none).
int FLOW_rulingpoints();
extern std::int16_t playclock;  // seconds left on the play clock

// ---- Carrier tracking, team visibility -------------------------------------------
void PLYR_carrierbackwards();
void PLYR_carriercontact(FieldPlayer* carrier);
extern std::uint8_t defensehidden;

// ---- Play reading and pursuit -----------------------------------------------------
FieldPlayer* AI_playkicker();   // the kicker of the play reading
FieldPlayer* AI_pursuer();      // the defender picked to pursue the carrier
void AI_bite(FieldPlayer* player);  // carries on biting on a carrier's move

// ---- Penalties -----------------------------------------------------------------------
void PEN_checkinterference(FieldPlayer* player);
void PEN_checkencroachment(FieldPlayer* player);
int PEN_getlevel(int kind);

// ---- Human control ----------------------------------------------------------------------
// Sets PL_STEERED when the human has just touched the controls; returns it.
int UCTL_checktouched(FieldPlayer* player);
// 0 while the camera keeps control where it is.
int UCTL_canswitch();
// The per-controller input words of the match, by controller slot.
extern std::uint32_t padinput[16];
extern std::uint32_t padprevious[16];

// ---- Presentation ------------------------------------------------------------------------
void GAUD_hitsound(DisplayObject* object, int impact, int a, int b);
void CUE_speech(int cue);
extern View* fieldview;  // the main match view (null: angles 0, not reversed)
extern std::uint16_t weatherkind;  // 0 fair, 1 rain, 2 wind, 3 snow
int STAD_currentflags();

// ---- Tests -----------------------------------------------------------------------------------
// The calls made, in order, as "NAME arg arg"; taking them empties the record.
std::vector<std::string> SIMSEAM_takecalls();
// Answers of the stand-ins.
struct SimSeamAnswers {
  int touched = 0;
  int canswitch = 1;
  int rulingpoints = 0;
  int stadiumflags = 0;
  int penaltylevel = 0;
  FieldPlayer* kicker = nullptr;
  FieldPlayer* pursuer = nullptr;
};
SimSeamAnswers& SIMSEAM_answers();
// Everything above back to its start.
void SIMSEAM_reset();
