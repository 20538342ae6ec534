#include "core/seams/matchintro_seam.h"

#include "core/proc.h"

std::uint16_t holdingpack = 0;
int viewuserword = 0;

namespace {

struct IntroSeam {
  std::vector<std::string> calls;
  int nextid = 1;
  int statcard = 0;
};
IntroSeam& S() {
  static IntroSeam s;
  return s;
}

void note(const std::string& name, std::initializer_list<int> args = {}) {
  std::string c = name;
  for (int a : args) c += " " + std::to_string(a);
  S().calls.push_back(c);
}

}  // namespace


int FTXT_addtext(int item, const void*, int priority) {
  const int id = S().nextid++;
  note("FTXT_addtext", {item, priority});
  return id;
}
void FTXT_showclockbanner() { note("FTXT_showclockbanner"); }
int FTXT_statcardshowing() { return S().statcard; }
void FTXT_clearstatcardtimer() { note("FTXT_clearstatcardtimer"); }
void FTXT_showboard(int item, int x, int y) { note("FTXT_showboard", {item, x, y}); }
void FTXT_hideboard(int item) { note("FTXT_hideboard", {item}); }
void FTXT_dropboard(int item) { note("FTXT_dropboard", {item}); }

void ROSTER_defaultspots(int team) { note("ROSTER_defaultspots", {team}); }

std::vector<std::string> INTROSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(S().calls);
  return out;
}
void INTROSEAM_setstatcard(int showing) { S().statcard = showing; }
void INTROSEAM_reset() {
  S() = IntroSeam{};
  holdingpack = 0;
  viewuserword = 0;
}
