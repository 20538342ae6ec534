/*
 * Keeps one edited custom team in step with the typed texts, the save store and the list of custom
 * teams. CTEDIT_enter brings the team and list up to date each time the editor opens. CTEDIT_store
 * moves the texts into the record, and CTEDIT_leave does so too before it decides whether unsaved
 * changes need a question. CTEDIT_finish ends the edit and must come after CTEDIT_leave has
 * agreed. The state they share is the edited team and its flags, reached through CTEAM_edited.
 */
#include "leaguescreens/ctedit.h"

#include <vector>

#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "league/rosttable.h"

// In CteditRow order, because the menu picks its labels by those values.
const std::array<const char*, CTEDIT_ROWS> CTEDIT_labels = {
    "SAVE/LOAD/DELETE TEAM", "NEW TEAM", "ROSTER MANAGEMENT", "NAME", "CITY", "ABBR", "CHOOSE UNIFORM", "STADIUM SELECT",
};
const std::array<const char*, 2> CTEDIT_rosteroptions = {"CUSTOMIZE ROSTER", "REORDER ROSTER"};
// Each help text in this file gives the same instructions three times, split by '@': for keys, for
// the mouse, and with ~0 and ~1 in place of ENTER and ESC. A changed command has to be changed in
// all three.
const char* const CTEDIT_help =
    "~G ~I = MOVE CURSOR.|ENTER (ON NAME, CITY, OR ABBR) = EDIT INFORMATION.|ENTER = SELECT.|ESC = ~9."
    "@MOVE THE POINTER OVER AN ITEM.|CLICK (ON NAME, CITY, OR ABBR) = EDIT INFORMATION.|CLICK = SELECT."
    "@~G ~I = MOVE CURSOR.|~0 (ON NAME, CITY, OR ABBR) = EDIT INFORMATION.|~0 = SELECT.|~1 = ~9.";
const char* const CTEDIT_choosehelp =
    "~G ~I = SCROLL TEAMS.|SPACEBAR, ENTER = SELECT TEAM, GO TO EDIT UNIFORM.|ESC = ~9."
    "@CLICK A TEAM = SELECT TEAM, GO TO EDIT UNIFORM.|RIGHT BUTTON = ~9."
    "@~G ~I = SCROLL TEAMS.|~0 = SELECT TEAM, GO TO EDIT UNIFORM.|~1 = ~9.";
const char* const CTEDIT_choosefranchisehelp =
    "~G ~I = SCROLL TEAMS.|ENTER = SELECT TEAM.|AFTER TEAM SELECTED:|   ESC = ~9."
    "@CLICK A TEAM = SELECT TEAM.|AFTER TEAM SELECTED:|   RIGHT BUTTON = ~9."
    "@~G ~I = SCROLL TEAMS.|~0 = SELECT TEAM.|AFTER TEAM SELECTED:|   ~1 = ~9.";
const char* const CTEDIT_lose1 = "WARNING.  THE CUSTOM TEAM WAS MODIFIED.";
const char* const CTEDIT_lose2 = "LOSE THE UNSAVED CHANGES?";

namespace {

constexpr int kCteditYes = 0;

// STORE_NONE becomes -1, so callers can test for a missing store with slot < 0.
int cteditstore() { return storeslots[STORE_CUSTOMTEAM] == STORE_NONE ? -1 : storeslots[STORE_CUSTOMTEAM]; }

int cteditsettings() { return storeslots[STORE_SETTINGS] == STORE_NONE ? -1 : storeslots[STORE_SETTINGS]; }

}  // namespace

bool CTEDIT_rowshown(int row, bool edited) { return row == CTEDIT_SAVELOAD || row == CTEDIT_NEWTEAM || edited; }

void CTEDIT_store(CustomTeam& team, const CteditTexts& texts, int stadiumchoice) {
  // The choice goes to the look record; team.info.stadium, which CTEDIT_enter sets, is left alone
  // here.
  team.look.stadium = static_cast<std::uint32_t>(stadiumchoice);
  // The full name takes the city text uncut, while the city field below takes its first 12
  // characters.
  REC_settext(team.team.info.fullname, texts.city);
  REC_settext(team.team.info.abbreviation, texts.abbreviation.substr(0, CTEDIT_ABBRMAX));
  REC_settext(team.team.info.shortname, texts.name.substr(0, CTEDIT_NAMEMAX));
  REC_settext(team.team.info.city, texts.city.substr(0, CTEDIT_CITYMAX));
}

CteditTexts CTEDIT_texts(const CustomTeam* team) {
  CteditTexts t;
  if (!team) return t;
  t.name = REC_text(team->team.info.shortname);
  t.abbreviation = REC_text(team->team.info.abbreviation);
  t.city = REC_text(team->team.info.city);
  return t;
}

void CTEDIT_stadiumlines(CteditTexts& texts, const char* name, const char* capacity, bool turf) {
  // A null pointer becomes an empty line, since a std::string must not be assigned from null.
  texts.stadium = name ? name : "";
  texts.capacity = capacity ? capacity : "";
  texts.surface = turf ? "TURF" : "GRASS";
}

bool CTEDIT_writestore(const CustomTeam& team) {
  const int slot = cteditstore();
  // The chunk must already exist at exactly this size, so a team is written over an old one and no
  // chunk is created here.
  if (slot < 0 || BRAM_chunksize("CTEM", slot) != CUSTOMTEAM_BYTES) return false;
  std::vector<std::uint8_t> bytes(CUSTOMTEAM_BYTES);
  CTEAM_writeimage(team, CustomImage(bytes.data(), CUSTOMTEAM_BYTES));
  return BRAM_writechunk("CTEM", bytes.data(), slot) == BRAM_FOUND;
}

bool CTEDIT_readstore(CustomTeam& team) {
  const int slot = cteditstore();
  // The size is checked before the read because BRAM_readchunk is given a buffer but no length.
  if (slot < 0 || BRAM_chunksize("CTEM", slot) != CUSTOMTEAM_BYTES) return false;
  std::vector<std::uint8_t> bytes(CUSTOMTEAM_BYTES);
  if (BRAM_readchunk("CTEM", bytes.data(), slot) != BRAM_FOUND) return false;
  return CTEAM_readimage(ConstCustomImage(bytes.data(), CUSTOMTEAM_BYTES), team);
}

void CTEDIT_enter(int stadiumchoice) {
  ROSTER_attachchunks(0, cteditsettings());
  CustomTeam* edited = CTEAM_edited();
  // The save screen may have put another team in the store, so it is read back once. The flag is
  // cleared even when the read fails, and the edited team then stays as it was.
  if (edited && (edited->flags & CTEAM_REREAD)) {
    CTEDIT_readstore(*edited);
    edited->flags &= static_cast<std::uint8_t>(~CTEAM_REREAD);
  }
  CTEAM_poolclear();
  CTEAM_loadall();
  // Taken before a team may be made below, so that the comparison with the list is for a team that
  // was already being edited.
  const bool had = edited != nullptr;
  if (!edited && CTEAM_count() > 0) {
    edited = CTEAM_newedited();
    CTEDIT_readstore(*edited);
    edited->flags &= static_cast<std::uint8_t>(~(CTEAM_MODIFIED | CTEAM_REREAD));
  }
  // Opening a sub-screen marks the team modified even if nothing changes there; a match in the
  // list takes that mark off again.
  if (had && CTEAM_count() > 0 &&
      CTEAM_find(&edited->look, &edited->team.info, &edited->players, &edited->team.roster))
    edited->flags &= static_cast<std::uint8_t>(~CTEAM_MODIFIED);
  if (edited && (edited->flags & CTEAM_STADIUMDUE)) {
    edited->team.info.stadium = static_cast<std::uint8_t>(stadiumchoice);
    edited->flags &= static_cast<std::uint8_t>(~CTEAM_STADIUMDUE);
  }
}

bool CTEDIT_leave(const CteditTexts& texts, int stadiumchoice, CteditAsk ask) {
  CustomTeam* edited = CTEAM_edited();
  if (!edited) return true;
  // Stored before the question is asked, so the record holds the typed texts whatever the answer
  // is.
  CTEDIT_store(*edited, texts, stadiumchoice);
  if (!(edited->flags & CTEAM_MODIFIED)) return true;
  // Without an answer routine a modified team refuses to leave.
  return ask && ask(CTEDIT_lose1, CTEDIT_lose2) == kCteditYes;
}

void CTEDIT_finish() {
  CTEAM_renumber();
  CTEAM_freeedited();
  ROSTER_attachchunks(1, cteditsettings());
  CTEAM_poolclear();
  CTEAM_loadall();
}

bool CTEDIT_newteam(CteditAsk ask) {
  const CustomTeam* edited = CTEAM_edited();
  if (edited && (edited->flags & CTEAM_MODIFIED) && !(ask && ask(CTEDIT_lose1, CTEDIT_lose2) == kCteditYes)) return false;
  return CTEAM_newedited() != nullptr;
}

void CTEDIT_choose(CustomTeam& team, int row) {
  if (row <= 0) {
    team.look.baseteam = CTEAM_DEFAULTBASE;
    return;
  }
  if (row >= CTEDIT_CHOOSEROWS) return;
  // Row 1 gives base team 0 and row 108 gives 107; rows from 109 up were turned away above.
  team.look.baseteam = static_cast<std::uint16_t>(row - 1);
  team.flags |= CTEAM_BASEUNIFORM;
}
