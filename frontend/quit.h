// The quit confirmation. When the window is asked to close, the
// application status becomes 4 (close requested); from then on the view
// renderer (through FRATE_devicepoll), the screen manager and the match
// frames call PAK_confirmquit, which asks in a panel of its own whether to
// quit, warning of unsaved league and profile data. QUIT sets the status
// to 3 (the program ends through its normal shutdown, the settings file
// written); CANCEL sets it back to running. It works over whatever is on
// the screen, in the front end and in a match.
//
// The panel is item PAK_QUITPANEL of the general sprite package (four text
// lines, then the QUIT and CANCEL labels, on button plates 21 and 22) over
// the wide two-button backing, with the message box's button cursor; lines
// not needed hold " ".
//
// Settled here:
// - In a headless run the input script can answer the panel like a
//   message box titled "QUIT THE GAME?" (yes: QUIT, no: CANCEL). Such an
//   answer is taken even while no pointer or sprite package is there to
//   show the panel; without one, the request waits for them.
// - The panel ends as QUIT when the program is set to quit while it is up
//   (a signal, or the frame limit of a test run), so that nothing keeps a
//   program from ending.
// - The panel's lines for a kind of 9 (several kinds unsaved) name the
//   kind "DATA FILE", the label of kind 9.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t PAK_QUITPANEL = 912;
inline constexpr std::uint16_t PAK_QUITBACKING = 840;
inline constexpr const char* PAK_QUITTITLE = "QUIT THE GAME?";
inline constexpr int PAK_QUIT = 0;
inline constexpr int PAK_CANCEL = 1;

// 1 when the game is to quit, 0 when not.
int PAK_confirmquit();
// Shows the panel; the selection (0 QUIT, 1 CANCEL). `kind` is -1 (no
// league data), a save kind 0-3, or 9 (several); `profileunsaved` nonzero
// when a held profile has unsaved changes.
int PAK_quitpanel(int kind, int profileunsaved);
// The panel's four lines for a kind and profile flag (" " when unused).
// `out` holds four buffers of at least 32 bytes; the number of lines used.
int PAK_quitlines(int kind, int profileunsaved, char out[4][32]);
// The buttons' pointer routines (the sub-object is 21 + button).
std::int32_t PAK_quithover(std::int32_t subobject, std::int32_t element, void* user);
std::int32_t PAK_quitclick(std::int32_t subobject, std::int32_t element, void* user);

// Tests: replaces one frame of the panel loop (poll, draw, read the
// controllers, test the hot spots) by a routine that gives the ORed
// button word of the frame; null puts the real frame back.
using QuitFrame = std::uint32_t (*)();
void PAK_setquitframehook(QuitFrame hook);
// Tests: the selection the panel shows now.
int PAK_quitselection();
