/*
 * Turns key presses into changes of the editor's state and the custom tree, and turns both into
 * the texts to show. The state names the formation and set by position in the base playbook;
 * PBED_currentlist translates that to ids and finds the matching play list in the tree. Keys and
 * texts read the rows through the same two cell functions, so the play picked is the play named.
 * Choosing a set enters its plays through PBED_addset, and the back key in mode 4 leaves them
 * through PBED_leaveset.
 */
#include "gamemenus/pbedmodes.h"

#include <algorithm>
#include <cstdio>

namespace {

const PbedBaseFormation* pbedformation(const PbedState& s, const PbedBase& b) {
  if (s.formation < 0 || s.formation >= static_cast<int>(b.formations.size())) return nullptr;
  return &b.formations[static_cast<std::size_t>(s.formation)];
}

// A bad formation position gives null here too, so callers can test the set alone. The pointer
// reaches into the base playbook, not the tree.
const PbedBaseSet* pbedset(const PbedState& s, const PbedBase& b) {
  const PbedBaseFormation* f = pbedformation(s, b);
  if (!f || s.set < 0 || s.set >= static_cast<int>(f->sets.size())) return nullptr;
  return &f->sets[static_cast<std::size_t>(s.set)];
}

// In C++ % keeps the sign of its left side, so n is added before the second %: stepping up from 0
// of 5 gives -1, then 4. An empty list gives 0 instead of a division by zero.
int pbedwrap(int v, int n) { return n <= 0 ? 0 : ((v % n) + n) % n; }

// The start of the last full row of a list (count - 1 - (count - 1) mod 3).
int pbedlastrow(int count) { return count <= 0 ? 0 : count - 1 - (count - 1) % 3; }

// Steps by a whole row of three and wraps at both ends. With 7 entries the rows start at 0, 3 and
// 6: down from 6 gives 9, past the end, so 0; up from 0 gives -3, so 6.
int pbedscroll(int first, int count, int dir) {
  const int next = first + 3 * dir;
  if (next < 0) return pbedlastrow(count);
  if (next > count - 1) return 0;
  return next;
}

int pbedlistcount(const PbedTree& t, int node) {
  return node >= 0 && node < static_cast<int>(t.nodes.size()) ? t.nodes[static_cast<std::size_t>(node)].count : 0;
}

bool pbedisplay(PbedEntry e) { return e.link != PBED_AVAILABLE && e.link != PBED_NOCELL; }

std::string pbedplayname(const PbedBase& b, PbedEntry e) {
  if (e.link == PBED_NOCELL) return "-";
  if (e.link == PBED_AVAILABLE) return "-AVAILABLE-";
  const auto it = b.playnames.find(e.link);
  return it != b.playnames.end() ? it->second : std::string("PLAY NAME");
}

std::string pbedcount(int a, int c) {
  char text[24];
  std::snprintf(text, sizeof text, "%i/%i", a, c);
  return text;
}

}  // namespace

int PBED_currentlist(const PbedState& s, const PbedTree& t, const PbedBase& b) {
  const PbedBaseFormation* f = pbedformation(s, b);
  const PbedBaseSet* set = pbedset(s, b);
  if (!f || !set) return -1;
  return PBED_setnode(t, f->entry.id, set->entry.id);
}

// With 4 plays and the row starting at 3, column 0 gives play 3, while columns 1 and 2 run past
// the end and both give play 0.
PbedEntry PBED_sourcecell(const PbedState& s, const PbedBase& b, int col) {
  const PbedBaseSet* set = pbedset(s, b);
  if (!set || set->plays.empty()) return PbedEntry{0, 0, PBED_NOCELL};
  const int i = s.sourcefirst + col;
  if (i < 0 || i >= static_cast<int>(set->plays.size())) return set->plays.front();
  return set->plays[static_cast<std::size_t>(i)];
}

PbedEntry PBED_customcell(const PbedState& s, const PbedTree& t, const PbedBase& b, int col) {
  const int node = PBED_currentlist(s, t, b);
  const int i = s.customfirst + col;
  if (node < 0 || i < 0 || i >= pbedlistcount(t, node)) return PbedEntry{0, 0, PBED_NOCELL};
  return t.nodes[static_cast<std::size_t>(node)].entries[static_cast<std::size_t>(i)];
}

PbedOutcome PBED_key(PbedState& s, PbedTree& t, const PbedBase& b, int key) {
  // All three are taken before the key acts. f and set point into the base playbook, which no key
  // changes, but list is a node number that a deletion can shift, so the branches that remove
  // nodes do not use it afterwards.
  const PbedBaseFormation* f = pbedformation(s, b);
  const PbedBaseSet* set = pbedset(s, b);
  const int list = PBED_currentlist(s, t, b);
  switch (key) {
    case PBK_UP:
    case PBK_DOWN: {
      const int dir = key == PBK_UP ? -1 : 1;
      if (s.mode <= 1) {
        const int n = static_cast<int>(b.formations.size());
        if (n <= 1) return PBO_NONE;
        s.formation = pbedwrap(s.formation + dir, n);
        // Set positions belong to one formation, so the old one could lie outside the new
        // formation's sets.
        s.set = 0;
        return PBO_MOVE;
      }
      if (s.mode <= 3) {
        const int n = f ? static_cast<int>(f->sets.size()) : 0;
        if (n <= 1) return PBO_NONE;
        s.set = pbedwrap(s.set + dir, n);
        return PBO_MOVE;
      }
      // A reference, so the assignment below scrolls whichever row the mode works on; in mode 5
      // that is the custom row, where the picked play will land.
      int& first = s.mode == 4 ? s.sourcefirst : s.customfirst;
      const int count = s.mode == 4 ? (set ? static_cast<int>(set->plays.size()) : 0) : pbedlistcount(t, list);
      const int next = pbedscroll(first, count, dir);
      if (next == first) return PBO_NONE;
      first = next;
      return PBO_MOVE;
    }
    case PBK_LEFT:
    case PBK_RIGHT: {
      if (s.mode < 4) return PBO_NONE;
      const int dir = key == PBK_LEFT ? -1 : 1;
      if (s.mode == 4) {
        s.sourcecol = pbedwrap(s.sourcecol + dir, 3);
        return PBO_MOVE;
      }
      // The custom column keeps to the plays and the first free cell
      // after them.
      const int before = s.customcol;
      if (dir > 0) {
        // Moves on only from a cell that holds a play, so the column stops at the free cell;
        // column 2 wraps to 0 in the same row.
        if (pbedisplay(PBED_customcell(s, t, b, s.customcol))) s.customcol = s.customcol == 2 ? 0 : s.customcol + 1;
      } else {
        int c = s.customcol - 1;
        if (c < 0) {
          c = 0;
          // Left from column 0 looks for the last column that has a cell: with 4 plays and a free
          // cell, the row starting at 3 has cells in columns 0 and 1, so it lands on 1.
          for (int k = 2; k >= 0; k--)
            if (PBED_customcell(s, t, b, k).link != PBED_NOCELL) {
              c = k;
              break;
            }
        }
        s.customcol = c;
      }
      return s.customcol != before ? PBO_MOVE : PBO_NONE;
    }
    case PBK_TABLEFT:
    case PBK_TABRIGHT:
      switch (s.mode) {
        case 0: s.mode = 1; break;
        case 1: s.mode = 0; break;
        case 2: s.mode = 3; break;
        case 3: s.mode = 2; break;
        case 4:
        case 5: s.mode = 6; break;
        default: s.mode = 4; break;
      }
      return PBO_SELECT;
    case PBK_SELECT:
      switch (s.mode) {
        case 0:
          s.set = 0;
          s.mode = 2;
          return PBO_SELECT;
        case 1:
          if (f) PBED_deleteformation(t, f->entry.id);
          return PBO_SELECT;
        case 2: {
          if (!f || !set) return PBO_NONE;
          // The set enters the tree now, before any play is chosen; if the limits refuse it, the
          // mode stays 2. PBED_leaveset takes it out again if it is still empty.
          if (PBED_addset(t, f->entry, set->entry) < 0) return PBO_NONE;
          s.sourcefirst = s.customfirst = 0;
          s.sourcecol = 1;
          s.customcol = 0;
          s.mode = 4;
          return PBO_SELECT;
        }
        case 3:
          if (f && set) PBED_deleteset(t, f->entry.id, set->entry.id);
          return PBO_SELECT;
        case 4: {
          const PbedEntry e = PBED_sourcecell(s, b, s.sourcecol);
          if (!pbedisplay(e)) return PBO_NONE;
          s.picked = e;
          s.mode = 5;
          return PBO_SELECT;
        }
        case 5:
          // The cell is an index into the whole list: a row starting at 3 and column 1 give cell
          // 4. Mode 4 follows whether or not the tree took the play.
          PBED_placeplay(t, list, s.customfirst + s.customcol, s.picked);
          s.mode = 4;
          return PBO_SELECT;
        default:
          // Later entries close the gap, so the same cell then holds the next play and repeated
          // presses go on deleting until the free cell is reached.
          if (!PBED_deleteplay(t, list, s.customfirst + s.customcol)) return PBO_NONE;
          // The rows follow the shorter list.
          if (s.customfirst > pbedlastrow(pbedlistcount(t, list))) s.customfirst = pbedlastrow(pbedlistcount(t, list));
          return PBO_SELECT;
      }
    case PBK_BACK:
      switch (s.mode) {
        case 0: return PBO_LEAVE;
        case 1:
        case 2: s.mode = 0; break;
        case 3: s.mode = 2; break;
        case 4:
          // Modes 5 and 6 step back to 4 first, so this clean-up runs before another set can be
          // chosen or the editor left.
          if (f && set) PBED_leaveset(t, f->entry.id, set->entry.id);
          s.mode = 2;
          break;
        default: s.mode = 4; break;
      }
      return PBO_SELECT;
    default: return PBO_NONE;
  }
}

PbedTexts PBED_texts(const PbedState& s, const PbedTree& t, const PbedBase& b) {
  PbedTexts x;
  const PbedBaseFormation* f = pbedformation(s, b);
  const PbedBaseSet* set = pbedset(s, b);
  const bool formationin = f && PBED_formationnode(t, f->entry.id) >= 0;
  if (s.mode <= 1) {
    x.nameline = f ? f->name : "";
    x.title = "FORMATIONS";
    x.counter = pbedcount(PBED_formationcount(t), static_cast<int>(b.formations.size()));
    x.status = formationin ? "FORMATION IN PLAYBOOK" : "FORMATION NOT IN PLAYBOOK";
  } else if (s.mode <= 3) {
    x.nameline = (f ? f->name : std::string()) + " - " + (set ? set->name : std::string());
    x.title = "SETS";
    // Capped because the tree takes at most 6 sets of a formation: a base formation with 8 sets
    // shows a total of 6.
    const int basesets = std::min(f ? static_cast<int>(f->sets.size()) : 0, PBED_SETS);
    x.counter = pbedcount(formationin ? PBED_setcount(t, f->entry.id) : 0, basesets);
    x.status = f && set && PBED_setnode(t, f->entry.id, set->entry.id) >= 0 ? "SET IN PLAYBOOK" : "SET NOT IN PLAYBOOK";
  } else {
    x.nameline = (f ? f->name : std::string()) + " - " + (set ? set->name : std::string());
    x.title = "PLAYS";
    x.counter = pbedcount(PBED_playcount(t, PBED_currentlist(s, t, b)), PBED_PLAYS);
    x.status = "-";
  }
  for (int c = 0; c < 3; c++) {
    const PbedEntry src = PBED_sourcecell(s, b, c);
    x.source[static_cast<std::size_t>(c)] = src.link == PBED_NOCELL ? "-" : pbedplayname(b, src);
    x.custom[static_cast<std::size_t>(c)] = pbedplayname(b, PBED_customcell(s, t, b, c));
  }
  return x;
}

// The two marquee colours of a panel share one text, and modes 4 to 6 share the last. The result
// is a string literal, valid for the whole run and not to be freed.
const char* PBED_help(int mode) {
  if (mode <= 1)
    return "LEFT/RIGHT SHIFT = TOGGLE MARQUEE.|~G ~I = SCROLL FORMATIONS.|WHILE WHITE MARQUEE:|   ENTER = SELECT "
           "FORMATION.|WHILE RED MARQUEE:|   ENTER = DELETE FORMATION.|ESC = ~9.| |~2 OR ~3.@~4|   ~13 "
           "FORMATIONS.|   ~7 ~9.|   ~6|   WHILE WHITE MARQUEE, ~11|      FORMATION = SELECT FORMATION.| |~1 OR "
           "~3.@BUT5/BUT6 = TOGGLE MARQUEE.|~G ~I = SCROLL FORMATIONS.|WHILE WHITE MARQUEE:|   BUT2 = SELECT "
           "FORMATION.|WHILE RED MARQUEE:|   BUT2 = DELETE FORMATION.|BUT3 = ~9.| |~1 OR ~2.";
  if (mode <= 3)
    return "LEFT/RIGHT SHIFT = TOGGLE MARQUEE.|~G ~I = SCROLL SETS.|WHILE WHITE MARQUEE:|   ENTER = SELECT SET.|WHILE "
           "RED MARQUEE:|   ENTER = DELETE SET.|ESC = BACK UP TO FORMATION.| |~2 OR ~3.@~4|   ~13 SETS.|   ~7 BACK UP "
           "TO FORMATION.|   ~6|   WHILE WHITE MARQUEE, ~11|      SET = SELECT SET.| |~1 OR ~3.@BUT5/BUT6 = TOGGLE "
           "MARQUEE.|~G ~I = SCROLL SETS.|WHILE WHITE MARQUEE:|   BUT2 = SELECT SET.|WHILE RED MARQUEE:|   BUT2 = "
           "DELETE SET.|BUT3 = BACK UP TO FORMATION.| |~1 OR ~2.";
  return "LEFT/RIGHT SHIFT = TOGGLE MARQUEE.|~G ~I, ~H ~J = SCROLL PLAYS.|WHILE WHITE MARQUEE:|   ENTER = SELECT "
         "PLAY.|   ESC = CANCEL SELECTION.|WHILE RED MARQUEE:|   ENTER = DELETE PLAY.|ESC = BACK UP TO SET.| |~2 OR "
         "~3.@~4|   ~13 PLAYS.|   ~7 BACK UP TO SET.|   ~6|   WHILE WHITE MARQUEE:|      SELECT PLAY BY DRAGGING IT "
         "TO THE DESIRED SLOT.| |~1 OR ~3.@BUT5/BUT6 SHIFT = TOGGLE MARQUEE.|~G ~I, ~H ~J = SCROLL PLAYS.|WHILE WHITE "
         "MARQUEE:|   BUT2 = SELECT PLAY.|   BUT3 = CANCEL SELECTION.|WHILE RED MARQUEE:|   BUT2 = DELETE PLAY.|BUT3 = "
         "BACK UP TO SET.| |~1 OR ~2.";
}
