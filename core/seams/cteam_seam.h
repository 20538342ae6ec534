// Stand-in: the custom teams of the league screens (the record, the list
// and the services other subsystems call). Custom teams are numbered from
// the roster data file's team count upward in list order; 255 is the team
// being edited (none in the stand-in).
//
// A `CustomTeam` leaves memory only as its 5255-byte image (a network
// message, a custom-team file): byte 0 flags, 1-3 unused, 4-7 the in-memory
// link (always written 0, never read), 8-2063 the team's look (stadium,
// base team, two palettes; kept as bytes), 2064-2284 its team record,
// 2285-5254 its 55 player records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "league/records.h"

struct DisplayObject;

inline constexpr std::size_t CUSTOMTEAM_BYTES = 5255;
inline constexpr std::size_t CUSTOMTEAM_LOOKBYTES = 2056;  // image bytes 8-2063
inline constexpr std::uint8_t CTEAM_FROMPEER = 0x10;       // flag: received from the network peer

struct CustomTeam {
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 3> unused{};
  CustomTeam* next = nullptr;  // memory only
  std::array<std::uint8_t, CUSTOMTEAM_LOOKBYTES> look{};
  TeamRecord team;
  std::array<PlayerRecord, ROSTER_SLOTS> players{};
};

void CTEAM_writeimage(const CustomTeam& team, std::span<std::uint8_t, CUSTOMTEAM_BYTES> out);
// Reads an image over a record, keeping the record's link.
void CTEAM_readimage(std::span<const std::uint8_t, CUSTOMTEAM_BYTES> in, CustomTeam& team);

// 1 when the number is a custom team (at least the roster file's team
// count, or 255).
int CTEAM_iscustom(int team);
CustomTeam* CTEAM_get(int team);
// The custom team's team record, or null.
const TeamRecord* CTEAM_names(int team);
// A new record appended to the list, numbered after the last; null when
// no more numbers are free.
CustomTeam* CTEAM_new();
int CTEAM_count();
void CTEAM_poolclear();
// A custom team's base team (106 when no record has the number); any other
// number unchanged.
int CTEAM_baseteam(int team);
// The custom teams' logo object (none in the stand-in).
DisplayObject* CTEAM_previewobj();

// Whether a custom team is being edited (1) and its name, the title of a
// custom-team save. The stand-in edits none unless a test pretends one
// (null: none).
int CTEAM_editing();
const char* CTEAM_editname();
void CTEAMSEAM_pretendediting(const char* name);
