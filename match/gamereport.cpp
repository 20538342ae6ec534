/*
 * Formats the settings of a match and both teams' rosters as one tab-separated text and saves it
 * to disk. GAME_writeremote asks GAME_remotereport for the complete string before it opens the
 * file; the header, team and player routines only append to that string. They read the match's
 * globals directly, so the report must be made while those still hold the match.
 */
#include "match/gamereport.h"

#include <cstdarg>
#include <cstdio>

#include "core/debug.h"
#include "core/files/io.h"
#include "core/input/ctrlconfig.h"
#include "core/gamemain.h"
#include "net/lobbywire.h"
#include "league/matchteam.h"
#include "league/ratings.h"
#include "render/2d/presenthelp.h"
#include "net/netgame.h"
#include "platform/files.h"
#include "sim/overlay.h"
#include "sim/vocab.h"

namespace {

// The order must follow rating columns 2 to 18, since GAME_reportplayer prints the values by
// column number under these headings.
constexpr const char* kRatingNames[] = {"STR", "AGI", "SPD", "ACC", "AWR", "CTH", "CAR", "THP", "THA",
                                        "KPW", "KAC", "BTK", "TAK", "IMP", "PBK", "RBK", "INJ"};
constexpr int kFirstRating = 2;  // rating columns 2-18 follow weight and height
constexpr int kAborted = 7;

void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the untruncated length, so it is clamped: a 300-character result appends the
  // 255 that fit. A negative return appends nothing.
  if (n > 0) out.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}

}  // namespace

void GAME_reportheader(std::string& out) {
  const NetPlayer* local = NETG_localplayer();
  char version[9] = {};
  std::uint32_t date = 0;
  // Without a local net player the version stays empty and the roster date prints as 0/0/0.
  if (local) {
    LOBBY_peerversion(local, version);
    date = LOBBY_peerrosterdate(local);
  }
  add(out, "Executable Version: %s\n", version);
  // The high half of the word is printed last: 0x00030201 gives 2/1/3.
  add(out, "Roster Used: %u/%u/%u\n", (date >> 8) & 0xFF, date & 0xFF, date >> 16);
  static const char* const kSkills[] = {"Easy\n", "Pro\n", "All Tolvar\n"};
  out += "Skill Level: ";
  if (skilllevel < 3) out += kSkills[skilllevel];
  static const char* const kStyles[] = {"Traditional\n", "Arcade\n", "One Button\n"};
  out += "Game Style: ";
  if (gamestyle < 3) out += kStyles[gamestyle];
  const int minutes = quarterlength / 60;
  if (minutes == 1)
    out += "Quarter Length: 1 minute\n";
  else
    add(out, "Quarter Length: %d minutes\n", minutes);
  if (onebuttonused) out += "A One-Button configured controller was used.\n";
  if (CTRL_keepconfigs()) out += "Coach Mode active.\n";
  if (period == kAborted) out += "This game was aborted.\n\n";
}

void GAME_reportplayer(std::string& out, const PlayerRecord& record) {
  const std::string name(REC_text(record.name));
  add(out, "%-12s\t", name.c_str());
  const int code = record.position & 0x3F;
  add(out, "%-4s\t", code < POS_COUNT ? REC_positionname(code) : "-");
  add(out, "%-6d\t", RATE_player(&record, 0, 0));
  add(out, "%-6s\t", GFX_heighttext(RATE_player(&record, 0, 1)).c_str());
  // Scales a rating so that 253 prints as 100, rounding down: 200 gives 20000 / 253 = 79.
  for (int column = kFirstRating; column < kFirstRating + 17; column++)
    add(out, "%u\t", static_cast<unsigned>(RATE_player(&record, 0, column)) * 100u / 253u);
  out += "\n";
}

void GAME_reportteam(std::string& out, int team) {
  if (team != 0 && team != 1) return;
  add(out, "%-12s\t%-4s\t%6s\t%6s\t", "Name", "Pos", "Weight", "Height");
  for (const char* r : kRatingNames) add(out, "%s\t", r);
  out += "\n\n";
  const MatchTeam& t = matchteams[team];
  // ids and records share the slot index; an empty slot gets no row.
  for (std::size_t slot = 0; slot < t.ids.size(); slot++)
    if (t.ids[slot] != PID_EMPTY) GAME_reportplayer(out, t.records[slot]);
  out += "\n";
}

std::string GAME_remotereport() {
  std::string out;
  GAME_reportheader(out);
  out += "\n";
  static const char* const kSides[] = {"HOME", "AWAY"};
  for (int team = 0; team < 2; team++) {
    const std::string name(REC_text(matchteams[team].info.fullname));
    add(out, "%s: %s (%d)\n\n", kSides[team], name.c_str(), matchteams[team].score);
    GAME_reportteam(out, team);
  }
  return out;
}

int GAME_writeremote() {
  const std::string text = GAME_remotereport();
  const std::string name = std::string(IO_datafolder()) + GAME_REPORTFILE;
  int written = 0;
  const plat::FileHandle f = plat::file_open(name, plat::kWrite, plat::Disposition::CreateAlways);
  if (f == plat::kNoFile) {
    errorf("GAME_writeremote - CANNOT CREATE '%s', NO REPORT\n", GAME_REPORTFILE);
  } else {
    std::size_t moved = 0;
    const bool ok = plat::file_write(f, text.data(), text.size(), &moved) && moved == text.size();
    // file_close stands first so that the handle is closed even after a failed or short write.
    if (plat::file_close(f) && ok)
      written = 1;
    else
      errorf("GAME_writeremote - WRITING '%s' FAILED\n", GAME_REPORTFILE);
  }
  // Cleared only now because GAME_reportheader reads the flag while the text is built.
  onebuttonused = 0;
  return written;
}
