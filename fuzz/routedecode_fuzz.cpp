// A called play's script decoded into an on-field diagram: the unpacking
// stays inside the play's bytes, the argument-count table and the ten
// command records of a slot, and no slot gets more than six segments.
//
// Input: byte 0 flags (bit 0 offense, 1 flipped, 2 defense set mirrored,
// 3 other end, 4 reversed view, 5 kick-off), byte 1 the formation class,
// byte 2 the selected slot, 22 bytes of personnel pairs, 11 position codes,
// 11 spot bytes (x and y in yards round the ball), then the play.
#include <cstddef>
#include <cstdint>
#include <span>

#include "match/playdiagram.h"
#include "sim/ai.h"

namespace {
int made = 0;
void* create(const DiagramSegment&, void*) { return &made; }
void destroy(void*, void*) { made++; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t head = 3 + 22 + 11 + 11;
  if (size < head) return 0;
  DiagramInput in;
  const std::uint8_t flags = data[0];
  in.offense = flags & 1;
  in.flipped = flags & 2;
  in.defenseflip = flags & 4;
  in.otherend = flags & 8;
  in.reversed = flags & 16;
  in.down = (flags & 32) ? -1 : 1;
  in.formationclass = data[1];
  for (int i = 0; i < 22; i++) in.personnel[static_cast<std::size_t>(i)] = data[3 + i];
  for (int s = 0; s < DIAG_SLOTS; s++) {
    in.positions[static_cast<std::size_t>(s)] = data[25 + s];
    const std::uint8_t b = data[36 + s];
    const std::int32_t x = ((b & 15) - 8) * 16, y = ((b >> 4) - 8) * 16;
    in.spots[static_cast<std::size_t>(s)] = (static_cast<std::uint32_t>(x) & 0xFFF) | (static_cast<std::uint32_t>(y) & 0xFFF) << 12;
  }
  in.play = std::span<const std::uint8_t>(data + head, size - head);
  PlayCommands commands;
  PBOOK_unpackscript(in.play, std::span<const std::uint8_t, DIAG_COMMANDIDS>(AI_argcounts, DIAG_COMMANDIDS), commands);
  for (const SlotCommands& s : commands)
    if (s.count > DIAG_COMMANDS) __builtin_trap();
  DiagramRecord record{};
  const DiagramFactory factory{create, destroy, nullptr};
  PBOOK_drawdiagram(in, static_cast<std::int8_t>(data[2]) % 12, record, factory);
  for (const DiagramSlot& s : record)
    if (s.count > DIAG_SEGMENTS) __builtin_trap();
  PBOOK_cleardiagram(record, factory);
  return 0;
}
