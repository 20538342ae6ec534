// The lobby's QUIT pop-up: a small mouse bar that stands for the back and
// start keys on menu screens, with the quit question between them. Its
// three hot zones are sub-pictures 24 (back), 25 (quit) and 26 (start) of
// item LOBBY_QUITITEM of the front end's screen package; pointing at a
// zone highlights its label (local texts 1-3), leaving clears it.
//
// A click on the back or start zone posts the back (19) or start (33)
// event to the focused control, the way the key would; with no control in
// focus the screen's process routine takes it from the queue. The middle
// zone plays the select sound and asks the quit confirmation. Without a
// current screen the pop-up does nothing.
//
// Settled here:
// - The bar is there for the pointing device: it is drawn only while the
//   pointer is on the screen (a keyboard or pad user never sees it), and
//   never while a modal panel hides it. Hides nest: a panel opened from
//   inside another shows the bar again only when the outer one closes.
// - The front-end main task makes one for each stay in the front end and
//   frees it when the front end is left; the toolkit reaches it through
//   its lobby table (ui/lobbyhooks.h), filled by LOBBY_installhooks.
#pragma once

#include <cstdint>

struct DisplayObject;
struct QuitPopup;

inline constexpr std::uint16_t LOBBY_QUITITEM = 4400;
inline constexpr int LOBBY_QUITZONE = 24;  // sub-picture of the first zone
inline constexpr int LOBBY_QUITZONES = 3;

// The front end's QUIT pop-up (null while there is none).
extern QuitPopup* FE_quitpanel;

// Created with no zone highlighted (null when there is no display).
QuitPopup* LOBBY_newquit();
void LOBBY_freepanel(QuitPopup* panel);
void LOBBY_hidepanel(QuitPopup* panel);
void LOBBY_showpanel(QuitPopup* panel);
// Whether the bar is drawn now, and the zone highlighted (-1 none).
bool LOBBY_quitshown(const QuitPopup* panel);
int LOBBY_quithighlight(const QuitPopup* panel);
// Its display object (null without a layer or the item).
DisplayObject* LOBBY_quitobject(const QuitPopup* panel);
// What a click on zone 0-2 does (the zone's routine).
void LOBBY_quitclick(int zone);
// The toolkit's lobby table filled with the front end's routines (the
// QUIT pop-up and the link-broken state); LOBBY_removehooks empties it.
void LOBBY_installhooks();
void LOBBY_removehooks();
