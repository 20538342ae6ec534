// Replay playback: the instant replay the pause and halftime menus open
// (RPLY_play) and the automatic replay after a highlight (RPLY_run). Both
// rebuild the field from two recorded frames of the replay buffer
// (match/replay.h) per drawn frame, at a playback position counted in
// 1/256 ticks from the oldest complete frame.
//
// The instant replay is driven by the user: speeds (pause, play, fast
// forward, rewind, slow), an orbiting replay camera that turns and zooms,
// and a cursor that picks a player (or the ball) for the camera to follow.
// On the keyboard the replay puts a configuration of its own into its
// controller slot (RPLY_keyconfig) and puts the user's back on every way
// out: the exit button, a close request of the window, a broken network
// link.
//
// The automatic replay plays the last play once at normal speed with a
// camera shot picked from the highlight (RPLY_chooseshot), resting about
// 120 ticks on the first frame and 120 on the last; the user may only cut
// it short.
//
// Settled choices:
// - A frame's tick count is at least 1 as recorded, but a buffer from a
//   file or an old build may hold 0: the walk of RPLY_locate passes such a
//   frame without moving the position, and every division by a tick count
//   (the fraction, the animation weights) goes through core/safediv.h.
// - The camera's turn per frame (direction times min(frameticks, 6)) is
//   clamped to -128..127 instead of wrapping round in a signed byte.
// - The playback track is rebuilt once when a replay starts (all frames of
//   the ring, as RPLY_loadframe gives them); the buffer does not change
//   while a replay shows.
// - The live field a replay is shown over is kept per field object (the
//   22 players, the four officials, the four chain men and the down
//   marker) as its position, flags and class words (animation keys) and,
//   for the figures, the facing their class instance holds (set again
//   once the view's reversed state is back), with the chain crew's places, both teams' seating, the ball,
//   its angles and carrier, the ball's shadow and the reversed state of
//   `fieldview`; it is put back exactly when the replay ends.
// - The cursor is a point on the field (16.16) with a visibility flag,
//   shown by a marker object of the field layer: a label (class 5) that
//   stands at its own point and shows one filled bar cell of font A, in
//   the overlay labels' colours. The instant replay makes it when it
//   starts and destroys it on every way out; without a field layer there
//   is none and a cursor target has nothing for the camera to follow. The
//   replay camera follows the display object of its target, the cursor's
//   marker when the cursor is the target.
// - Each frame shown sets the controllers' players, their markers and the
//   cursor colour from the recorded controller words (RPLY_setmarkers, on
//   a network host too while a replay shows), and the loops place the
//   markers and name plates on them. The live field keeps the
//   controllers' players, the markers and the cursor colour and puts them
//   back.
// - The automatic replay ticks the process list once a frame after drawing
//   (PROC_tick, as the match's own frame does), and does not wait for the
//   game clock to move on before it returns: the next frame of the match
//   takes its ticks from the clock as any frame does.
// - While a replay shows, each frame shown gives the field marks the
//   replayed moment (the recording's start clock plus the position in
//   whole ticks), so marks made later are hidden; both loops clear it on
//   every way out.
// - The replays' player label is match/labelreplay.h: made when a replay
//   starts, asked for once a frame with the carrier of the frame on screen
//   (the live carrier is set aside while a replay shows), destroyed on
//   every way out. The automatic replay's label goes at once when the
//   replay ends, not with the frame layer at the end of the frame: the
//   match's next frame draws the field without it either way.
// - Holding the cursor still puts it back onto its target without
//   restarting the pick delay; only a pick starts the delay.
// - The players' timed effects are their look-at attachments
//   (sim/lookat.h). The live field keeps each player's look (target,
//   frames left, kind) and releases it while the replay shows, as the
//   recorded frames hold no looks; the looks are attached again, with the
//   frames they had left, when the live field comes back.
// - The recorded men take their places while a replay shows, seated as
//   the line-up seats them (LINEUP_setfieldplayer: position, ratings,
//   uniform), so a label by position names the recorded man's. The
//   seating sends no message 40 to a peer while a replay shows, and the
//   game's random sequence is put back as it was after it. The live
//   field keeps every value the seating writes into a field player (and
//   his model's mass) and puts them back exactly; both teams are dressed
//   from the live seats again.
// - The instant replay puts the match camera back on the field's view and
//   on the ball in the user's preset (RPLY_focusball) when it ends: the
//   in-game menus that open it leave the match camera so.
// - The test shot of the machine test reads its view's 56-byte record
//   (match/camerapresets.h) each frame: the replay camera's eye, where the
//   eye goes, the angles (current and target) and the distance, and the
//   playback position; the camera stays frozen there.
// - In practice the instant replay opens with the ball on the ball spot
//   (the line of scrimmage's spot, on a plain view) and its shadow under
//   it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/input/ctrlconfig.h"
#include "match/fieldframe.h"

class ReplayRecorder;
struct DisplayObject;
struct GameCamera;

// Speed index (RPLY_moved).
inline constexpr int RPLY_STOPPED = 0;
inline constexpr int RPLY_PAUSE = 1;
inline constexpr int RPLY_PLAY = 2;
inline constexpr int RPLY_FASTFORWARD = 3;
inline constexpr int RPLY_REWIND = 4;
inline constexpr int RPLY_SLOW = 5;
inline constexpr int RPLY_TESTSHOT = 6;

// Button bits the replay reads.
inline constexpr std::uint32_t RPLYB_LEFT = 0x800000;
inline constexpr std::uint32_t RPLYB_RIGHT = 0x200000;
inline constexpr std::uint32_t RPLYB_UP = 0x100000;
inline constexpr std::uint32_t RPLYB_DOWN = 0x400000;
inline constexpr std::uint32_t RPLYB_EXIT = 0x80000;
inline constexpr std::uint32_t RPLYB_ZOOMIN = 0x1000000;
inline constexpr std::uint32_t RPLYB_ZOOMOUT = 0x2000000;
inline constexpr std::uint32_t RPLYB_HIDE = 0x4000000;
inline constexpr std::uint32_t RPLYB_CURSOR = 0x8000000;
inline constexpr std::uint32_t RPLYB_SLOW = 0x10000000;
inline constexpr std::uint32_t RPLYB_FASTFORWARD = 0x20000000;
inline constexpr std::uint32_t RPLYB_PLAY = 0x40000000;
inline constexpr std::uint32_t RPLYB_REWIND = 0x80000000u;
// What ends the automatic replay when not both sides are played by people.
inline constexpr std::uint32_t RPLYB_AUTOEND = 0xF0080000u;

inline constexpr int RPLY_CURSORDELAY = 20;       // ticks after a pick
inline constexpr int RPLY_PICKREACH = 6;          // whole units
inline constexpr int RPLY_CURSORMAXX = 400;
inline constexpr int RPLY_CURSORMAXY = 960;
inline constexpr int RPLY_AUTOHOLD = 120;         // ticks of rest at each end of the automatic replay
inline constexpr int RPLY_TRIPODY = 1184;

// ---- The overlay's pictures -----------------------------------------------------------

// The replay's pictures are entries of the match's holding archive
// ("holding.dat", `holdingpack`), which stays open for the whole match:
// four control pictures for pads and the mouse from entry 49, the same
// four for the keyboard from 53 (the speeds; leaving and hiding; the
// cursor's moves, shown while the cursor button is held; the camera's turn
// and zoom), and the automatic replay's "REPLAY" mark at 57. The control
// pictures stand in a row 16 pixels above the bottom of a 640-pixel frame
// centred on the screen, the third in the fourth's place.
inline constexpr std::uint32_t RPLY_PADPICTURES = 49;
inline constexpr std::uint32_t RPLY_KEYPICTURES = 53;
inline constexpr std::uint32_t RPLY_REPLAYPICTURE = 57;
inline constexpr int RPLY_CONTROLWIDTH = 192, RPLY_CONTROLHEIGHT = 20;
inline constexpr int RPLY_CONTROLX[4] = {16, 224, 432, 432};
inline constexpr int RPLY_MARKINSET = 32;  // the mark's gap to the right and bottom edges
inline constexpr const char* RPLY_STRIPTEXT = "INSTANT REPLAY";
// The cursor's marker: font A's first glyph, a filled bar cell.
inline constexpr const char* RPLY_CURSORMARK = "A";

// ---- The playback track ---------------------------------------------------------------

// Where a playback position falls: frames a and b and the fraction between
// them (1-256, 0 when a = b); `position` as held, `held` when it had to be
// held at the end of the recording.
struct ReplaySpot {
  int a = 0, b = 0;
  int fraction = 0;
  std::int32_t position = 0;
  bool held = false;
  bool operator==(const ReplaySpot&) const = default;
};

// The 26 animation-weight pairs {first, second} in 4096ths.
using ReplayPairs = std::array<std::array<std::uint16_t, 2>, FF_OBJECTS>;

// Every frame of a recording, rebuilt, with the ring's oldest and next.
class ReplayTrack {
 public:
  void load(const ReplayRecorder& recorder);
  bool empty() const { return frames_.empty() || oldest_ == next_; }
  int oldest() const { return oldest_; }
  int next() const { return next_; }
  int ticks(int index) const;
  const FieldFrame& frame(int index) const { return frames_[static_cast<std::size_t>(index)]; }

  ReplaySpot locate(std::int32_t position) const;
  // Ticks of the frames before a that show object i's animation of `record`
  // with the flag set, back to the oldest frame.
  int ticksbefore(int i, int a, const FieldObject& record) const;
  // Ticks from b on while the frames show b's animation; a frame with
  // another animation writes it into `record` (see RPLY_animpairs).
  int ticksafter(int i, int b, FieldObject& record) const;
  // The pairs for frames a and b (rebuilt records fa and fb, changed as
  // the weights need); pairs not recomputed keep their first value.
  void animpairs(const ReplaySpot& spot, FieldFrame& fa, FieldFrame& fb, ReplayPairs& pairs) const;

 private:
  std::vector<FieldFrame> frames_;
  int oldest_ = 0, next_ = 0;
};

// ---- The controls ---------------------------------------------------------------------

// The speed index after one frame's buttons (held, newly pressed, newly
// released); `machinetest` forces the test shot.
int RPLY_nextspeed(int speed, std::uint32_t pressed, std::uint32_t released, bool machinetest);
// The position after the speed's handler: play, fast forward and rewind
// move by `frameticks`, slow by 64 a frame.
std::int32_t RPLY_advance(int speed, std::int32_t position, std::uint32_t frameticks);
// The turn of one frame: direction times min(frameticks, 6), within -128..127.
int RPLY_turn(int direction, std::uint32_t frameticks);
// The farthest the camera may stand from a cursor at (x, y) (whole units):
// in practice 640 less the distance beyond 80 across and 400 along, at
// least 288; otherwise 800 less beyond 160 and 480. 16.16.
std::int32_t RPLY_zoomlimit(std::int32_t x, std::int32_t y, bool practice);
// The camera's target distance for a requested zoom (16.16): at least 48
// units, at most the limit.
std::int32_t RPLY_zoomdistance(std::int32_t requested, std::int32_t limit);
// The direction angle of the held direction bits (0 up, 1024 right, 2048
// down, 3072 left, halfway between two neighbours); -1 when none.
int RPLY_buttonangle(std::uint32_t held);

// What the cursor can pick: the ball and the 22 players (absent ones not
// present), whole units.
struct ReplayPickField {
  std::int32_t ballx = 0, bally = 0;
  std::array<bool, FF_PLAYERS> present{};
  std::array<std::array<std::int32_t, 2>, FF_PLAYERS> players{};
};
inline constexpr int RPLY_PICKBALL = 22;
inline constexpr int RPLY_PICKNONE = -1;
// The object within reach of a cursor at (x, y): the ball first, then slot
// by slot team 0's player before team 1's; a team-0 player ends the scan,
// a team-1 one may be replaced by a team-0 player of a later slot.
int RPLY_pick(std::int32_t x, std::int32_t y, const ReplayPickField& field);

// The replay's keyboard configuration: 24 keys of the controller layer's
// key numbers and the button bits they set.
const ControlConfig& RPLY_keyconfig();

// ---- The automatic replay's shot ------------------------------------------------------

struct ReplayShot {
  int kind = 0;            // 0-5, 3 the tripod
  int yawdirection = 1;    // +1 or -1
  int yawshift = 14;
  int yawbase = 0;         // 0 or 2048
  int team = -1;           // remembered for a turn on change of possession
  int endside = 0;         // the side whose controllers may end the replay
  std::int32_t tripody = 0;  // whole units (the tripod shot)
  bool operator==(const ReplayShot&) const = default;
};
// The shot for a highlight (its low byte) around team's player; `draw` is
// one draw of the game's random generator, `reversed` whether the
// recording started on a reversed view, `offense` the recording's offense.
ReplayShot RPLY_shotfor(int team, int highlight, std::uint32_t draw, bool reversed, int offense);
// The follow shot's yaw for the target's x (16.16).
int RPLY_autoyaw(const ReplayShot& shot, std::int32_t x);
// One frame of the follow shot's steering by the carrier's team (-1
// none): a carrier of another team than the remembered one turns the yaw
// base half a turn, except for kind 1.
void RPLY_possession(ReplayShot& shot, int carrierteam);

// ---- The match's replay ---------------------------------------------------------------

void RPLY_play();
void RPLY_run(int team, int highlight, int slot);
void RPLY_chooseshot(int team, int highlight, int slot);
int RPLY_moved();
std::int32_t RPLY_movedtime();
void RPLY_showframe();
void RPLY_locate();
void RPLY_controls(std::uint32_t held, std::uint32_t pressed, std::uint32_t released);
void RPLY_updatecamera(GameCamera* camera);
void RPLY_autocamera(GameCamera* camera);
void RPLY_openoverlay();
// One frame of the overlay by the held buttons: the cursor picture in place
// of the camera's while the cursor button is held; the strip and the
// cursor hidden while the hide button is held and in the machine test.
void RPLY_showoverlay(std::uint32_t held);
void RPLY_closeoverlay();
void RPLY_saveplayers();
// The match camera back on the ball (the alternate view's ball where that
// view is in use) as its focus and base focus, its preset applied again.
void RPLY_focusball();
// The replay's focus player: while a replay shows (the recorder's playing
// flag), the player its camera follows (the target, or the player the
// automatic replay picked); null when it follows the ball or the cursor,
// and outside a replay. The animation choices ask for it (slot 47).
struct FieldPlayer;
FieldPlayer* RPLY_focusplayer();
// Target = the object (0-21 a player, RPLY_PICKBALL the ball), the cursor
// put on it and hidden, the cursor delay 20 ticks.
void RPLY_settarget(int target);
// Whether RPLY_play keeps the live field aside (cleared while a loaded
// replay shows: its loader keeps the running match itself).
void RPLY_setkeeplive(bool on);
void RPLY_restoreplayers();
// The live players' looks kept in the live field and released; attached
// again (called by RPLY_saveplayers and RPLY_restoreplayers).
void RPLY_savefx();
void RPLY_restorefx();
// Both teams' eleven on the field dressed from the roster records of
// their seats.
void RPLY_dressteams();
// The chain crew and the down marker where the recording's line to gain
// and line of scrimmage put them, and both teams' seating as recorded
// (all kept in the live field while a replay shows).
void RPLY_placechains();
// The sprite animations of the match's player and field layers restarted
// and refreshed: a sprite whose row runs takes it again from its first
// word; every sprite shows the frame of its pose again. A stopped row (a
// one-shot that ran out, a still pose) is not played again. The automatic
// replay and the front end's way to a saved replay call it before the
// first frame.
void RPLY_restartsprites();

// The team of the user who opened the in-game menu (the menus set it): the
// instant replay starts looking from that team's end.
extern std::uint8_t replaymenuteam;

// The state the tests look at.
struct ReplayView {
  int speed = 0;
  std::int32_t position = 0;
  ReplaySpot spot;
  std::int32_t requestedzoom = 0;  // 16.16
  std::int32_t cursorx = 0, cursory = 0;  // 16.16
  bool cursorshown = false;
  int target = RPLY_PICKNONE;      // 0-21 a player, 22 the ball, 23 the cursor
  int delay = 0;
  bool automatic = false;
  ReplayShot shot;
  int slot = 0;                    // the replay's controller slot
};
inline constexpr int RPLY_TARGETCURSOR = 23;
const ReplayView& RPLY_view();
GameCamera& RPLY_camera();
// Tests: the machine-test flag, the practice flag of the zoom limit, the
// replay's controller slot (-1 the first keyboard), and a routine run once
// per pass of the modal loops before the controllers are polled (it may
// move the frame on, ask to close or break the link); `frames` counts
// passes.
void RPLY_setmachinetest(bool on);
// The machine test's current view (0-7; above 7 view 7), which the test
// shot stands on.
void RPLY_settestview(int view);
void RPLY_setslot(int slot);
void RPLY_setframehook(std::function<void(int frames)> hook);
// Tests: automatic replays asked for since the reset {count, team,
// highlight, slot of the last}, whether or not a recording was there.
std::array<int, 4> RPLY_runsasked();
// Tests: the overlay's four control pictures and its strip, and the
// automatic replay's mark (null where none is shown).
std::array<DisplayObject*, 5> RPLY_overlayobjects();
DisplayObject* RPLY_replaymark();
// The instant replay's cursor marker (null when none is made).
DisplayObject* RPLY_cursorobject();
// Everything of the playback back to its start (tests).
void RPLY_playreset();
