#include "match/practiceframe.h"

#include "core/input/ctrl.h"
#include "core/seams/atline_seam.h"
#include "core/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "match/betweenplays.h"
#include "match/createpanel.h"
#include "match/gamestart.h"
#include "match/playcall.h"
#include "match/playdiagram.h"
#include "match/snap.h"
#include "sim/vocab.h"

namespace {

std::uint32_t held = 0, pressed = 0;

bool atline(int team) { return teamlinestate[team & 1] == 1; }

// The newly pressed buttons of the practice controller.
void readbuttons() {
  const std::uint32_t now = practicecontroller < CTRL_SLOTS ? CTRL_buttons(practicecontroller) : 0;
  pressed = now & ~held;
  held = now;
}

// The play editor: the panel of the created side at the line.
void editor() {
  readbuttons();
  const int offense = offenseteam & 1, defense = defenseteam & 1;
  const bool createdoffense = practicecreateside == 1;
  const int side = createdoffense ? 1 : 0;
  if (pcallstate == 0 && practicehold == 0 && playover == 0) {
    const int team = createdoffense ? offense : defense;
    const bool ready = createdoffense ? GAME_busycount() == 0 && atline(offense)
                                      : atline(defense) && GAME_busycount() == 0;
    if (ready) {
      if (playflags & PF_ICONS)
        PCALL_fieldpanel(0, 0);
      else
        PCALL_fieldpanel(1, team);
      PBOOK_showdiagram(side, -1);
    }
    if (PCALL_panelopen()) PCALL_panelinput(pressed, team);
    return;
  }
  PBOOK_hidediagram(side);
  PCALL_fieldpanel(0, 0);
}

// The practice diagram and the play caption at the line.
void diagram() {
  constexpr std::uint32_t kNoDiagram = (1u << 14) | (1u << 16);
  if (practicediagram && !(playflags & kNoDiagram) && pcallstate == 0 && playover == 0) {
    if ((practicekind == 1 || practicekind == 2) && atline(offenseteam)) {
      PBOOK_showdiagram(1, -1);
      PCALL_playcaption(1, 0);
      return;
    }
    if ((practicekind == 0 || practicekind == 3) && atline(defenseteam) && GAME_busycount() == 0) {
      PBOOK_showdiagram(0, -1);
      PCALL_playcaption(1, 1);
      return;
    }
  }
  PBOOK_hidediagram(0);
  PBOOK_hidediagram(1);
  PCALL_playcaption(0, 0);
}

}  // namespace

void GAME_practiceframe() {
  if (FE_gamemode != 11) return;
  if (practicemode == 1) {
    editor();
    return;
  }
  diagram();
}

std::uint32_t GAME_practicepressed() { return pressed; }

void GAME_resetpracticeframe() { held = pressed = 0; }
