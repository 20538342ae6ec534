// PLAYOFFtree over the season record's playoff weeks.
#include "leaguescreens/shplayoff.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "core/proc.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/shshell.h"
#include "render/2d/presenthelp.h"
#include "render/images/picobject.h"
#include "render/objects.h"

namespace {

constexpr int kTreeFirstWeek = 17;
constexpr int kTreeLastWeek = 20;
// Indexed by week - 17; at most 4 + 4 + 2 + 1 = 11 boxes are shown.
constexpr int kTreeGames[4] = {4, 4, 2, 1};  // weeks 17-20
constexpr int kTreePitch = 190;               // pixels between columns
// Smaller than the column pitch, so the chosen column also moves to the right on screen: column 0
// stands at x = 40, and column 6 at 40 + 6 * 190 - 6 * 125 = 430.
constexpr int kTreeStep = 125;                // pixels between scroll positions
constexpr int kTreeMaxStep = 30;              // pixels a tick
constexpr int kTreeLeft = 40, kTreeTop = 150, kTreeRowPitch = 110, kTreeLinePitch = 26;

const ScheduleGame& treegame(const SeasonRecord& rec, int week, int slot) {
  return rec.games[static_cast<std::size_t>(week)][static_cast<std::size_t>(slot)];
}

// The box of a game, its teams home first.
PlayoffBox treebox(const SeasonRecord& rec, int week, int slot) {
  const ScheduleGame& g = treegame(rec, week, slot);
  PlayoffBox b;
  b.week = week;
  b.slot = slot;
  b.team = {g.home, g.away};
  b.score = {g.homescore, g.awayscore};
  b.final = g.state() == GS_FINAL;
  return b;
}

// Exchanges the two lines of a box. Teams and scores must move together, or a score would stand
// beside the wrong team; column and row stay.
void treeswap(PlayoffBox& b) {
  std::swap(b.team[0], b.team[1]);
  std::swap(b.score[0], b.score[1]);
}

// The box of `week` that a team played in, or null.
const PlayoffBox* treefind(const std::vector<PlayoffBox>& boxes, int week, int team) {
  // The result points into the vector, so it holds only until the next push_back.
  for (const PlayoffBox& b : boxes)
    if (b.week == week && (b.team[0] == team || b.team[1] == team)) return &b;
  return nullptr;
}

bool treeleft(int column) { return column < 3; }

}  // namespace

// Lays out the games week by week, from both edges towards the middle column. The weeks must run
// in ascending order, because weeks 18 and 19 look up boxes already placed for the week before.
// Games not yet filled in are skipped, and before week 17 the result is empty.
std::vector<PlayoffBox> SHUI_playoffboxes(const SeasonRecord& rec, int (*conference)(int pos)) {
  std::vector<PlayoffBox> boxes;
  const int reached = std::min<int>(rec.week, kTreeLastWeek);
  for (int week = kTreeFirstWeek; week <= reached; week++) {
    for (int slot = 0; slot < kTreeGames[week - kTreeFirstWeek]; slot++) {
      if (treegame(rec, week, slot).empty()) continue;
      PlayoffBox b = treebox(rec, week, slot);
      switch (week) {
        case 17:
          // Slots 0 and 1 go to the left edge and 2 and 3 to the right, in rows 0 and 2; slot 3
          // gets column 6, row 2.
          b.column = slot < 2 ? 0 : 6;
          b.row = (slot % 2) * 2;
          break;
        case 18: {
          const PlayoffBox* earlier = nullptr;
          int from = 0;
          for (int side = 0; side < 2 && !earlier; side++)
            if ((earlier = treefind(boxes, 17, b.team[static_cast<std::size_t>(side)]))) from = side;
          if (earlier) {
            b.column = treeleft(earlier->column) ? 1 : 5;
            b.row = earlier->row;
            // The team from week 17 on the line nearest its earlier game.
            if ((b.column == 1) != (from == 0)) treeswap(b);
          } else {
            // Neither team has a week 17 box, so the slot number decides the place, as it does in
            // week 17.
            b.column = slot < 2 ? 1 : 5;
            b.row = (slot % 2) * 2;
          }
          break;
        }
        // Row 1 lies midway between rows 0 and 2 of the week before. The team coming from the
        // upper box goes on the upper line; if either earlier box is missing, the home team stays
        // first.
        case 19: {
          b.column = slot == 1 ? 4 : 2;
          b.row = 1;
          const PlayoffBox* first = treefind(boxes, 18, b.team[0]);
          const PlayoffBox* second = treefind(boxes, 18, b.team[1]);
          if (first && second && second->row < first->row) treeswap(b);
          break;
        }
        default: {
          b.column = 3;
          b.row = 1;
          // An empty team must not reach the callback, as it is no league position. It counts as
          // conference 0, as does every team when no callback is given.
          const int conf = conference && b.team[0] != SEAS_EMPTY ? conference(b.team[0]) : 0;
          // A home team of conference 0 moves to the lower line; one of conference 1 stays on the
          // upper line.
          if (conf == 0) treeswap(b);
          break;
        }
      }
      boxes.push_back(b);
    }
  }
  return boxes;
}

int SHUI_currentbox(const std::vector<PlayoffBox>& boxes, int week, int slot) {
  for (std::size_t i = 0; i < boxes.size(); i++)
    if (boxes[i].week == week && boxes[i].slot == slot) return static_cast<int>(i);
  return -1;
}

bool SHUI_blinktick(int& ticks, bool& shown) {
  // The count has to exceed SHUI_BLINKTICKS, so the state flips on call SHUI_BLINKTICKS + 1 and
  // the count starts again from 0.
  if (++ticks <= SHUI_BLINKTICKS) return false;
  ticks = 0;
  shown = !shown;
  return true;
}

int SHUI_treeoffset(int column) { return std::clamp(column, 0, SHUI_TREECOLUMNS - 1) * kTreeStep; }

// Moves at most 30 pixels per call and stops exactly on the target: from 0 to 125 the offsets are
// 30, 60, 90, 120, 125.
int SHUI_scrolltoward(int offset, int target) {
  if (offset < target) return std::min(target, offset + kTreeMaxStep);
  if (offset > target) return std::max(target, offset - kTreeMaxStep);
  return offset;
}

namespace {

// One text on the screen. x and y are its place at scroll offset 0; the object's own position is
// worked out from them each time, so scrolling adds up no error.
struct TreeLine {
  DisplayObject* object = nullptr;
  int x = 0, y = 0;
  bool blinks = false;
  bool scrolls = true;
};

struct TreeScreen {
  std::vector<PlayoffBox> boxes;
  int current = -1;
  // The column scrolled to. It changes at once on a key press, while offset follows tick by tick.
  int column = 0;
  int offset = 0;
  int ticks = 0;
  bool shown = true;
  // A deque leaves its elements in place when one is added at the end. A vector could move them,
  // and the text pointers of the objects would dangle.
  std::deque<std::string> texts;  // the objects keep pointers to them
  std::vector<TreeLine> lines;
  Process* process = nullptr;
};

TreeScreen tree{};

constexpr const char* kTreeHeadings[SHUI_TREECOLUMNS] = {"WILDCARD", "DIVISION", "CONF.", "TITLE BOWL",
                                                         "CONF.", "DIVISION", "WILDCARD"};

// Brings one object in line with the current offset and blink state. Lines that do not blink are
// shown whatever the blink state is.
void treeplace(TreeLine& l) {
  if (!l.object) return;
  l.object->x = l.x - (l.scrolls ? tree.offset : 0);
  l.object->y = l.y;
  if (l.blinks && !tree.shown)
    PIC_hide(l.object);
  else
    PIC_show(l.object);
}

void treeaddline(std::string text, int x, int y, bool blinks, bool scrolls = true) {
  const FoffShell* shell = FOFF_shell();
  if (!shell || !shell->newtext) return;
  // Stored first, so that the object gets a pointer to the kept string and not to the parameter,
  // which ends with this call.
  tree.texts.push_back(std::move(text));
  TreeLine l{shell->newtext(tree.texts.back().c_str(), x, y), x, y, blinks, scrolls};
  tree.lines.push_back(l);
  treeplace(tree.lines.back());
}

std::string treeteamline(const PlayoffBox& b, int line) {
  const int team = b.team[static_cast<std::size_t>(line)];
  const char* name = team == SEAS_EMPTY ? "" : SEAS_orderteamname(team);
  // The name is cut to 24 characters, so name, space and score fit the 48 bytes. The score appears
  // only once the game is final.
  char text[48];
  if (b.final)
    std::snprintf(text, sizeof text, "%.24s %d", name ? name : "", b.score[static_cast<std::size_t>(line)]);
  else
    std::snprintf(text, sizeof text, "%.24s", name ? name : "");
  return text;
}

void treedraw() {
  // The title stays put; the columns scroll under it.
  treeaddline("PLAYOFF TREE", 270, 70, false, false);
  for (int c = 0; c < SHUI_TREECOLUMNS; c++) treeaddline(kTreeHeadings[c], kTreeLeft + c * kTreePitch, kTreeTop - 40, false);
  for (std::size_t i = 0; i < tree.boxes.size(); i++) {
    const PlayoffBox& b = tree.boxes[i];
    // A box in column 3, row 1 starts at x = 40 + 3 * 190 = 610, y = 150 + 110 = 260, with its
    // second line at y = 286.
    const int x = kTreeLeft + b.column * kTreePitch, y = kTreeTop + b.row * kTreeRowPitch;
    const bool blinks = static_cast<int>(i) == tree.current;
    for (int line = 0; line < 2; line++) treeaddline(treeteamline(b, line), x, y + line * kTreeLinePitch, blinks);
  }
}

// The objects are freed before the strings, since they hold pointers to them.
void treeclear() {
  const FoffShell* shell = FOFF_shell();
  for (TreeLine& l : tree.lines)
    if (l.object && shell && shell->freetext) shell->freetext(l.object);
  tree.lines.clear();
  tree.texts.clear();
}

void treeprocess(Process*) { SHUI_treetick(); }

void treeenter(void*) {
  // Objects and process left from an earlier visit must go before the state is reset, as the reset
  // drops the only pointers to them here.
  treeclear();
  if (tree.process) PROC_remove(tree.process);
  tree = TreeScreen{};
  tree.boxes = SHUI_playoffboxes(seasonrec, SEAS_conference);
  tree.current = SHUI_currentbox(tree.boxes, seasonrec.week, SEAS_currentgame());
  tree.column = tree.current >= 0 ? tree.boxes[static_cast<std::size_t>(tree.current)].column : 0;
  // Set directly, so the screen opens at the current game's column instead of scrolling there. It
  // must come before the drawing, which places each line by this offset.
  tree.offset = SHUI_treeoffset(tree.column);
  treedraw();
  tree.process = PROC_add(treeprocess, 4, 0);
}

EventCode treeevent(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEFT:
    case EV_RIGHT:
    case EV_GRIDLEFT:
    case EV_GRIDRIGHT: {
      const int step = code == EV_LEFT || code == EV_GRIDLEFT ? -1 : 1;
      // Only the target column changes here; the tick process does the scrolling. At either end
      // the clamp keeps the column as it is.
      tree.column = std::clamp(tree.column + step, 0, SHUI_TREECOLUMNS - 1);
      GFX_movesound();
      break;
    }
    case EV_SELECT:
    case EV_START:
      GFX_selectsound();
      // The screen pops itself only when SHUI_endscreens returns false.
      if (!SHUI_endscreens()) SCR_pop();
      break;
    case EV_BACK:
      GFX_selectsound();
      SCR_pop();
      break;
    default: break;
  }
  return EV_NONE;
}

void treeexit(void*) {
  // The process goes first, so that no tick can run over lines whose objects are being freed.
  if (tree.process) PROC_remove(tree.process);
  tree.process = nullptr;
  treeclear();
}

constexpr const char* kTreeHelp =
    "~H ~J = SCROLL PLAYOFF TREE.|SPACEBAR, ENTER = PLAY SELECTED GAME.|ESC = ~9.| |~2 OR ~3.@~4|   ~8 PLAY SELECTED "
    "GAME.|   ~7 ~9.|   ~6| |~1 OR ~3.@~H ~J = SCROLL PLAYOFF TREE.|START, BUT2 = PLAY SELECTED GAME.|BUT3 = ~9.| |~1 "
    "OR ~2.";

}  // namespace

ScreenDesc PLAYOFFtree{treeenter, treeevent, treeexit, kTreeHelp, "PLAYOFFtree", SCR_NOARGUMENT, SCR_ANYSLOT,
                       SCRF_OWNBACK, 0};
ScreenDesc* SHUI_playofftreescreen() { return &PLAYOFFtree; }

const std::vector<PlayoffBox>& SHUI_treeboxes() { return tree.boxes; }
int SHUI_treecolumn() { return tree.column; }
int SHUI_treeoffsetnow() { return tree.offset; }
bool SHUI_treeblinkshown() { return tree.shown; }

// Advances the blink and the scrolling by one step, and repositions the lines only if one of them
// changed something. Without a current game the blink count does not run, because the && skips the
// call.
void SHUI_treetick() {
  const bool toggled = tree.current >= 0 && SHUI_blinktick(tree.ticks, tree.shown);
  const int moved = SHUI_scrolltoward(tree.offset, SHUI_treeoffset(tree.column));
  if (!toggled && moved == tree.offset) return;
  tree.offset = moved;
  for (TreeLine& l : tree.lines) treeplace(l);
}
