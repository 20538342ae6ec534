#include "core/seams/fieldtext_seam.h"

namespace {
std::vector<std::string> calls;
FieldTextSeamAnswers answers;

void note(const char* name, std::initializer_list<int> args, std::string_view text = {}) {
  std::string s = name;
  for (int a : args) s += " " + std::to_string(a);
  if (!text.empty()) s += " \"" + std::string(text) + "\"";
  calls.push_back(std::move(s));
}
}  // namespace

std::vector<TickerGame> SEAS_weekgames() { return answers.games; }
bool SEAS_seasongame() { return answers.seasongame; }
int SEAS_week() { return answers.week; }
bool SEAS_allstar() { return answers.allstar; }

void SIDE_startcutaway() { note("SIDE_startcutaway", {}); }

std::vector<std::string> FTXTSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
FieldTextSeamAnswers& FTXTSEAM_answers() { return answers; }
void FTXTSEAM_reset() {
  calls.clear();
  answers = {};
}
