/*
 * Records panel, question and notice calls as text in one shared LobbySeam, which tests read and
 * change through the returned reference. A question does not wait: it returns the preset answer, 1
 * until a test changes it.
 */
#include "core/seams/lobby_seam.h"

namespace {
LobbySeam seam;
int answer = 1;
void note(const char* name, const char* text = nullptr) {
  seam.calls.push_back(text ? std::string(name) + " " + text : std::string(name));
}
}  // namespace

LobbySeam& LOBBYSEAM_state() { return seam; }
void LOBBYSEAM_reset() {
  seam = LobbySeam{};
  answer = 1;
}

void LOBBYSEAM_showpanel(const char* text) { note("showpanel", text); }
void LOBBYSEAM_removepanel() { note("removepanel"); }
// Action 0 is noted as brokenpanel-root, any other value as brokenpanel-end.
void LOBBYSEAM_brokenpanel(const char* text, int action) {
  note(action ? "brokenpanel-end" : "brokenpanel-root", text);
}
void LOBBYSEAM_brokenview(const char* text) { note("brokenview", text); }
int LOBBYSEAM_ask(const char* line1, const char*, const char*, const char*, const char*) {
  note("ask", line1);
  return answer;
}
void LOBBYSEAM_tell(const char* line1, const char*, const char*) { note("tell", line1); }
void LOBBYSEAM_setanswer(int a) { answer = a; }
