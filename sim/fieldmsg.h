// A message of the field message queue (match/fieldtext.h), as the flow of
// the simulation writes it: the routine it names, its three arguments, the
// ticks it is held or the done code it leaves, and the record line's text.
// The records are the simulation's words; the field text runs them.
#pragma once

#include <cstdint>
#include <string>

// Ticks an event banner stays up when the field raises one.
inline constexpr int FTXT_BANNERTICKS = 180;
// The scoring summary's longest showing (match/scoresummary.h); the ruling
// holds the summary behind a score's sentence for half of it.
inline constexpr int SUMMARY_TIMERLIMIT = 480;

// The routines a field message can name.
enum class FieldRoutine : std::uint8_t {
  PenaltyLine,       // kind, offending player ref, result code
  TimeoutLine,       // team, timeouts left
  SubstitutionLine,  // team, slot in, slot out
  InjuryLine,        // team, game-state index, player-record index
  RecordLine,        // team | record << 16, new value, old value; text the old holder
  ScoringSummary,
  GameLeaders,
  GameOver,
  RecapCard,         // team, slot
  DropRecapPicture,  // team, slot
  TwoMinuteWarning,
  PenaltyDecision,   // kind, enforced flags and spot, declined flags and spot
  EndOfPeriod,       // the period that ended
  ReplayResult,
  WaitForFlow,
  Pause,
  InjurySceneWait,   // ticks still to wait
  KeyPlayerCamera,   // player ref, scene kind
  PlayerState,       // player ref
  // The flow's own texts (sim/flow.cpp):
  PlayResult,        // the play's sentence (the play event's)
  Halftime,          // asks the game frame for the halftime menu
  OvertimeToss,      // the overtime coin toss
  ScoreReplay,       // team, highlight, on-field slot: the scoring play replayed
  Count
};

struct FieldTextMessage {
  FieldRoutine routine = FieldRoutine::Pause;
  std::int32_t a = 0, b = 0, c = 0;
  // Handed to the flow between plays once the routine has run: a wait in
  // ticks (the penalty line carries 175), or a done code left by a routine
  // that shows nothing.
  std::uint16_t done = 0;
  std::string text;
};
