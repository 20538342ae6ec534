// Controller and keyboard configuration: what the buttons of a pad and the
// keys of the two keyboard players do in a match. The screens edit
// configuration 0 of a controller slot in place; on leaving, the slot
// keeps it and the settings block stores it under the device's name with
// the slot's type byte (4 one-button mode, 0 normal), which also goes into
// the live per-slot table the match reads (`slotstyles`).
//
// This module holds the editing rules on a configuration (the effects and
// their button flags, the exchange of two buttons' effects, the labels of
// the nine-button layout, the exit questions, the key binding of the
// keyboard players) and the store into the settings block.
//
// Settled here:
// - A device name longer than 127 bytes is cut, and the 128-byte field is
//   always terminated; a key name is cut to its 10-byte row buffer.
// - ESCAPE and F1-F12 are refused as keys like a key without a name (the
//   "ILLEGAL OR RESERVED KEY" question): the screen's own help calls them
//   reserved, and ESCAPE leaves the screen, so binding it would take the
//   way out of a match's menus from that player.
// - The type byte is stored in the settings block's per-slot byte beside
//   the controller entries; 0, 1 and 4 are the values it may hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/input/ctrlconfig.h"

inline constexpr int CTLCFG_EFFECTS = 8;
inline constexpr std::uint32_t CTLCFG_START = 0x80000;
inline constexpr std::uint32_t CTLCFG_ONEBUTTON = 0x40000000;
inline constexpr int CTLCFG_FIRSTBUTTON = 8;   // binding of BUTTON 1
inline constexpr int CTLCFG_LASTBINDING = 23;
inline constexpr int CTLCFG_KEYROWS = 12;
inline constexpr std::size_t CTLCFG_KEYNAME = 10;
inline constexpr std::uint8_t CTLCFG_TYPEONEBUTTON = 4;
inline constexpr int CTLCFG_CONTEXTS = 4;
inline constexpr std::uint32_t CTLCFG_UNBOUNDKEY = 255;

// The flag of effect 1-8 (0 for anything else).
std::uint32_t CTLCFG_effectflag(int effect);
// The effect (1-8) whose flag binding 8 + n carries; 0 none.
int CTLCFG_effectofbutton(const ControlConfig& config, int n);
// Gives BUTTON n + 1 effect F (1-8): every binding 0-23 that carries F's
// flag takes the flag binding 8 + n had, then binding 8 + n takes F's.
// Effect 0 (the "-" entry) clears binding 8 + n's flag.
void CTLCFG_seteffect(ControlConfig& config, int n, int effect);
// The button number of the first binding among 8-23 that carries the flag
// (bit number + 1); 0 when none does.
int CTLCFG_buttonofflag(const ControlConfig& config, std::uint32_t flag);
// "BUTTON %d" for the effect's button, " - " without one or past the
// device's button count.
std::string CTLCFG_buttonlabel(const ControlConfig& config, std::uint32_t flag, int buttoncount);
// The nine-button layout's exchange: the effect's binding takes button
// (1-9), and any other binding among 8-23 on that button takes the
// effect's old one.
void CTLCFG_assignbutton(ControlConfig& config, std::uint32_t flag, int button);

// The exit questions of CONTROLLERconfig, in the order asked (each of
// three lines). The nine-button layout: one START question per binding
// with START past the button count, then one for the one-button flag;
// the answer to the last decides. The button-effect layout: the
// "SOME BUTTONS" question unless every binding 8-15 carries a flag, then
// (after YES) the one-button question unless one of them carries it.
struct CtlCfgQuestion {
  const char* lines[3];
};
std::vector<CtlCfgQuestion> CTLCFG_ninebuttonquestions(const ControlConfig& config, int buttoncount);
// Runs the exit checks with an answer routine (true = YES); true when the
// screen may be left.
using CtlCfgAsk = bool (*)(const CtlCfgQuestion& question);
bool CTLCFG_checkexit(const ControlConfig& config, bool ninebutton, int buttoncount, CtlCfgAsk ask);

// Keyboard: whether a key code may be bound (it has a name and is not
// ESCAPE or a function key).
bool CTLCFG_keyaccepted(int code);
// The keyboard row r (0-11) names binding 8-15, then 3, 1, 0, 2.
int CTLCFG_keybinding(int row);
// Takes the key from every binding 0-23 of both players (key 255, source
// -1), then binds it to the row's binding of the player (0 or 1).
void CTLCFG_bindkey(ControlConfig& player1, ControlConfig& player2, int player, int row, int code);
// The row label: the key's name cut to the 10-byte buffer.
std::string CTLCFG_keylabel(const ControlConfig& config, int row);

// The settings block belongs to the front end, above this layer: it
// fills this routine at start-up to take a slot's stored entry (device
// name, 128 bytes, terminated; configuration, 288 bytes) and type byte.
inline constexpr std::size_t CTLCFG_NAMEBYTES = 128;
using CtlCfgStore = void (*)(int slot, std::span<const std::uint8_t, CTLCFG_NAMEBYTES> name,
                             std::span<const std::uint8_t, CTRL_CONFIGBYTES> config, std::uint8_t type);
void CTLCFG_install(CtlCfgStore store);
// The slot's device name (cut to 127 bytes and terminated).
void CTLCFG_devicename(int slot, std::span<std::uint8_t, CTLCFG_NAMEBYTES> out);
// The slot's configuration 0, its device name and type byte into the
// settings block, and the type byte into the live table.
void CTLCFG_store(int slot, std::uint8_t type);

// The effect names of a context (0 QB, 1 RECEIVE, 2 RUN, 3 DEFENSE) for
// the button-effect layout (9 entries, DEFENSE 7), the nine-button rows
// (9) and the keyboard rows (8).
std::span<const char* const> CTLCFG_padnames(int context);
std::span<const char* const> CTLCFG_rownames(int context);
std::span<const char* const> CTLCFG_keynames(int context);
