// Controller configurations: how a device's state becomes a slot's button
// word. Each slot has three (0 match play, 1 menus, 2 key entry). This
// module also binds the devices found at start-up to slots, holds the
// default configurations by device kind and pad model, names keyboard
// keys, turns keys into characters for text entry, and keeps the match
// configurations aside under the One Button game style.
#pragma once

#include <array>
#include <cstdint>
#include <span>

inline constexpr int CTRL_BINDINGS = 24;
inline constexpr int CTRL_CONFIGS = 3;
inline constexpr int CTRL_CONFIGALL = 3;  // CTRL_defaultconfig: all three
// A configuration as the settings save keeps it: 24 bindings of three
// little-endian 32-bit fields {source, bit, flag}.
inline constexpr std::size_t CTRL_CONFIGBYTES = 288;
static_assert(CTRL_BINDINGS * 12 == CTRL_CONFIGBYTES);

// Binding sources, and where each reads in the device state (offsets of
// core/input/devices.h).
inline constexpr std::int32_t BIND_NONE = -1;
inline constexpr std::int32_t BIND_KEY = 0;        // bit: scan code 0..255
inline constexpr std::int32_t BIND_BUTTON = 1;     // bit: button 0..39
inline constexpr std::int32_t BIND_DIRECTION = 2;  // bit: 0 right, 1 left, 2 down, 3 up (and the mouse's byte)
inline constexpr std::int32_t BIND_RAW = 3;        // bit: any bit from the first axis on

struct ControlBinding {
  std::int32_t source;
  std::uint32_t bit;
  std::uint32_t flag;  // button-word bits ORed in while it is down
};

struct ControlConfig {
  std::array<ControlBinding, CTRL_BINDINGS> bindings;
};

// Pad models.
inline constexpr int PAD_GRAVIS = 0;
inline constexpr int PAD_SIDEWINDER = 1;
inline constexpr int PAD_OTHER = 2;

// Binds the devices to slots: the first keyboard to slot 0, then the first
// mouse, the game pads, then the joysticks (at most 16). Sets slotcount and
// keyboarddevice.
void CTRL_binddevices();
// Returns 1; 0 for a slot number outside the 16 slots.
int CTRL_bindslot(int slot, int device);
// Loads default configuration i (0-2), or all three for i = 3.
void CTRL_defaultconfig(int slot, int i);
int CTRL_padmodel(int slot);
// Null for a slot or configuration number out of range.
ControlConfig* CTRL_config(int slot, int i);
// Copies a configuration into configuration i of the slot. A configuration
// with a binding that reads outside its source (an unknown source, or a
// bit beyond it) is refused, and the device's default configuration i is
// loaded instead. Returns 1 when the given one was taken.
int CTRL_setconfig(int slot, const ControlConfig* config, int i);
bool CTRL_configvalid(const ControlConfig& config);
// The settings save's form of a configuration. False unless exactly
// CTRL_CONFIGBYTES are given.
bool CTRL_configfrombytes(std::span<const std::uint8_t> bytes, ControlConfig* out);
void CTRL_configtobytes(const ControlConfig& config, std::span<std::uint8_t, CTRL_CONFIGBYTES> out);

// Writes the key's name into out (at least 13 bytes); returns the code.
int CTRL_keyname(int code, char* out);
// The key's character for text entry (with the keyboard's shift state);
// 0xFF for keys without one.
int CTRL_keychar(int code);
// The next key code above code that went down since the keyboard's
// previous read; 0 when none.
int CTRL_nextkey(int code);

// The One Button game style.
std::uint8_t CTRL_keepconfigs();
void CTRL_setkeepconfigs(std::uint8_t flag);
void CTRL_saveconfigs();
void CTRL_cleanconfigs();
void CTRL_restoreconfigs();
// 1 when any controller of the match plays for that match team.
int CTRL_inmatchlist(int team);
