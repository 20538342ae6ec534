// Penalties: the one penalty of a play, the flag test scaled by a level per
// kind, the checks the simulation calls, the announcement after the play,
// and what accepting or declining means for the ruling.
//
// Distances are 16.16 field units (16 to the yard); the offense attacks
// toward +800.
//
// Settled choices:
// - Levels are 0-8. A level from the settings or a peer outside 0-8 (which
//   would make the draw's range negative) is clamped, with a diagnostic.
//   Setting kind 1, 2 or 3 also sets kind 15, 14 or 13. The module starts
//   with every level 0; the settings hold the defaults (PEN_defaultlevel).
// - Kind 16's name is shown as "FAIR CATCH INTERFERENCE".
// - Message 51 is taken by a client only at exactly 63 bytes with every
//   field in range (kinds 0-18, teams 0-1, slots 0-10, downs -1 to 4,
//   result types -2, 0, 1, 2, 3, 6, flag bits 1-4 only, the offense word
//   0-1, x spots within the sidelines and y spots within the end lines);
//   otherwise it is dropped whole with a diagnostic. The host drops it.
// - A client never accepts or declines by itself.
// - The flow's clock events at the end of a penalty (kinds 28 and 29)
//   are posted by FLOW_startgameclock and FLOW_stopgameclock(2).
// - PEN_rule works on a copy of the line of scrimmage: it changes the
//   line to gain only as the kick-return placement asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/seams/officials_seam.h"
#include "sim/flow.h"

struct FieldPlayer;

inline constexpr int PEN_KINDS = 19;
inline constexpr int PEN_MAXLEVEL = 8;

// Flag bits of a kind.
inline constexpr std::uint8_t PK_DEADBALL = 0x1;   // enforced without a choice
inline constexpr std::uint8_t PK_VOID = 0x2;       // the play's result and statistics are void
inline constexpr std::uint8_t PK_KICKRETURN = 0x4; // foul on a kick return

struct PenaltyKind {
  std::uint8_t yards;        // 0: a spot foul, its distance measured
  std::uint8_t enforcement;  // 0-7
  std::uint8_t flags;        // PK_ bits
  std::uint8_t chance;       // percent
  const char* name;
  std::uint16_t cue;         // announcer cue
  std::uint8_t official;     // 0-3, who signals it
  std::uint8_t defaultlevel;
  std::uint8_t signal;       // the signalling official's animation entry
};
extern const PenaltyKind PEN_kinds[PEN_KINDS];

struct PenaltyRecord {
  std::uint16_t kind = 0;
  std::uint8_t team = 0;     // of the offending player
  std::uint8_t slot = 0;
  std::int32_t spot = 0;     // foul spot (16.16 along the field)
  std::int32_t spot2 = 0;    // the ball's or the line's position at the throw
  std::uint16_t offense = 0; // team on offense at the throw
  bool operator==(const PenaltyRecord&) const = default;
};

// Module state beside the record.
struct PenaltyState {
  PenaltyRecord record;
  std::uint16_t pending = 0;
  std::uint16_t flagshown = 0;
  std::int16_t yards = 0;          // assessed yards
  std::uint16_t contacttimer = 0;  // interference check, ticks
  std::uint8_t clockwasrunning = 0;  // the game clock ran when the ruling was worked out
};
extern PenaltyState penalty;
// The enforced ruling (what accepting produces), beside the flow's declined
// `ruling` (sim/flow.h). The penalty code reads the flow's RF_CHANGENOW bit
// as "reversed": possession changes, the spot is measured the other way.
extern PlayRuling enforcedruling;

void PEN_reset();
// Everything, levels too, back to the module's start (tests, match start).
void PEN_resetall();
int PEN_getlevel(int kind);
void PEN_setlevel(int kind, int level);
int PEN_defaultlevel(int kind);
// The name shown on screen.
const char* PEN_name(int kind);

int PEN_throwflag(int kind, FieldPlayer* player, std::int32_t spot, std::int32_t spot2);
int PEN_pending();
int PEN_flagshown();
const PenaltyRecord& PEN_current();
// A change of possession while a penalty is pending but not yet shown
// turns it around: its team bit flips and its two spots are negated.
void PEN_turnaround();
int PEN_announce();
void PEN_accept();
void PEN_decline();

// Works the enforced ruling out of the declined one (`ruling`) into
// `enforcedruling`; 1 when the other side has a choice.
int PEN_rule(const PenaltyRecord& record);
// The enforcement and yardage steps on `out`, from the line of scrimmage
// `los`.
void PEN_enforce(const PenaltyRecord& record, PlayRuling& out, std::int32_t los);

// Flag checks.
void PEN_checkoffside();
void PEN_checkdelay();
void PEN_falsestart(FieldPlayer* player);
void PEN_checkinterference(FieldPlayer* player);
void PEN_checkencroachment(FieldPlayer* player);
void PEN_checkgrounding(FieldPlayer* passer);
// A new pass: the interference timer starts again.
void PEN_resetinterference();

// Message 51.
inline constexpr std::uint8_t NETM_PENALTY = 51;
inline constexpr std::size_t PEN_MSGSIZE = 63;
std::vector<std::uint8_t> PEN_netmessage();
// The client's handler: 1 taken, 0 dropped.
int PEN_netreceive(std::span<const std::uint8_t> message);
