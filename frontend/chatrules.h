// The rules of the lobby's CHAT screen: which of its items show, what
// every frame does on the host in the front end, and its DISCONNECT, EJECT
// PLYR and START / CONTINUE actions. The screen itself draws the players
// grid (8 rows), the chat grid (9 rows over the 30 lines from the cursor)
// and the outgoing entry (79 characters), and hands its events here.
//
// Settled here:
// - "EJECT PLYR" and "START" show on the host in the front end only with
//   exactly two named players and once the client has shown its CHAT
//   screen (message 75); with any other count they hide again.
// - The acknowledgement and the players grid's redraw come every 3
//   seconds of the game clock (176 units of 17 ms) and whenever the items
//   changed. A client (and a match's CHAT) redraws its players grid every
//   3 seconds too: the host's player lists reach it after its entry.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t CHATS_ACKPERIOD = 176;
inline constexpr int CHATS_PLAYERROWS = 8;
inline constexpr int CHATS_CHATROWS = 9;
inline constexpr const char* CHATS_ENTRYCHARS =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:;<=>?@!\"#$%'(),-./";

struct ChatScreenState {
  bool fromgame = false;     // opened from the in-game menus (CONTINUE)
  bool host = false;
  bool showeject = false;
  bool showstart = false;
  bool polling = false;      // the host's polling of joiners runs
  bool redrawplayers = false;
  bool redrawchat = false;
  std::uint32_t nextack = 0;
  int acks = 0;              // acknowledgements sent (the layer sends them from clients only)
};

// Entry: the third item's label, which items a client or a match hides.
void CHATS_enter(ChatScreenState& s, bool fromgame);
const char* CHATS_thirdlabel(const ChatScreenState& s);
// Shown: a client in the front end tells the host (message 75).
void CHATS_shown(const ChatScreenState& s);
// Every frame.
void CHATS_frame(ChatScreenState& s);
// The name in the players grid's row n ("" for none) and the chat grid's
// row n (the line at the cursor plus n, wrapping).
std::string CHATS_playerrow(int n);
const char* CHATS_chatrow(int n);
// The question of EJECT PLYR ("REALLY KICK NAME?"; "" when there is no
// client to eject).
std::string CHATS_ejectquestion();
// The answers: DISCONNECT (yes) leaves the game, stops the host's polling
// and the game enumeration; EJECT (yes) drops the first player that is not
// the host and hides EJECT PLYR and START.
void CHATS_disconnect(ChatScreenState& s);
void CHATS_eject(ChatScreenState& s);
