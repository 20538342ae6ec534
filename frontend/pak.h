// Save devices and save-file kinds: the layer between the save stores
// (core/save) and the screens and start-up code that save and load whole
// files. It holds the store layouts of every kind of save, the table of
// store slots, the device records the screens keep, the titles files are
// saved under, and the save and load flows with their questions and
// messages. All of it runs on the game thread.
//
// Settled here (later screens rely on them):
// - Kinds, labels, tags, layouts, store slots and load modes:
//     0 "SEASON"           SEA0  season      season store      load mode 6
//     1 "FRANCHISE"        FRA0  franchise   franchise store   6
//     2 "FANTASY DRAFT"    DFT0  season      season store      2
//     3 "TOURNAMENT"       TRN0  season      season store      2
//     4 "SETTINGS"         STG0  settings    settings store    3
//     5 "PLAYBOOK PROFILE" PRO0  profile     profile store     2
//     6 "REPLAY"           IRS0  replay      replay store      2
//     7 "SAVED GAME"       SAV0  saved game  saved-game store  2
//     8 "CUSTOM TEAM"      TEM0  custom team custom-team store 2
//   Kind 9 stands for every kind in counts and searches; any other number
//   is labelled "DATA FILE" and has no tag. A load mode is the BRAM_load
//   option word: 2 frees the store when the load fails, 4 repairs a wrong
//   header sum.
// - Layouts (body bytes; file bytes = 12 + the sum of 12 + body):
//     settings    AREC 252, ROST 5208, CREA 6912, USET 6740, CODE 184,
//                 DATE 4, ADDR 1512, VERS 6                      20926
//     franchise   FRAN 7064, then the season layout's chunks        98234
//     season      SEAS 2944, STAT 52368, ROST 5208, CREA 6912,
//                 SINJ 484, SVGM 23098, DATE 4, RNAM 32            91158
//     profile     USPR 3972                                          3996
//     custom team CTEM 5255, DATE 4                                  5295
//     saved game  SVGM 23098, DATE 4                                23138
//     replay      IRSV 117902, DATE 4                              117942
//   Chunks whose owners are not built yet travel zero-filled.
// - Kind of a file: the title "TOLV99 SETTINGS" is kind 4; otherwise the
//   three characters after the first full stop decide (exact, upper
//   case); no full stop or anything else: -1.
// - Titles: a base (see PAK_maketitle), ".", the tag. The tag's digit is
//   raised, 0-9 then A-Z, while the last directory scan holds the same
//   title; with Z taken too the save fails (result 4, its box). A base
//   given by the caller or made from names (profile and custom-team names,
//   team abbreviations) is cleaned first: separators, colons, bars, full
//   stops and control characters become '_', and it is cut to 27
//   characters, so every file stays inside the save folder and keeps its
//   kind. The settings file is "TOLV99 SETTINGS", with no extension.
// - Overwriting writes the new file whole (under its new title) before the
//   old entry is deleted, so a failed write keeps the old file.
// - A season or franchise file taken only by repairing its header sum, or
//   with a chunk whose sum was wrong, loads (result 0) but says so in place
//   of "LOADED CORRECTLY.".
// - The free-space test before a new file uses the free blocks of the
//   device at the time of the save.
// - Results: 0 done, 2 not done (nothing to save, cancelled, not a save
//   file), 4 failed, 6 not enough free space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/save/bram.h"
#include "core/save/storeslots.h"

// Save kinds.
enum SaveKind : int {
  SAVE_SEASON = 0,
  SAVE_FRANCHISE = 1,
  SAVE_FANTASY = 2,
  SAVE_TOURNAMENT = 3,
  SAVE_SETTINGS = 4,
  SAVE_PROFILE = 5,
  SAVE_REPLAY = 6,
  SAVE_SAVEDGAME = 7,
  SAVE_CUSTOMTEAM = 8,
  SAVE_ANY = 9,
};
inline constexpr int SAVE_KINDS = 9;

// Results of saving and loading.
inline constexpr int PAK_DONE = 0;
inline constexpr int PAK_NOTDONE = 2;
inline constexpr int PAK_FAILED = 4;
inline constexpr int PAK_NOSPACE = 6;
inline constexpr int PAK_NOTFOUND = -7;  // PAK_findkind: no such entry

// Device states (BRAM_devicestate).
inline constexpr int PAK_READY = 0;
inline constexpr int PAK_UNAVAILABLE = 2;
inline constexpr int PAK_FULL = 4;

// The selector of PAK_save: 0 a new file, or this bit with the directory
// index of the file to overwrite in the low 16 bits.
inline constexpr std::uint32_t PAK_OVERWRITE = 0x80000000u;

inline constexpr const char* PAK_SETTINGSTITLE = "TOLV99 SETTINGS";
inline constexpr int PAK_TITLESIZE = 64;   // buffers for titles
inline constexpr int PAK_BASEMAX = 27;     // characters of a cleaned base name

// The stores' layouts (storelayout_*) are in core/save/storeslots.h.

// The device record of a screen or operation; the owner clears it to zero
// before the first open and closes it before dropping it.
struct SaveDevice {
  std::uint16_t pollcounter;
  std::uint8_t flags;
  std::uint16_t number;
  std::uint8_t state;   // PAK_READY, PAK_UNAVAILABLE, PAK_FULL
  std::uint8_t check;   // the same codes, compared by PAK_poll
  std::int32_t filecount;
};
inline constexpr std::uint8_t PAKF_OPEN = 0x01;
inline constexpr std::uint8_t PAKF_HELD = 0x02;        // a directory scan is held
inline constexpr std::uint8_t PAKF_FORCED = 0x04;      // forced ready
inline constexpr std::uint8_t PAKF_INTERACTIVE = 0x08; // busy panel and boxes shown

// Set at the end of every PAK_open; cleared by PAK_release and by the
// settings file's load and save.
extern std::uint8_t PAK_deviceseen;

void PAK_setinteractive(SaveDevice* device, int on);
void PAK_open(SaveDevice* device, int interactive);
void PAK_reset(SaveDevice* device);
void PAK_readstate(SaveDevice* device);
void PAK_readcheck(SaveDevice* device);
void PAK_reopen(SaveDevice* device);
void PAK_switch(SaveDevice* device, int number);
// Direction 0 next, 1 previous, anything else keeps the number.
void PAK_select(SaveDevice* device, int direction);
void PAK_close(SaveDevice* device);
int PAK_release(SaveDevice* device);
// 1 when the device's check changed (looked at every 15th call).
int PAK_poll(SaveDevice* device);
int PAK_ensurescan(SaveDevice* device, int force);

// Directory entries.
int PAK_kindof(const BramDirEntry* entry);
int PAK_kindat(SaveDevice* device, int index);
int PAK_countkind(SaveDevice* device, int kind);
int PAK_findkind(SaveDevice* device, int kind, int n);
int PAK_hassettings(SaveDevice* device);
void PAK_title(const BramDirEntry* entry, char* buffer, int length);
void PAK_basename(const BramDirEntry* entry, char* buffer, int length);
void PAK_kindname(const BramDirEntry* entry, char* buffer, int length);
const char* PAK_kindlabel(int kind);
std::uint32_t PAK_kindsize(int kind);
// "CONTROLLER PAK n" for numbers 0-3, empty for 4-7; at least 20 bytes.
void PAK_devicename(int number, char* buffer);

// Titles. PAK_maketitle writes the kind's own title, made unique; false
// (buffer empty) when every digit is taken. PAK_tag writes the kind's tag
// ("" for kinds without one). PAK_titlefor does the same as PAK_maketitle
// for a caller's base name.
bool PAK_maketitle(char* buffer, int kind);
bool PAK_titlefor(char* buffer, const char* base, int kind);
void PAK_tag(char* buffer, int kind);
int PAK_titleexists(const char* title);
// A base name cleaned as described above.
void PAK_cleanbase(const char* in, char* out, int length);

// Saving and loading.
int PAK_cansave(int kind);
int PAK_save(SaveDevice* device, std::uint32_t selector, const char* name, int kind);
int PAK_load(SaveDevice* device, int index);
int PAK_reportsave(int kind, int code);
int PAK_savesettings(SaveDevice* device, int interactive);
void PAK_defaultsettings();
// Puts the damaged save file of listing entry `index` aside (".damaged"
// before its extension, so that it is no longer taken for a save of its
// kind) and returns the words that tell the user: what the file held, its
// name, what is used instead and where it was kept.
std::string PAK_putaside(int index, const std::string& what, const std::string& instead);
// Start-up and shutdown.
void PAK_loadsettingsfile();
void PAK_savesettingsfile();

// The store slot and layout of a kind (STORE_NONE and null outside 0-8).
int PAK_storeof(int kind);
const BramLayout* PAK_layoutof(int kind);

// Tests: the device-seen byte cleared and the franchise and profile
// stores marked not open.
void PAK_resetstate();
