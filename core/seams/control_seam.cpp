/*
 * Imitates a loader with one load in flight. A request takes it, polls count towards the arrival,
 * and the loader stays busy even after that until a cancel or reset frees it.
 */
#include "core/seams/control_seam.h"

namespace {
ControlSeamAnswers answers;
std::vector<std::string> calls;
int loading = -1;  // the entry being loaded
int polls = 0;
void note(const std::string& s) { calls.push_back(s); }
}  // namespace

int PIC_loaderbusy() { return answers.otherloadbusy || loading >= 0 ? 1 : 0; }
int PIC_requestasync(int entry) {
  if (PIC_loaderbusy()) return 0;
  loading = entry;
  polls = 0;
  note("PIC_requestasync " + std::to_string(entry));
  return 1;
}
int PIC_arrived() {
  if (loading < 0) return 0;
  // With loadframes at 2 the first poll answers 0, the second and later ones 1.
  return ++polls >= answers.loadframes ? 1 : 0;
}
void PIC_cancel() {
  if (loading >= 0) note("PIC_cancel " + std::to_string(loading));
  loading = -1;
}
void PIC_releaseentry(int entry) { note("PIC_releaseentry " + std::to_string(entry)); }

ControlSeamAnswers& CTLSEAM_answers() { return answers; }
std::vector<std::string> CTLSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void CTLSEAM_reset() {
  answers = ControlSeamAnswers{};
  calls.clear();
  loading = -1;
  polls = 0;
}
