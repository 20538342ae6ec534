// The settings block: every user setting of the game in one record, kept
// live in memory and stored as chunk USET of the settings store beside its
// version stamp VERS ("V2.09" and a zero byte). This module owns the
// block's format and defaults, loads it from the store (checking every
// field), saves it back, and applies it to the modules that use it.
//
// USET, 6740 bytes, little-endian (default in brackets):
//   0     u8   carried along, not read [1]
//   1     u16  quarter length in seconds, 60 x 1-15 minutes [300]
//   3     u8   carried along [0]
//   4     u8   skill: 0 PRO, 1 ALL-PRO, 2 TOLVAR [1]
//   5-10  u8   injuries [1], commentary [1], fatigue [1], salary cap [0],
//              trade deadline [1], player lock [0]: 0 off, 1 on
//   11-14 u8   volumes 0-127: music [70], effects [120], commentary [127],
//              field and crowd [90]
//   15    u8   sound output mode 0-3 [0]
//   16    u8   pass mode: 0 NORMAL, 1 DIRECTIONAL [0]
//   17    u8   keep controller configurations across a match [0]
//   18    u8   carried along [0]
//   19-37 u8   penalty levels 0-8 of kinds 0-18 [3 x 10, 7 x 3, 3 x 5, 7]
//   38-42 u8   detail: players 0-3 [2], stadium [0], weather [1],
//              shadows [1], field [0] (0-1 each)
//   43    u8   sound quality 0-3, 255 = the engine's detected one [255]
//   44-45 u8   detail: sidelines [1], one more switch [1] (0-1 each)
//   46    u16  screen width, 48 u16 screen height: 640 x 480, 800 x 600
//              or 1024 x 768 [640, 480]
//   50    i16  largest width of the display device: 1024, 800, 640, or
//              -1 not yet known [-1]
//   52    16   identifier of the display device the block was made on
//              (zeros: the primary display) [zeros]
//   68    16 x 416 controller entries: device name (128 bytes, zero-
//              terminated) then a 288-byte controller configuration; an
//              entry whose first byte is 0xFF is empty [all 0xFF]
//   6724  16 x u8 per-slot custom-configuration flags [zeros]
//
// Settled here:
// - A field read from a file outside its range takes its default alone;
//   a USET that reads as all zeros (a new or damaged store) gives the
//   whole default block. A screen size that is not one of the three, or a
//   largest width that is not one of the four values, counts as out of
//   range (the pair together for the size).
// - VERS is read within its 6 bytes; the number after its first character
//   is parsed by hand ("2.05" is 205 hundredths), never through the locale.
//   A first character of 0 (new or damaged) resets the all-time records;
//   a version below 2.06 raises the roster notice, shown once by
//   FE_rosternotice at the next main-menu entry.
// - A stored quality of 255 is replaced by the engine's detected quality
//   only when sound is present and the engine runs at one (1-3); without
//   sound it stays 255, so
//   one run without a sound device does not switch the sound off for good.
// - The live custom-configuration flags of the controller slots live here
//   (FE_customconfig), beside the stored ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t USERSETTINGS_BYTES = 6740;
inline constexpr std::size_t VERS_BYTES = 6;
inline constexpr int SETTINGS_CONTROLLERS = 16;
inline constexpr std::size_t SETTINGS_DEVICENAME = 128;
inline constexpr std::size_t SETTINGS_CONFIGBYTES = 288;
inline constexpr int SETTINGS_PENALTIES = 19;
inline constexpr const char* SETTINGS_VERSION = "V2.09";
// The per-slot byte at 6724 holds the configuration screens' type byte:
// 0 normal, 4 one-button mode (1 is read as it stands).
inline constexpr std::uint8_t SETTINGS_TYPEONEBUTTON = 4;

struct ControllerEntry {
  std::array<std::uint8_t, SETTINGS_DEVICENAME> name;
  std::array<std::uint8_t, SETTINGS_CONFIGBYTES> config;
  bool empty() const { return name[0] == 0xFF; }
  bool operator==(const ControllerEntry&) const = default;
};

struct UserSettings {
  std::uint8_t byte0;
  std::uint16_t quarterseconds;
  std::uint8_t byte3;
  std::uint8_t skill;
  std::uint8_t injuries, commentary, fatigue, salarycap, tradedeadline, playerlock;
  std::uint8_t musicvolume, effectsvolume, commentaryvolume, crowdvolume;
  std::uint8_t outputmode;
  std::uint8_t passmode;
  std::uint8_t keepconfigs;
  std::uint8_t byte18;
  std::array<std::uint8_t, SETTINGS_PENALTIES> penalties;
  std::array<std::uint8_t, 5> detail;  // offsets 38-42
  std::uint8_t quality;
  std::array<std::uint8_t, 2> detail2; // offsets 44-45
  std::uint16_t width, height;
  std::int16_t widest;
  std::array<std::uint8_t, 16> display;
  std::array<ControllerEntry, SETTINGS_CONTROLLERS> controllers;
  std::array<std::uint8_t, SETTINGS_CONTROLLERS> customflags;
  bool operator==(const UserSettings&) const = default;
};

// The block FE_initsettings writes.
UserSettings FE_defaultsettings();
void FE_writesettings(const UserSettings& in, std::span<std::uint8_t, USERSETTINGS_BYTES> out);
// Reads a block. Fields outside their ranges take their defaults (each
// reported); all zeros give the default block. Returns the number of
// fields that were replaced.
int FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES> in, UserSettings& out);

// The live block.
extern UserSettings usersettings;
// The live custom-configuration flag of each controller slot.
extern std::uint8_t FE_customconfig[SETTINGS_CONTROLLERS];
// Set by a settings file older than 2.06; FE_rosternotice shows its box
// once and clears it.
extern std::uint8_t FE_rosternoticeflag;

// A controller slot's entry and type byte as the configuration screens
// leave them (the name is kept terminated in its 128 bytes).
void FE_storecontroller(int slot, std::span<const std::uint8_t, SETTINGS_DEVICENAME> name,
                        std::span<const std::uint8_t, SETTINGS_CONFIGBYTES> config, std::uint8_t type);
void FE_initsettings();
void FE_loadsettings();
void FE_savesettings();
void FE_checkversion();
// The version in VERS as hundredths ("V2.09" gives 209); 0 when its first
// character is 0 or the text is not a number. Exposed for tests.
int FE_versionnumber(std::span<const std::uint8_t, VERS_BYTES> vers);
void FE_applysettings();
void FE_applyinjuries();
void FE_applyoptions();
// Copies ROST, CREA and DATE of the settings store into another store.
void FE_copyrosterchunks(int slot);
void FE_rosternotice();

// Tests: the live block back to the defaults, flags cleared.
void FE_resetsettings();
