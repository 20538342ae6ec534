// What the match's start sets up for the screen and the ear, beside the
// state routine's own values (match/game.h): the three views of a match
// with their layers, the four fonts of the match's texts, the sound bank
// with the match's sound set and the commentary bank.
//
//   fieldview    priority 4, shows the field layer through the match
//                camera; 2048 depth buckets and the ordering passes of a
//                fogged stadium (pass 13 clears colour and depth)
//   overlayview  priority 10, shows the overlay layer, full screen
//   topview      priority 20, its own layer `toplayer`, no camera,
//                projection 600 (message boxes and notices over the match)
//
// Settled choices:
// - The match opens the views itself, before the loading screen, as the
//   front end does: the loading screen draws through them and leaves them
//   open when it stops. The views are opened with room for 11 (the match's
//   three, the menus' and the pointer's).
// - GAME_closedisplay undoes all of it and is safe to call twice or
//   without a start; the match's end calls it once the match's layers are
//   freed, so that no view is left pointing at a freed layer.
// - The fonts: entry 3 (the board font, kept in two of the four font
//   words), entries 1 and 2; each with the strict blank test for kerning.
#pragma once

#include <array>
#include <cstdint>

struct DisplayLayer;
struct DisplayObject;
struct View;

extern View* fieldview;  // the main match view (null outside a match: angles 0, not reversed)
extern View* overlayview;
extern View* topview;
extern DisplayLayer* toplayer;
// The four font words of the match (slots of the font archive, -1 none).
extern std::array<std::int16_t, 4> matchfonts;

inline constexpr std::uint16_t GAME_MAXVIEWS = 11;
inline constexpr std::uint32_t GAME_FONTINDEX = 48;    // "fonts01.dat"
inline constexpr std::uint32_t GAME_SOUNDINDEX = 204;  // "snddata.dat"

// The start's views, layers-to-views binding, fonts and banks, in the
// start's order (tests call them one by one; GAME_start calls them in its
// step table).
void GAME_openviews();      // before the loading screen starts
void GAME_setupviews();     // the field and overlay views, their passes and layers
void GAME_openfonts();
void GAME_opensound();      // the sound bank, the match's sound set, the commentary bank
void GAME_opentopview();    // the top view with its layer
// Undoes every one of the above (see above).
void GAME_closedisplay();

// The match overlay's eight stadium pictures, made at the start from the
// stadium picture bank (pictures 28, 29, 30, 31, 17, 35, 36, 34, at depth
// 13 for the first four and 3 for the rest; null where the bank has none)
// and let go with the match's objects at the end.
inline constexpr int GAME_STADIUMPICTURES = 8;
extern std::array<DisplayObject*, GAME_STADIUMPICTURES> stadiumpictures;
// The sprite palette slots the match's sprites take their colours from.
inline constexpr int GAME_SPRITEPALETTES = 36;
// The ig.dat entry kept in memory for the whole match.
inline constexpr std::uint32_t GAME_LOCKEDPICTURE = 57;

// Practice: the controller of the practising player (the first of the
// match controller list; 0xFF none) and the side he plays.
extern std::uint8_t practicecontroller;
// The start's controller step for practice: the practice controller, the
// play-calling screen's word for it (controller + 64) and the side he
// plays (the offense when the practice kind is 1 or 2, else the defense);
// outside practice both sides are shown again. The practice hold is
// cleared in both.
void GAME_practicecontrollers();

// The pre-game placement (the start's step after the playbooks). Outside
// practice each team stands around the centre of a part box of the
// stadium model, team 0 on box 2 and team 1 on box 3, every player moved
// by up to 127 units with a random sign, x first; in practice team 0
// lines up at x -400 and team 1 at x +400, 48 units apart by slot.
// A stadium model without the team's box (or no model) puts that team
// around the centre of its own sideline (x -432 or +432), with a
// diagnostic, so that a stadium model of other data still starts a match.
void GAME_pregamecentre(DisplayObject* stadium, int team, int out[2]);
void GAME_pregameplacement(DisplayObject* stadium);
