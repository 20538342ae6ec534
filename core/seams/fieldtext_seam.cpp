#include "core/seams/fieldtext_seam.h"

namespace {
std::vector<std::string> calls;

void note(const char* name, std::initializer_list<int> args, std::string_view text = {}) {
  std::string s = name;
  for (int a : args) s += " " + std::to_string(a);
  if (!text.empty()) s += " \"" + std::string(text) + "\"";
  calls.push_back(std::move(s));
}
}  // namespace

void SIDE_startcutaway() { note("SIDE_startcutaway", {}); }

std::vector<std::string> FTXTSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void FTXTSEAM_reset() {
  calls.clear();
}
