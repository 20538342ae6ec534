#include "core/seams/playbook_seam.h"

namespace {
std::vector<std::array<std::uint8_t, 22>> formations[2];
// A formation entry of the book: 28 bytes of head, then the slots' spots.
std::array<std::uint8_t, 120> entry{};
std::vector<PbookLoad> loads;
int personnel = 0;
PcallCalls pcall{};
std::uint8_t scripts[2][2][PCALL_CUSTOMPLAYS][PCALL_SCRIPTBYTES];
std::uint8_t arts[2][2][PCALL_CUSTOMPLAYS][PCALL_ARTBYTES];
bool inbuffers(int team, int offensive, int play) {
  return team >= 0 && team < 2 && (offensive == 0 || offensive == 1) && play >= 0 && play < PCALL_CUSTOMPLAYS;
}

bool valid(int side, int formation) {
  return (side == 0 || side == 1) && formation >= 0 &&
         formation < static_cast<int>(formations[side].size());
}
}  // namespace

int PBOOK_isloaded() { return !formations[0].empty() || !formations[1].empty() ? 1 : 0; }
void PBOOK_loadside0(std::uint32_t n, std::uint32_t a, int team) { loads.push_back({0, n, a, team}); }
void PBOOK_loadside1(std::uint32_t n, std::uint32_t a, int team) { loads.push_back({1, n, a, team}); }
int PBOOK_formationcount(int side) { return side == 0 || side == 1 ? static_cast<int>(formations[side].size()) : 0; }
const std::uint8_t* PBOOK_formationlabel(int side, int f) {
  return valid(side, f) ? formations[side][static_cast<std::size_t>(f)].data() : nullptr;
}
const std::uint8_t* PBOOK_formationart(int side, int f) { return PBOOK_formationlabel(side, f); }
const std::uint8_t* PBOOK_teamformation(int, int) { return PBOOK_isloaded() ? entry.data() : nullptr; }
int PBOOK_fixedplay(int side, int n) {
  if (n == 1) return 0;
  return side == 0 ? 7 : 5;
}
void PBOOK_applypersonnel(int, int) { personnel++; }
int PBOOK_iscustom(int) { return 0; }

// The stand-in packer writes the play word into the script (bytes 2-3)
// and the ball carrier into the art record, and counts.
void PCALL_packplay(const std::uint8_t* record, std::uint8_t* script, int) {
  pcall.packplay++;
  if (!record || !script) return;
  script[2] = record[0];
  script[3] = record[1];
}
void PCALL_packplayinfo(const std::uint8_t* record, std::uint8_t* art) {
  pcall.packplayinfo++;
  if (record && art) art[11] = record[3];
}
void PCALL_matchformation(const std::uint8_t*, std::uint8_t*) { pcall.matchformation++; }
void PCALL_packslots(const std::uint8_t*, std::uint8_t*) { pcall.packslots++; }
std::uint8_t* PCALL_customscript(int team, int offensive, int play) {
  return inbuffers(team, offensive, play) ? scripts[team][offensive][play] : nullptr;
}
std::uint8_t* PCALL_customart(int team, int offensive, int play) {
  return inbuffers(team, offensive, play) ? arts[team][offensive][play] : nullptr;
}

void PBOOKSEAM_set(int side, const std::vector<std::array<std::uint8_t, 22>>& f) {
  if (side == 0 || side == 1) formations[side] = f;
}
void PBOOKSEAM_reset() {
  formations[0].clear();
  formations[1].clear();
  loads.clear();
  personnel = 0;
  pcall = PcallCalls{};
}
std::array<std::uint8_t, 120>& PBOOKSEAM_entry() { return entry; }
const std::vector<PbookLoad>& PBOOKSEAM_loads() { return loads; }
int PBOOKSEAM_personnel() { return personnel; }
PcallCalls PCALLSEAM_calls() { return pcall; }
