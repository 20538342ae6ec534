/*
 * Notes default-spots requests as text in one state object, which tests take or clear.
 */
#include "core/seams/matchintro_seam.h"

#include "core/proc.h"


namespace {

struct IntroSeam {
  std::vector<std::string> calls;
};
IntroSeam& S() {
  static IntroSeam s;
  return s;
}

// Arguments follow the name after spaces, so team 1 gives "ROSTER_defaultspots 1".
void note(const std::string& name, std::initializer_list<int> args = {}) {
  std::string c = name;
  for (int a : args) c += " " + std::to_string(a);
  S().calls.push_back(c);
}

}  // namespace

void ROSTER_defaultspots(int team) { note("ROSTER_defaultspots", {team}); }

std::vector<std::string> INTROSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(S().calls);
  return out;
}
void INTROSEAM_reset() {
  S() = IntroSeam{};
}
