// The waiting menu of a network match (screen " ", items "PAUSE", "CHAT",
// "DISCONNECT"): shown while the other player holds the in-game menu. Its
// rules: the holder flag cleared on entry, the pause request of the local
// player withdrawn every 3 seconds until nobody asks any more (then the
// run ends), PAUSE and CHAT taking the menu over, DISCONNECT leaving.
//
// Settled here:
// - The 3-second steps run on the game clock (176 units of 17 ms).
// - The menu's controller for PAUSE is the controller that asked when it
//   plays in the match, else the first controller of the match list that
//   belongs to this machine, else 0.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t WAIT_STEP = 176;
inline constexpr std::uint32_t WAIT_TAKEOVER = 0x480000;  // the pause request and the holder flag
// Effect 31 of a new chat line, as the in-game CHAT window plays it.
inline constexpr int WAIT_NEWLINEVOLUME = 100;
inline constexpr int WAIT_NEWLINEPAN = 16;

struct WaitMenuState {
  int result = -1;
  std::uint32_t nextstep = 0;
  bool ended = false;      // no player asks for the menu any more
  bool newline = false;    // the new-line picture is up
  int sounds = 0;          // effect 31 plays once per new line
  int pushed = 0;          // 1 the pause menu, 2 CHAT
  int menucontroller = 0;
  int menuteam = 0;
};

// Entry: the result -1 (nobody's) until the run ends.
void WAIT_enter(WaitMenuState& s);
// Exit: the result is the team that owns the in-game menu (the owner
// value message 50 carries), which the menu session reads.
int WAIT_leave(WaitMenuState& s);
// Every frame while the focus is on the menu.
void WAIT_frame(WaitMenuState& s);
int WAIT_pausecontroller(int asking);
void WAIT_pause(WaitMenuState& s, int asking);
void WAIT_chat(WaitMenuState& s);
// DISCONNECT: the pause request is raised while the question is up; a yes
// leaves the game.
void WAIT_disconnect(WaitMenuState& s, bool yes);
