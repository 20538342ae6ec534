// The field objects' animation banks: opening "sprites.dat" in the bank
// cache for a match (or a front-end model screen), the banks every play
// needs, the banks the coming play asks for, and the choice callbacks that
// pick a sequence's direction from the situation of the player.
//
// The cache has 4 fixed slots ({15000, mask 9}, {15000, 8}, {15000, 8},
// {4000, 0x36}) and 12 dynamic slots over an index of 780 bytes (65
// entries). Mask 1 is met only by the first fixed slot, mask 8 by the
// first three.
//
// Choice callbacks. The cache calls the routine of a sequence key (63 keys
// in family 0, 14 in family 1) with the work list of the key's directions
// and the caller's argument. The alternatives are the 8-byte direction
// records of the loaded banks; bytes 4-7 of a record are its four criteria
// and also the four bytes the choice copies into the player's animbytes.
// Every key uses the standard choice except keys 0 (ahead of the ball),
// 4 (facing), 25 (standard with a defaulted first value), 27 (kind and
// side), 47 (focus) and 54 (fatigue); family 1 uses the standard choice
// throughout.
//
// Settled choices:
// - The list is read in place: each alternative is found again as slot,
//   direction list offset and record of a ready bank (ANIM_locate,
//   ANIM_readybank), bounds checked, and must be the record the list
//   names. A list longer than the work list, or one alternative that
//   does not resolve inside its bank, gives no choice (-1) with a
//   diagnostic, and nothing is copied.
// - The subject is the field player's animation request
//   (PLYR_choicesubject): value 0 its parameter (low 16 bits), value 1 its
//   mirror word, values 2-4 its three words; -1 matches anything in the
//   standard choice. An argument that names no request has nobody to
//   score: the first alternative is taken, with no random draw and
//   nothing copied.
// - The facing choice reads the catch's {height, reach, direction}, which
//   the catch and the dive put in the request's three words: the side
//   value v is the height, the kind k the reach, the wanted sector s the
//   direction. A sector outside 0-7 (the wanted one or an alternative's
//   byte 6) matches nothing, rather than reading as sector 7.
// - The player's choice override is his `spare` byte, cleared before every
//   play. The fatigue counts while a down 1-4 is in force, from his game
//   state (the roster index seated in his slot); playflags bit 14 (the
//   ball is live) picks byte 5's live or dead-ball variant.
// - The focus player is the replay's focus player while a replay shows
//   one, else the ball carrier, else the player who last threw or kicked.
// - The jersey-number composer of the sprite layer has no caller and is
//   not built; JNUM_hook stays the sprite layer's empty hook.
#pragma once

#include <cstdint>

struct AnimFamily;
struct AnimWorkList;
struct FieldPlayer;

inline constexpr int GSPR_KEYS0 = 63;  // family 0: the players
inline constexpr int GSPR_KEYS1 = 14;  // family 1: the officials

// The two families' routine tables as ANIM_init takes them.
extern const AnimFamily gsprfamilies[2];

// What a choice is scored against.
struct ChoiceSubject {
  FieldPlayer* player = nullptr;  // the target of the copy (null: nothing copied)
  std::int16_t values[5] = {-1, -1, -1, -1, -1};
};

// Opens the cache over "sprites.dat" and loads banks 5, 0, 4, 15, then 8,
// 9, 16 (17, 18, 19 with `alternate`), then 20, 21, 22. 1 when the cache
// opened (a bank that does not load is reported by the cache), else 0.
int GSPR_load(bool alternate = false);
// Before each play (the flow between plays): bank 6 with mask 1 when the
// offense's scripts hold a place kick (33), its formation record is a
// place-kick formation (byte 2 bit 7) or the defense's scripts hold a punt
// (35); else bank 7 with mask 1 when the offense's scripts hold a kick-off
// (32), or at a kick-off the defense's do; then at random banks 12 and 13
// or banks 14 and 11, with mask 8. Nothing (and no random draw) while the
// cache is not up.
void GSPR_drawgame();

// The choice of key `key` of a family for a subject: the position chosen
// in the list, or -1. Exposed for the tests; the tables call it.
int GSPR_choose(int family, int key, const AnimWorkList* list, const ChoiceSubject& subject);
// The four criteria bytes (offsets 4-7) of each alternative of a work
// list, in list order, at most `capacity` of them; -1 (with a diagnostic)
// when an alternative lies outside the loaded banks.
int GSPR_alternatives(const AnimWorkList* list, std::uint8_t (*out)[4], int capacity);
// The subject the cache's argument names (false when it names none).
bool GSPR_subject(std::int32_t argument, ChoiceSubject* out);
