/*
 * Shows the custom playbook editor as lines of text and carries its result back to the current
 * profile. Entering makes sure a playbook is loaded, reads the base lists from it, loads the
 * profile's stored tree and draws. After that, key events go through PBED_key, which works on the
 * state and tree, and the whole text is rebuilt from them. Leaving asks what to do with the tree,
 * and only the update answer writes it to the profile. One static record holds everything between
 * these steps; entering and exiting both reset it.
 */
#include "frontend/pbedscreen.h"

#include <string>

#include "core/debug.h"
#include "core/shelllog.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/pedprofile.h"
#include "core/files/pack.h"
#include "league/matchteam.h"
#include "match/playbook.h"
#include "render/2d/presenthelp.h"
#include "render/images/picobject.h"
#include "render/objects.h"

namespace {

// Upper limit on drawn lines. PBEDS_lines returns 15 (five at the top, five of the panel, five
// below), so a longer list there needs a larger value here or its end is not drawn.
constexpr int kPbedLines = 16;

struct PbedScreen {
  PbedBase base;
  PbedTree tree;
  PbedState state;
  DisplayLayer* layer = nullptr;
  DisplayObject* text[kPbedLines] = {};
  std::vector<std::string> lines;
  // The playbooks this screen loaded for itself (the front end holds none
  // otherwise) and the game archive they are read from.
  bool ownbooks = false;
  std::uint16_t pack = PACK_NONE;
};
PbedScreen pbedscreen;

// The first two bytes of a play's script are the number of its name text, low byte first: 0x34,
// 0x12 gives text 0x1234. A script too short to hold them gets the placeholder name.
std::string pbedsplayname(std::uint16_t id) {
  const auto script = PBOOK_play(0, id);
  if (script.size() < 2) return "PLAY NAME";
  return std::string(PBOOK_text(0, script[0] | script[1] << 8));
}

// An unmarked name gets a space on both sides, so a cell keeps its length in characters when the
// marker moves on or off it.
std::string pbedcellbox(const std::string& name, bool current, char open, char close) {
  return current ? std::string(1, open) + name + std::string(1, close) : " " + name + " ";
}

// The pointers are reset even when there is no layer to retire from, so no line is retired twice.
void pbedclear() {
  for (DisplayObject*& o : pbedscreen.text) {
    if (o && pbedscreen.layer) FE_retire(pbedscreen.layer, o);
    o = nullptr;
  }
}

void pbeddraw() {
  pbedscreen.lines = PBEDS_lines();
  pbedclear();
  if (!pbedscreen.layer) return;
  for (int i = 0; i < kPbedLines && i < static_cast<int>(pbedscreen.lines.size()); i++) {
    // A blank line gets no object but still uses up its index, so the lines below keep their
    // height: line i stands at 40 + 26 * i.
    if (pbedscreen.lines[static_cast<std::size_t>(i)].empty()) continue;
    DisplayObject* o = FE_newtext(pbedscreen.layer, pbedscreen.lines[static_cast<std::size_t>(i)].c_str(), FE_font(0),
                                  60, 40 + 26 * i, 4);
    if (!o) continue;
    pbedscreen.text[i] = o;
  }
}

// Leaving from the formation panel: true when the screen goes.
bool pbedleave() {
  // An empty tree is never stored. The user can only exit, which leaves the profile's playbook as
  // it was, or cancel and stay.
  if (PBED_isempty(pbedscreen.tree)) {
    return FE_message("WARNING: CUSTOM PLAYBOOK", "IS EMPTY AND WILL NOT BE", "UPDATED.", "EXIT", "CANCEL", 1) == 0;
  }
  const int answer = FE_message3("UPDATE CUSTOM PLAYBOOK OR", "KEEP PREVIOUS CUSTOM PLAYBOOK.", nullptr, "UPDATE",
                                 "KEEP PREVIOUS", "CANCEL", 2);
  // Answer 1 leaves without touching the profile, answer 0 goes on to store, and anything else
  // counts as cancel and keeps the screen.
  if (answer == 1) return true;
  if (answer != 0) return false;
  PbedStored stored;
  std::string why;
  // The tree is converted into a local form first, so a failure leaves the profile's tables
  // untouched and the user can still change the tree.
  if (!PBED_store(pbedscreen.tree, stored, &why)) {
    FE_message("THE CUSTOM PLAYBOOK CANNOT BE STORED:", why.c_str());
    return false;
  }
  PEDPROF_setbook(stored);
  SHELL_step("PED_savebook");
  return true;
}

// The profile team's playbooks, read from the game archive when no match
// set-up holds them.
void pbedloadbooks() {
  // Books already loaded belong to someone else: ownbooks stays false, and pbedfreebooks then
  // leaves them in place.
  if (PBOOK_isloaded()) return;
  pbedscreen.pack = PACK_open("ig.dat", 1704);
  if (pbedscreen.pack == PACK_NONE) {
    errorf("PLAYBOOKeditor - NO GAME ARCHIVE: NO BASE PLAYBOOK\n");
    return;
  }
  PBOOK_load(PBOOK_SIDE0BYTES, PBOOK_SIDE1BYTES, pbedscreen.pack, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  pbedscreen.ownbooks = true;
  ROSTER_initplaybooks();
  ROSTER_loadoffense(0);
  ROSTER_loaddefense(0);
}

// Gives back only what pbedloadbooks took, the books before the archive they came from. Resetting
// both marks makes a second call do nothing.
void pbedfreebooks() {
  if (pbedscreen.ownbooks) PBOOK_free();
  if (pbedscreen.pack != PACK_NONE) PACK_close(pbedscreen.pack);
  pbedscreen.ownbooks = false;
  pbedscreen.pack = PACK_NONE;
}

void pbedenter(void*) {
  pbedscreen = PbedScreen{};
  pbedloadbooks();
  // The base lists come from the loaded playbook, so this has to follow pbedloadbooks.
  pbedscreen.base = PBEDS_base();
  pbedscreen.state = PbedState{};
  pbedscreen.tree = PBED_newtree();
  if (const UserProfile* p = PROF_current(); p && p->custombook) {
    std::string why;
    if (!PBED_load(PEDPROF_book(*p), pbedscreen.tree, &why))
      errorf("PLAYBOOKeditor - THE STORED CUSTOM PLAYBOOK IS DAMAGED (%s): IT OPENS EMPTY\n", why.c_str());
  }
  ScreenManager* m = SCR_manager();
  pbedscreen.layer = m ? m->widgetlayer : nullptr;
  PLAYBOOKeditor.help = PBED_help(0);
  pbeddraw();
}

EventCode pbedprocess(void*, Control*, EventCode code) {
  int key = -1;
  switch (code) {
    case EV_UP: key = PBK_UP; break;
    case EV_DOWN: key = PBK_DOWN; break;
    case EV_LEFT: key = PBK_LEFT; break;
    case EV_RIGHT: key = PBK_RIGHT; break;
    case EV_PAIRPREVIOUS: key = PBK_TABLEFT; break;
    case EV_PAIRNEXT: key = PBK_TABRIGHT; break;
    case EV_SELECT: key = PBK_SELECT; break;
    case EV_BACK: key = PBK_BACK; break;
    // START asks the leaving question at once, without passing through PBED_key.
    case EV_START:
      GFX_selectsound();
      if (pbedleave()) SCR_pop();
      pbeddraw();
      return EV_NONE;
    default: return EV_NONE;
  }
  const PbedOutcome out = PBED_key(pbedscreen.state, pbedscreen.tree, pbedscreen.base, key);
  if (out == PBO_MOVE) GFX_movesound();
  if (out == PBO_SELECT || out == PBO_LEAVE) GFX_selectsound();
  // The key may have changed the mode, so the help is chosen after PBED_key has run.
  PLAYBOOKeditor.help = PBED_help(pbedscreen.state.mode);
  // A refused or cancelled leave falls through to the redraw, and the editor goes on with its
  // tree.
  if (out == PBO_LEAVE && pbedleave()) {
    SCR_pop();
    return EV_NONE;
  }
  pbeddraw();
  return EV_NONE;
}

void pbedexit(void*) {
  pbedclear();
  pbedfreebooks();
  pbedscreen = PbedScreen{};
}

}  // namespace

ScreenDesc PLAYBOOKeditor{pbedenter, pbedprocess, pbedexit, nullptr, "PLAYBOOKeditor", SCR_NOARGUMENT,
                          SCR_ANYSLOT, SCRF_OWNBACK, 0};

PbedBase PBEDS_base() {
  PbedBase b;
  const auto root = PBOOK_menulist(0, 1);
  // Stops before the root's last entry. Writing the test as i + 1 < size also handles an empty
  // root, where size - 1 would wrap round to a huge number.
  for (std::size_t i = 0; i + 1 < root.size(); i++) {
    const PbookMenuEntry& fe = root[i];
    PbedBaseFormation f;
    f.entry = PbedEntry{fe.kind, fe.id, fe.child};
    f.name = std::string(fe.kind == 3 ? PBOOK_text(0, fe.id) : PBOOK_formationname(0, fe.id));
    for (const PbookMenuEntry& se : PBOOK_menulist(0, fe.child)) {
      PbedBaseSet s;
      s.entry = PbedEntry{se.kind, se.id, se.child};
      s.name = std::string(se.kind == 3 ? PBOOK_text(0, se.id) : PBOOK_setname(0, se.id));
      for (const PbookMenuEntry& pe : PBOOK_menulist(0, se.child)) {
        if (pe.kind != 0) continue;
        s.plays.push_back(PbedEntry{pe.kind, pe.id, pe.child});
        // Names are keyed by play number, so a play listed in several sets has one name entry.
        b.playnames[pe.child] = pbedsplayname(pe.child);
      }
      f.sets.push_back(std::move(s));
    }
    b.formations.push_back(std::move(f));
  }
  return b;
}

std::vector<std::string> PBEDS_lines() {
  const PbedState& s = pbedscreen.state;
  const PbedBase& b = pbedscreen.base;
  const PbedTexts x = PBED_texts(s, pbedscreen.tree, b);
  std::vector<std::string> lines{"PLAYBOOK EDITOR", x.title + "  " + x.counter, x.nameline, x.status, ""};
  // The panel: up to five formations or sets round the current one.
  const bool sets = s.mode >= 2;
  const PbedBaseFormation* f =
      s.formation < static_cast<int>(b.formations.size()) ? &b.formations[static_cast<std::size_t>(s.formation)] : nullptr;
  const int count = sets ? (f ? static_cast<int>(f->sets.size()) : 0) : static_cast<int>(b.formations.size());
  const int current = sets ? s.set : s.formation;
  // Keeps the current entry third of five, except near the ends. With 12 entries, current 6 shows
  // 4 to 8 and current 11 shows 7 to 11; with 3 entries the start is 0 and two lines stay blank.
  const int first = std::max(0, std::min(current - 2, count - 5));
  for (int i = first; i < first + 5; i++) {
    if (i >= count) {
      lines.emplace_back("");
      continue;
    }
    // f is not null here when sets are shown: without a formation the count is 0, and the
    // blank-line branch above has taken every row.
    const std::string name = sets ? f->sets[static_cast<std::size_t>(i)].name
                                  : b.formations[static_cast<std::size_t>(i)].name;
    const bool red = s.mode == 1 || s.mode == 3;
    const bool marked = i == current && s.mode <= 3;
    lines.push_back((marked ? (red ? "X " : "> ") : "  ") + name);
  }
  lines.emplace_back("");
  std::string source = "SOURCE: ", custom = "CUSTOM: ";
  for (int c = 0; c < 3; c++) {
    source += pbedcellbox(x.source[static_cast<std::size_t>(c)], s.mode == 4 && c == s.sourcecol, '[', ']');
    const bool cur = (s.mode == 5 || s.mode == 6) && c == s.customcol;
    custom += pbedcellbox(x.custom[static_cast<std::size_t>(c)], cur, s.mode == 5 ? '<' : 'X', s.mode == 5 ? '>' : 'X');
  }
  lines.push_back(source);
  lines.push_back(custom);
  lines.emplace_back("");
  lines.emplace_back("SAVE PLAYBOOK");
  return lines;
}
