// Paired contact animations: when two opponents meet in a tackle they may
// play a matched pair of sequences (animation 61 on the leading player, 62
// on his partner) instead of falling apart. At the start of each play the
// sequences of animation 61 in the loaded banks are measured on a probe
// model (the distance and angle of the figure's ball point at its first
// frame, its angle at the second) into a table of at most 16; a contact
// picks a sequence that fits the two players' distance and facings, and
// behaviours 52 (leading) and 53 (partner) carry the pair out, each ending
// with the player lying down (command 6).
//
// Settled choices:
// - Every table entry is checked against the animation layer when it is
//   measured (its bank slot holds a bank, key 61 has that sequence) and
//   again when a pair starts; commands 52 and 53 carry the table index in
//   their second argument and the partner's slot in their first, and a bad
//   index, slot or partner starts no pair (the command completes at once).
// - The partner plays animation 62 in the same bank slot and sequence
//   number as the leader's 61 (the pairing of the two is one to one).
// - A partner whose half was never started (his leader's command was
//   interrupted, or the leader finished his half while the partner's
//   model was locked) ends as the pair would have ended him, lying down
//   after his countdown; he never waits for a leader who will not come.
//   A leader whose own half cannot start (his model stays locked by
//   another sequence, or the start is refused) gives the pair up after 60
//   ticks and is back in play, so a pair never holds a play without end.
// - With no sequence of animation 61 loaded the table is empty and every
//   contact falls back to plain falls.
#pragma once

#include <cstdint>

struct FieldPlayer;

inline constexpr int CONTACT_MAXSEQUENCES = 16;
inline constexpr std::uint16_t CONTACT_LEADANIM = 61;
inline constexpr std::uint16_t CONTACT_PARTNERANIM = 62;

struct ContactSequence {
  std::uint32_t key = 0;          // the sequence index the bank's list names
  std::uint8_t slot = 0;          // bank slot
  std::int16_t sequence = 0;      // its number among key 61's sequences in that slot
  std::int32_t distance = 0;      // 16.16: the ball point's distance at the first frame
  std::int16_t angle = 0;         // of the ball point at the first frame (4096ths)
  std::int16_t angle2 = 0;        // at the second frame
  std::int16_t alignframes = 6;
  std::int32_t distancetol = 0;   // half the distance
  std::int16_t angletol1 = 853;
  std::int16_t angletol2 = 568;
  std::uint8_t kind = 0;          // the sequence's kind: 0 lingers 60 ticks at its end
};

extern ContactSequence contactsequences[CONTACT_MAXSEQUENCES];
extern std::uint8_t contactcount;

// The probe model and an empty table; with the field players.
void GFX_animinit();
void GFX_animexit();
// Measures the sequences of animation 61 (at the start of every play).
void GFX_loadanimseqs();
// The index of a fitting sequence for `player` meeting `other`, or -1.
int GFX_contactangle(FieldPlayer* player, FieldPlayer* other);
// Gives `other` command {52, player's slot, index} and `player` {53,
// other's slot, index}; 1 when given, 0 when refused.
int GFX_contactanim(FieldPlayer* player, FieldPlayer* other, int index);

// Installs behaviours 52 and 53.
void PAIR_install();
