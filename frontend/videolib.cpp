/*
 * Answers what the video library can show and how a playing video reacts, from constant tables and
 * without calling the screen or the player. A category, and for two of them a second choice, picks
 * a table; VLIB_list turns it into titles and files, and VLIB_path joins a file to the category's
 * folder. VLIB_key and VLIB_button change the caller's VideoTransport and return the operation the
 * caller has to pass on to the player. Both write lastop, which decides whether a BACK stops the
 * video or forgets it.
 */
#include "frontend/videolib.h"

#include <array>
#include <cstdio>

#include "platform/mediaplay.h"

namespace {

constexpr std::array<const char*, VLIB_CATEGORIES> kVlibCategories = {"SCOUTING", "HISTORY", "COVERAGE TYPES",
                                                                      "FORMATION VARIANTS", "PRESENTS"};
// Coverages and formations share one folder, so a file listed under both is one file on the disc;
// VLIB_allfiles counts on this when it drops repeats.
constexpr std::array<const char*, VLIB_CATEGORIES> kVlibFolders = {"scouting\\", "history\\", "telestrator\\",
                                                                   "telestrator\\", "kwpresents\\"};

struct VlibItem {
  const char* title;
  const char* file;
};

constexpr VlibItem kVlibFronts[] = {{"FOUR-THREE", "FRONT43.AVI"},
                                    {"THREE-FOUR", "FRONT34.AVI"},
                                    {"NICKEL", "NICKEL.AVI"},
                                    {"DIME", "DIME.AVI"},
                                    {"GOAL LINE", "GOALDEF.AVI"}};
constexpr VlibItem kVlibCoverages[] = {{"MAN TO MAN", "COVMAN.AVI"},
                                       {"ONE DEEP", "COV1.AVI"},
                                       {"TWO DEEP", "COV2.AVI"},
                                       {"THREE DEEP", "COV3.AVI"},
                                       {"QUARTERS", "COV4.AVI"}};
constexpr VlibItem kVlibFormations[] = {{"I FORMATION", "FORMI.AVI"},     {"SPLIT BACKS", "FORMSPL.AVI"},
                                        {"SINGLE BACK", "FORMSB.AVI"},    {"SHOTGUN", "FORMSG.AVI"},
                                        {"STRONG SIDE I", "FORMSI.AVI"},  {"WEAK SIDE I", "FORMWI.AVI"},
                                        {"GOAL LINE", "FORMGL.AVI"}};
constexpr VlibItem kVlibVariants[] = {{"TWIN WIDEOUTS", "VARTWIN.AVI"}, {"TRIPS", "VARTRIP.AVI"},
                                      {"TWO TIGHT ENDS", "VAR2TE.AVI"}, {"FOUR WIDE", "VAR4W.AVI"},
                                      {"MOTION", "VARMOT.AVI"},         {"EMPTY BACKFIELD", "VAREMP.AVI"}};
constexpr VlibItem kVlibPlays[] = {{"DIVE", "PLAYDIVE.AVI"},   {"SWEEP", "PLAYSWP.AVI"},  {"COUNTER", "PLAYCTR.AVI"},
                                   {"DRAW", "PLAYDRAW.AVI"},   {"SCREEN", "PLAYSCR.AVI"}, {"PLAY ACTION", "PLAYPA.AVI"},
                                   {"SLANTS", "PLAYSLT.AVI"}, {"BOMB", "PLAYBOMB.AVI"}};
// The three histories of the game as a whole, after the teams' and the
// former club's.
constexpr VlibItem kVlibGeneral[] = {{"THE EARLY YEARS", "HISTEARL.AVI"},
                                     {"THE GREAT RIVALRIES", "HISTRIV.AVI"},
                                     {"THE TITLE GAME", "HISTTITL.AVI"}};
constexpr VlibItem kVlibFormer = {"THE HARBOUR MARINERS", "HISTFORM.AVI"};

// One line of a second menu. The count is written by hand beside the table it belongs to and
// bounds the loop in VLIB_list: too large reads past the table, too small hides the last titles.
struct VlibChoice {
  const char* name;
  const VlibItem* items;
  int count;
};
constexpr VlibChoice kVlibCoverageChoices[] = {{"DEFENSIVE FRONTS", kVlibFronts, 5}, {"COVERAGES", kVlibCoverages, 5}};
constexpr VlibChoice kVlibFormationChoices[] = {{"FORMATIONS", kVlibFormations, 7},
                                                {"VARIANTS", kVlibVariants, 6},
                                                {"PLAYS", kVlibPlays, 8},
                                                {"DEFENSIVE FRONTS", kVlibFronts, 5}};

// The range test also turns away the categories without a second menu: their count is 0, so no
// choice passes. That is why anything but VLIB_COVERAGE can be taken for VLIB_FORMATION below.
const VlibChoice* vlibchoiceof(int category, int choice) {
  if (choice < 0 || choice >= VLIB_secondcount(category)) return nullptr;
  return category == VLIB_COVERAGE ? &kVlibCoverageChoices[choice] : &kVlibFormationChoices[choice];
}

// Pads the number to two digits: SCOUT, 1 and .AVI give SCOUT01.AVI. A result over 31 characters
// is cut short.
std::string vlibnumbered(const char* stem, int n, const char* tail) {
  char b[32];
  std::snprintf(b, sizeof b, "%s%02d%s", stem, n, tail);
  return b;
}

// Teams count from 0 but titles from 1, so team 0 without a nickname becomes TEAM 01.
std::string vlibteamtitle(const std::function<std::string(int)>& teamname, int i) {
  std::string name = teamname ? teamname(i) : std::string();
  return name.empty() ? vlibnumbered("TEAM ", i + 1, "") : name;
}

}  // namespace

const char* VLIB_categoryname(int category) {
  return category >= 0 && category < VLIB_CATEGORIES ? kVlibCategories[static_cast<std::size_t>(category)] : "";
}

const char* VLIB_folder(int category) {
  return category >= 0 && category < VLIB_CATEGORIES ? kVlibFolders[static_cast<std::size_t>(category)] : "";
}

const char* VLIB_secondtitle(int category) {
  return category == VLIB_COVERAGE ? "COVERAGE TYPES" : category == VLIB_FORMATION ? "FORMATION VARIANTS" : "";
}

// The 2 and the 4 must match the lengths of the two choice tables, as vlibchoiceof checks its
// index against nothing else.
int VLIB_secondcount(int category) { return category == VLIB_COVERAGE ? 2 : category == VLIB_FORMATION ? 4 : 0; }

const char* VLIB_secondname(int category, int choice) {
  const VlibChoice* c = vlibchoiceof(category, choice);
  return c ? c->name : "";
}

std::vector<VideoEntry> VLIB_list(int category, int choice, const std::function<std::string(int)>& teamname) {
  std::vector<VideoEntry> out;
  switch (category) {
    case VLIB_SCOUTING:
      for (int i = 0; i < VLIB_TEAMS; i++) out.push_back({vlibteamtitle(teamname, i), vlibnumbered("SCOUT", i + 1, ".AVI")});
      break;
    case VLIB_HISTORY:
      for (int i = 0; i < VLIB_TEAMS; i++) out.push_back({vlibteamtitle(teamname, i), vlibnumbered("HIST", i + 1, ".AVI")});
      // Rows 0-29 are the teams, this is row 30 and the general histories are rows 31-33, 34 in
      // all.
      out.push_back({kVlibFormer.title, kVlibFormer.file});
      for (const VlibItem& g : kVlibGeneral) out.push_back({g.title, g.file});
      break;
    case VLIB_COVERAGE:
    case VLIB_FORMATION:
      if (const VlibChoice* c = vlibchoiceof(category, choice))
        for (int i = 0; i < c->count; i++) out.push_back({c->items[i].title, c->items[i].file});
      break;
    default: break;  // the presents have no videos
  }
  return out;
}

std::vector<std::string> VLIB_allfiles() {
  std::vector<std::string> out;
  for (int c = 0; c < VLIB_CATEGORIES; c++) {
    // A category without a second menu still needs one pass; its list does not depend on the
    // choice.
    const int choices = VLIB_secondcount(c) ? VLIB_secondcount(c) : 1;
    for (int k = 0; k < choices; k++)
      for (const VideoEntry& e : VLIB_list(c, k, nullptr)) {
        std::string f = std::string(VLIB_folder(c)) + e.file;
        bool seen = false;
        // The five defensive fronts come up under coverages and again under formations. Of 30 + 34
        // + 10 + 26 entries, 95 different files remain.
        for (const std::string& s : out) seen = seen || s == f;
        if (!seen) out.push_back(f);
      }
  }
  return out;
}

std::string VLIB_path(const std::string& discroot, int category, const std::string& file) {
  return discroot + "UNIV\\" + VLIB_folder(category) + file;
}

int VLIB_key(VideoTransport* t, EventCode code, bool* forgot) {
  if (forgot) *forgot = false;
  // A frame without an event is no key: it must not turn a stop into
  // something else before the second BACK.
  if (!t || code == EV_NONE) return VLIB_NOOPERATION;
  int op = plat::MEDIA_NORMAL;
  switch (code) {
    case EV_LEFT: op = plat::MEDIA_BACKWARD; break;
    case EV_RIGHT: op = plat::MEDIA_FORWARD; break;
    case EV_PAIRPREVIOUS:
      t->window ^= 1;
      op = plat::MEDIA_NORMAL;
      break;
    case EV_SELECT: op = plat::MEDIA_PLAY; break;
    case EV_TAB: op = plat::MEDIA_PAUSE; break;
    case EV_BACK:
      // A stopped video is forgotten by a second BACK, without asking the
      // player for anything more.
      if (t->lastop == plat::MEDIA_STOP) {
        // lastop is cleared too, so a further BACK would count as a first one again.
        t->instance = false;
        t->lastop = VLIB_NOOPERATION;
        if (forgot) *forgot = true;
        return VLIB_NOOPERATION;
      }
      op = plat::MEDIA_STOP;
      break;
    default: break;
  }
  // Any key between two BACKs overwrites the stop: BACK, TAB, BACK stops twice and forgets
  // nothing.
  t->lastop = op;
  return op;
}

int VLIB_button(VideoTransport* t, int button) {
  if (!t) return VLIB_NOOPERATION;
  int op = VLIB_NOOPERATION;
  switch (button) {
    case 3: op = plat::MEDIA_BACKWARD; break;
    case 4: op = plat::MEDIA_PAUSE; break;
    case 5: op = plat::MEDIA_FORWARD; break;
    case 6:
      op = plat::MEDIA_PLAY;
      t->playimage = !t->playimage;
      break;
    case 7:
      // Sets the whole screen instead of flipping it, so a second click keeps it; the way back to
      // the window is the key in VLIB_key.
      t->window = 1;
      op = plat::MEDIA_NORMAL;
      break;
    // Returns before lastop is written, so a click on another button does not cancel a pending
    // second BACK.
    default: return VLIB_NOOPERATION;
  }
  t->lastop = op;
  return op;
}

// The slots follow the order of VLIB_BUTTONSPRITES, not that of the buttons. Button 2 has a slot
// and can be lit, though VLIB_button gives it no operation.
int VLIB_buttonslot(int button, bool playimage) {
  switch (button) {
    case 2: return 39;  // the transport's label
    case 3: return 36;
    case 4: return 37;
    case 5: return 38;
    case 6: return playimage ? VLIB_PLAYSLOT : VLIB_PLAYINGSLOT;
    case 7: return 35;
    default: return -1;
  }
}

VideoRect VLIB_rect(int window) {
  if (window) return {0, 0, VLIB_SCREENW, VLIB_SCREENH};
  return {VLIB_WINDOWX, VLIB_WINDOWY, VLIB_WINDOWW, VLIB_WINDOWH};
}

// Called once a frame with the same counter: 1 becomes 2, 2 becomes 3, and the third call sets it
// to 0 and returns true. At 0 it is idle, so the screen is popped only once.
bool VLIB_leavestep(int* countdown) {
  if (!countdown || *countdown <= 0) return false;
  if (*countdown >= 3) {
    *countdown = 0;
    return true;
  }
  ++*countdown;
  return false;
}
