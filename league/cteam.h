// Custom teams: the record the custom-team editor builds, its 5255-byte
// image (the CTEM chunk of a custom-team file, and the body the network
// lobby sends), and the list of custom teams that the rest of the game sees
// as team numbers after the roster data file's teams.
//
// Settled here (later work relies on it):
// - A CustomTeam leaves memory only as its image, read and written field by
//   field: byte 0 flags, 1-3 unused, 4-7 zero (the old in-memory link; a
//   pointer has no place in a file, so it is written 0 and never read),
//   8 stadium id u32, 12 base team u16, 14 unused u16, 16 home palette and
//   1040 away palette (256 A8R8G8B8 colours each, little-endian), 2064 the
//   221-byte TeamRecord, 2285 the 55 PlayerRecords.
// - Images are outside input (files, the network peer). CTEAM_readimage
//   refuses an all-zero image (what a chunk with a bad byte sum arrives
//   as), unterminated texts, slots that are not packed from slot 0 or hold
//   an id of 55 or more, jerseys above 99 other than 255, and position codes
//   above 22 in a filled slot; a base team that is not a built-in number
//   reads as 106, a stadium outside the stadium table as 0.
// - The list owns its records (vector order is list order); a record's
//   number is ROSTER_teamcount() + its position, 255 the team being edited,
//   which is not in the list. The number lives in one byte, so the list
//   holds at most 255 - ROSTER_teamcount() teams; more are refused.
// - New records (CTEAM_new, CTEAM_newedited) start as the default new team,
//   never as uninitialised bytes.
// - CTEAM_loadall reads the custom-team files of the current storage
//   device through a table of routines that the front end installs
//   (CTEAM_setdevice); without one the list is simply emptied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "league/records.h"

inline constexpr std::size_t CUSTOMTEAM_BYTES = 5255;
inline constexpr std::size_t CUSTOMTEAM_LOOKBYTES = 2056;  // image bytes 8-2063
inline constexpr int CTEAM_COLOURS = 256;                  // entries of a uniform palette

// Flags.
inline constexpr std::uint8_t CTEAM_MODIFIED = 0x01;     // differs from every saved custom team
inline constexpr std::uint8_t CTEAM_REREAD = 0x02;       // read back from the store on the editor's next entry
inline constexpr std::uint8_t CTEAM_BASEUNIFORM = 0x04;  // the base team's uniform stands in for the palettes
inline constexpr std::uint8_t CTEAM_STADIUMDUE = 0x08;   // the stadium byte takes the stadium choice on the next entry
inline constexpr std::uint8_t CTEAM_FROMPEER = 0x10;     // received from the network peer
inline constexpr std::uint8_t CTEAM_ALTUNIFORM = 0x20;   // alternate uniform chosen

inline constexpr int CTEAM_EDITED = 255;       // the number of the team being edited
inline constexpr int CTEAM_DEFAULTBASE = 106;  // base team of a new team and of a missing number
inline constexpr int CTEAM_NOLISTLAST = 125;   // CTEAM_lastteam with no custom team loaded
inline constexpr int CTEAM_MINPLAYERS = 22;    // players a custom team needs to play
inline constexpr int CTEAM_STADIUMS = 40;      // entries of the stadium table

using CustomPalette = std::array<std::uint32_t, CTEAM_COLOURS>;

// Image bytes 8-2063: what a team looks like.
struct CustomTeamLook {
  std::uint32_t stadium = 0;
  std::uint16_t baseteam = CTEAM_DEFAULTBASE;
  std::uint16_t unused = 0;
  CustomPalette home{};
  CustomPalette away{};

  bool operator==(const CustomTeamLook&) const = default;
};

struct CustomTeam {
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 3> unused{};
  CustomTeamLook look;
  TeamRecord team;
  std::array<PlayerRecord, ROSTER_SLOTS> players{};

  bool operator==(const CustomTeam&) const = default;
};

using CustomImage = std::span<std::uint8_t, CUSTOMTEAM_BYTES>;
using ConstCustomImage = std::span<const std::uint8_t, CUSTOMTEAM_BYTES>;

void CTEAM_writeimage(const CustomTeam& team, CustomImage out);
// Reads and checks an image. On success fills `out` and returns true; on a
// refusal leaves `out` unchanged, sets *why (when given) to the reason and
// returns false.
bool CTEAM_readimage(ConstCustomImage in, CustomTeam& out, const char** why = nullptr);
// The default new team: every slot empty, flags 0x01 | 0x04, base 106,
// names "BEAVERS", region "FL", city "QUELLMAR", abbreviation "BVR".
void CTEAM_defaultteam(CustomTeam& team);
// An empty roster slot: id 0xFFFF, zero record with jersey and position 255.
PlayerRecord CTEAM_emptyplayer();

// ---- the list ----

// Program start: empties the list and forgets the preview; the highest team
// number in use becomes 125. Program end: also frees the edited team.
void CTEAM_startup();
void CTEAM_shutdown();
// Fills the shell's start-up and shutdown routines (core/cteamroutines.h).
void CTEAM_install();

int CTEAM_iscustom(int team);
// 255: the edited team; a listed number: its record; else null.
CustomTeam* CTEAM_get(int team);
inline CustomTeam* CTEAM_bynumber(int team) { return CTEAM_get(team); }
// A record's team number: its list number, 255 for the edited team, 0 for
// any other record.
int CTEAM_number(const CustomTeam* team);
// The home palette (side 0) or the away palette (any other side), or null.
const CustomPalette* CTEAM_uniform(int team, int side);
const TeamRecord* CTEAM_names(int team);
// The team's name text (up to its zero byte), empty for no record.
std::string CTEAM_title(int team);
int CTEAM_count();
// A custom number's base team (106 when no record has it); any other
// number unchanged.
int CTEAM_baseteam(int team);
// The highest team number in use (125 before any custom team is loaded).
int CTEAM_lastteam();
// A new default record at the end of the list, numbered after the last;
// null when no team number is left.
CustomTeam* CTEAM_new();
// Empties the list (its records are freed).
void CTEAM_poolclear();
// The first listed record equal to every given part: the look, the team
// info (number byte ignored on both sides), the 55 players, the 55 ids.
CustomTeam* CTEAM_find(const CustomTeamLook* look, const TeamInfo* info,
                       const std::array<PlayerRecord, ROSTER_SLOTS>* players,
                       const std::array<PlayerId, ROSTER_SLOTS>* ids);
// Renumbers the listed teams: team number byte = ROSTER_teamcount() + position.
void CTEAM_renumber();

// 1 when the number's record has at least 22 players; else 0, and with
// show 1 the three-line message box "CANNOT USE THE <name>" / "CUSTOM
// TEAM." / "THE TEAM MUST CONTAIN AT LEAST 22 PLAYERS." with "OK".
int CTEAM_checkusable(int team, int show = 1);
// The routine that shows that box (tests record it); null: MSGBOX_show.
using CteamBox = void (*)(const char* const lines[3], const char* button);
void CTEAM_setbox(CteamBox box);

// ---- the edited team ----

CustomTeam* CTEAM_edited();
int CTEAM_editing();
// The edited team made the default new team (reused when there is one).
CustomTeam* CTEAM_newedited();
void CTEAM_freeedited();

// A save title from a team's name: every character outside letters,
// digits, blank and "~`!@#^&()-_=+{}" becomes '_'.
std::string CTEAM_savetitle(const CustomTeam& team);

// ---- list build from the storage device ----

// The custom-team files of the current storage device, as the front end
// reaches them: open (without interaction) and return the number of
// custom-team files; the n-th file's CTEM body into `out` (false when the
// file is gone or unreadable); close.
struct CteamDevice {
  int (*open)();
  bool (*load)(int n, CustomImage out);
  void (*close)();
};
void CTEAM_setdevice(const CteamDevice* device);
// Rebuilds the list from the device: files in device order pushed at the
// front (the device's last file becomes the first custom team); images
// that fail CTEAM_readimage and files past the number limit are skipped
// with a diagnostic.
void CTEAM_loadall();

// The custom teams' logo object (built lazily by the routine the front end
// installs; none without one), and forgetting it when the front end's
// layers were torn down.
struct DisplayObject;
void CTEAM_setpreviewmaker(DisplayObject* (*make)());
DisplayObject* CTEAM_previewobj();
void CTEAM_droppreview();
