// Writers of the match's playbook data (no game code): the playbooks of
// the picture pack (entries 71-138), the computer coach's script block
// (entry 139) and the created-play assignment catalogue (holding.dat entry
// 86). The block layouts are described in match/playbook.h and
// match/playpack.h; the formation and play art records follow the play art
// drawing's 28-byte records.
//
// A few templates make every book: offensive books (71-102 team books,
// 102 the large one, 105-136 the small ones) with I-formation, three- and
// four-receiver, two-tight-end and single-back sets, punt (class 0x45),
// field goal (0xC5) and kick-off return; defensive books (103 and 137 on a
// 4-3 base, 104 and 138 on a 3-4 base) with 4-3, 3-4, nickel, dime and
// goal-line sets, kick-off and safety punt. Every book closes with the
// "CUSTOM" / "PLAYS" formation and the 24 reserved plays and names.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t MKBOOK_FIRST = 71, MKBOOK_LAST = 138;
inline constexpr std::uint32_t MKBOOK_COACHENTRY = 139;
inline constexpr std::uint32_t MKBOOK_CATALOGUEENTRY = 86;

std::vector<std::uint8_t> MKBOOK_playbook(std::uint32_t entry);
std::vector<std::uint8_t> MKBOOK_coachscripts();
std::vector<std::uint8_t> MKBOOK_catalogue();
