// Stand-in: the parts of the play simulation and of the match presentation
// that the field players, the behaviour engine and the collisions call but
// that are not built yet: the ball, the play log, the flow and rulings,
// carrier tracking, tackles and knock-downs,
// penalties, human control, paired contacts, and the match's sound, camera
// view and weather. Each stand-in records its call (name and arguments as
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

// ---- Contacts: tackles, knock-downs, paired animations ----------------------------
// The carrier's break-tackle value against the defender (-9999: no tackle);
// `out` gets 100, 0 or 1.
int PLYR_tacklestrength(FieldPlayer* carrier, FieldPlayer* defender, int* out);
int PLYR_tackle(FieldPlayer* carrier, FieldPlayer* defender, int chance);
void PLYR_knockdown(FieldPlayer* player);
int PLYR_shove(FieldPlayer* receiver, FieldPlayer* defender);
// Serves a pending knock-back: 1 when one was served.
int PLYR_knockback(FieldPlayer* player);
void GFX_animinit();
void GFX_animexit();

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
  int tacklestrength = -9999;
  int tackleout = 100;
  int tackle = 0;
  int shove = 0;
  int knockback = 0;
  int touched = 0;
  int canswitch = 1;
  int rulingpoints = 0;
  int stadiumflags = 0;
  int penaltylevel = 0;
};
SimSeamAnswers& SIMSEAM_answers();
// Everything above back to its start.
void SIMSEAM_reset();
