// Stand-in: what play calling's state machine needs of parts not built
// yet: the screen's drawing, opening and per-mode input, the play-select
// messages, the practice menu's options, the pause menu, the field text
// layer, snapshot sending, the latency check, the sideline cut-away and the
// crowd sound's play-call phase. Each call is noted for tests; none draws a
// random number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Practice (practice menu and play editor) -----------------------------
extern std::uint8_t practicing;            // 1 in a practice match
extern std::uint8_t practicenochoice[2];   // per play-call side (0 defense, 1 offense): 1 leaves it without a choice
extern std::uint8_t practicecontrol;       // 0 DEFENSE, 1 OFFENSE, 2 KICK RETURN, 3 KICK OFF
extern std::uint8_t practicestate;         // bit 0: the play is ready

// ---- Crowd sound ----------------------------------------------------------
extern std::uint16_t gaudcallphase;        // the crowd sound's play-call phase word

// ---- The play-call screen -------------------------------------------------
// Opens the screen: stows the panels (resting positions as slide targets,
// panels moved off-screen), raises the windows-up bit, moves to the slide-in.
void PCALL_open();
// The mode handling of one side for this frame's buttons (the computer's
// browsing presses or a person's words). Tests install a hook that acts
// for the side (choosing a play, for example).
void PCALL_screeninput(int side, std::uint32_t buttons);
// Sliders, flip, requests, thumbnails, texts and the lineup of one active
// frame.
void PCALL_screenframe();
// Resting position (x for panels 0-1, y for the others) of each panel.
std::int16_t PCALL_restingposition(int panel);

// ---- Play-select messages --------------------------------------------------
void PCALL_sendchoice(int side);
void PCALL_announce();                     // the host's start message to every player

// ---- Other subsystems -----------------------------------------------------
void RPLY_setsending(int on);
void SIDE_endcutaway();
// Runs the pause menu of the given kind for the player; returns at once
// unless a test hook acts as the menu (it may set `pcallstate`).
void IGM_runpausemenu(int kind, int player);

// ---- Tests ----------------------------------------------------------------
struct PlaycallSeamHooks {
  std::function<void(int side, std::uint32_t buttons)> input;
  std::function<void(int kind, int player)> pausemenu;
};
PlaycallSeamHooks& PCSEAM_hooks();
std::vector<std::string> PCSEAM_takecalls();
void PCSEAM_reset();
