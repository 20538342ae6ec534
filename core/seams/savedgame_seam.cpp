/*
 * Collects queued field messages in arrival order until a caller takes them, and holds seven scene
 * values that a reset zeroes.
 */
#include "core/seams/savedgame_seam.h"

namespace {
std::vector<FieldMessage> messages;
}  // namespace

std::uint16_t stadiumscene[7] = {};

void FTXT_queuemessage(const FieldMessage& message) { messages.push_back(message); }

std::vector<FieldMessage> FTXTSEAM_take() {
  std::vector<FieldMessage> out;
  out.swap(messages);
  return out;
}

void SVGMSEAM_reset() {
  messages.clear();
  for (std::uint16_t& v : stadiumscene) v = 0;
}
