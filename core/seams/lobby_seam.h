// Stand-in: what the game message dispatch (frontend/lobby.h) needs of
// parts not built yet: the match's state word and the in-game menu's state
// (open, a post-game session, a pending replay or celebration request, its
// end flag, session word and owner team), the match's notice box and the
// lobby's pop-up panels. The chat lines are real (frontend/chat.h). Each call is noted for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


struct LobbySeam {
  bool chatscreen = false;     // the current screen is CHAT
  bool menuopen = false;       // an in-game menu is open
  bool postgame = false;       // a menu session of the post-game kind runs
  bool replaypending = false;  // a replay or celebration request of the menu is pending
  int matchstate = 0;
  int menuend = 0;
  int menusession = 0;
  int menuowner = -1;
  std::vector<std::string> calls;  // "name" or "name text"
};
LobbySeam& LOBBYSEAM_state();
void LOBBYSEAM_reset();

// Replay recording (view action bit 2) is match/replay.h, the snapshot
// pacing (message 31) match/replaynet.h.
// The lobby's pop-up panels: a one-line notice, and "CONNECTION BROKEN"
// whose button does `action` (0 back to the root screen, 1 end the match's
// screen run); the view of its own that shows the text for 120 ticks.
void LOBBYSEAM_showpanel(const char* text);
void LOBBYSEAM_removepanel();
void LOBBYSEAM_brokenpanel(const char* text, int action);
void LOBBYSEAM_brokenview(const char* text);
// A question with two buttons (the roster check); its answer for tests:
// 1 the first button.
int LOBBYSEAM_ask(const char* line1, const char* line2, const char* line3, const char* yes, const char* no);
void LOBBYSEAM_tell(const char* line1, const char* line2, const char* button);
void LOBBYSEAM_setanswer(int answer);
