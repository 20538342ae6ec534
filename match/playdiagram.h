// On-field play diagrams: before the snap a team's called play is drawn on
// the field, one coloured route, block or coverage mark per player,
// decoded from the play script's own commands so that what is drawn is
// what the players will do. A diagram record per match team holds, per
// slot, up to six line objects (class-9 quads flat on the field).
//
// Unpacking a slot's script stops, safely, at:
// - a command id of 70 or more: its argument count is unknown, so the rest
//   of the script cannot be read; that slot keeps the commands before it
//   and the later slots get none;
// - an eleventh command: the slot keeps its first ten, the rest of its
//   commands are skipped (their argument counts are known) and the next
//   slot is read as usual;
// - the end of the play's bytes.
// The 70-entry argument-count table and the ten command records of a slot
// are never read or written past their ends.
//
// Choices of this module:
// - Command 43 draws to its lane point, command 44 draws 96 units along the
//   line from the ball spot through the player.
// - Second bars (commands 25, 46, 47) are 3 units wide across their own
//   direction; the bars of command 46 start from the point before its
//   segment.
// - A command 56 moves the point only when its third argument has bit 1.
// - The line objects' corners are field units (16 a yard); the quads get
//   them as 16.16 world values, x across and y along the field (world z),
//   in ordering bucket 6.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct DisplayLayer;

inline constexpr int DIAG_SLOTS = 11;
inline constexpr int DIAG_SEGMENTS = 6;
inline constexpr int DIAG_COMMANDS = 10;
inline constexpr int DIAG_COMMANDIDS = 70;
inline constexpr std::size_t DIAG_SCRIPTSTART = 9;

struct DiagramColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const DiagramColour&) const = default;
};
inline constexpr DiagramColour DIAG_RED{225, 0, 0};
inline constexpr DiagramColour DIAG_DARKRED{185, 25, 25};
inline constexpr DiagramColour DIAG_NAVY{30, 30, 125};
inline constexpr DiagramColour DIAG_BLUE{0, 0, 255};
inline constexpr DiagramColour DIAG_SELECTED{155, 155, 155};

// One drawn segment: corners start - p, start + p, end - p, end + p (field
// units, x across, y along), p the half-width vector.
struct DiagramSegment {
  std::array<std::array<std::int32_t, 2>, 4> corners{};
  DiagramColour colour;
};

// Makes and removes the line objects; `user` is handed back.
struct DiagramFactory {
  void* (*create)(const DiagramSegment& segment, void* user) = nullptr;
  void (*destroy)(void* line, void* user) = nullptr;
  void* user = nullptr;
};

struct DiagramSlot {
  std::array<void*, DIAG_SEGMENTS> lines{};
  std::uint8_t count = 0;
};
using DiagramRecord = std::array<DiagramSlot, DIAG_SLOTS>;

// A decoded command: id byte (bit 7 on a slot's last), up to three
// argument bytes, 0 past its arguments.
using RouteCommand = std::array<std::uint8_t, 4>;
struct SlotCommands {
  std::array<RouteCommand, DIAG_COMMANDS> commands{};
  std::uint8_t count = 0;
};
using PlayCommands = std::array<SlotCommands, DIAG_SLOTS>;

// Everything a diagram is drawn from.
struct DiagramInput {
  std::span<const std::uint8_t> play;          // the team's called play (script bytes)
  std::array<std::uint32_t, DIAG_SLOTS> spots{};  // spot words: bits 0-11 x, 12-23 y, signed
  std::uint8_t formationclass = 0;
  std::array<std::uint8_t, 2 * DIAG_SLOTS> personnel{};  // {depth-chart position, order} per slot
  std::array<std::uint8_t, DIAG_SLOTS> positions{};      // position code of each slot's player
  std::int32_t spotx = 0, spoty = 0;                     // the line of scrimmage spot
  bool offense = false;      // the team is on offense
  bool flipped = false;      // the offense's play is called flipped
  bool defenseflip = false;  // the defense is set mirrored
  bool otherend = false;     // bit 0 of the match's direction flags
  std::int16_t down = 1;
  bool reversed = false;  // the field view is reversed
};
// Fills the input of a team's diagram; false: nothing to draw.
using DiagramSource = bool (*)(int team, DiagramInput& input);

// Unpacks the scripts of the 11 slots from byte 9 of a play (the stops
// above); `argcounts` is the argument-count table of the commands.
void PBOOK_unpackscript(std::span<const std::uint8_t> play, std::span<const std::uint8_t, DIAG_COMMANDIDS> argcounts,
                        PlayCommands& out);
// The line-up's mirroring of one command for a flipped offense, and for a
// defense set mirrored.
void PBOOK_mirrorcommand(RouteCommand& command);
void PBOOK_mirrorcommand2(RouteCommand& command);
// The colour of a slot by its player's position code and its commands.
DiagramColour PBOOK_assigncaption(std::uint8_t position, const SlotCommands& commands);
// Route step of commands 10 and 16: the end point (clamped to the field),
// and the heading.
std::int32_t PBOOK_routestep(const RouteCommand& command, std::int32_t x, std::int32_t y, bool otherend,
                             std::int16_t down, std::int32_t* endx, std::int32_t* endy);

// Where one slot's route stands while it is decoded.
struct RouteCursor {
  std::int32_t x = 0, y = 0, heading = 0;
  DiagramColour colour;
  bool mirror = false;
};
// Decodes one command into the slot's segments (none past six) and moves
// the cursor.
void PBOOK_decoderoute(DiagramSlot& slot, const RouteCommand& command, RouteCursor& cursor, const DiagramInput& input,
                       const DiagramFactory& factory);
// Builds a whole diagram into `record` (which must be empty); `selected`
// is the slot drawn highlighted (-1 none).
void PBOOK_drawdiagram(const DiagramInput& input, int selected, DiagramRecord& record, const DiagramFactory& factory);
// Destroys every line object of the record and sets the counts to 0.
void PBOOK_cleardiagram(DiagramRecord& record, const DiagramFactory& factory);

// The match's two diagrams.
void PBOOK_diagraminit();
void PBOOK_diagramexit();
// Builds and shows the diagram of the team on offense (1) or on defense
// (0), unless shown already.
void PBOOK_showdiagram(int offense, int selected);
void PBOOK_hidediagram(int offense);
int PBOOK_diagramshown(int offense);
void PBOOK_builddiagram(int team, int selected);
// The team's record (null outside 0-1 or before PBOOK_diagraminit).
const DiagramRecord* PBOOK_diagram(int team);

// Where diagrams come from and go: the layer the quads are made in (the
// match's field layer), the factory (null: the quads) and the source of the
// input (null: the match's own state).
void PBOOK_setdiagramlayer(DisplayLayer* layer);
void PBOOK_setdiagramfactory(const DiagramFactory* factory);
void PBOOK_setdiagramsource(DiagramSource source);
