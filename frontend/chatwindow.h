// The small CHAT window of the in-game menus of a network match: a plate
// titled "CHAT" with a new-line picture beside it. Every frame its process
// shows the picture while a chat line waits unread (and plays effect 31 at
// volume 100 once for it), else hides it. Pointing at the plate highlights
// its title, leaving clears it; a click opens the CHAT screen
// (LOBBY_chatscreen(0)), plays the select sound and closes the window.
//
// Settled here:
// - The plate is item LOBBY_CHATWINDOW of the front end's screen package
//   (title local text 1, hot zone sub-picture LOBBY_CHATZONE), the picture
//   item LOBBY_CHATNEWLINE; both sit in a view and layer of the window's
//   own above the menus, so that no menu screen's change clears them.
// - The window closes at the end of the frame its click came in (by its own
//   process), never inside the pointer's routine that reported the click.
// - The in-game menus open it as they open and close it as they close;
//   opening an open window does nothing.
#pragma once

#include <cstdint>

struct DisplayObject;

inline constexpr std::uint16_t LOBBY_CHATWINDOW = 4512;
inline constexpr std::uint16_t LOBBY_CHATNEWLINE = 4520;
inline constexpr int LOBBY_CHATZONE = 24;
inline constexpr int LOBBY_CHATWINDOWVOLUME = 100;

void LOBBY_openchat();
void LOBBY_closechat();
bool LOBBY_chatwindowopen();
// The window's state: the new-line picture is up, the title highlighted.
bool LOBBY_chatwindownewline();
bool LOBBY_chatwindowhighlighted();
// Its plate (null without a layer or the item).
DisplayObject* LOBBY_chatwindowobject();
// What pointing at the plate and leaving it do, and a click on it.
void LOBBY_chatwindowpoint(bool on);
void LOBBY_chatwindowclick();
// One frame of its process (the process list runs it every frame).
void LOBBY_chatwindowframe();
