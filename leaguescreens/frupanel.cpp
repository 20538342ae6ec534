/*
 * Shows one picture panel behind a screen's text and puts team logos into the shared entry table.
 * Opening a panel clears both logos, so logos must be set after FRUI_openpanel.
 */
#include "leaguescreens/frupanel.h"

#include <array>

#include "league/roster.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "ui/screen.h"

namespace {

DisplayObject* frupanelobject = nullptr;
PrmText frupaneltexts[1] = {0};
std::array<int, FRUI_PANELLOGOS> frupanelteams{255, 255};

DisplayLayer* frupanellayer() { return SCR_manager() ? SCR_manager()->widgetlayer : nullptr; }

void frupanelentry(int which, DisplayObject* logo) {
  PrmTable* t = SCR_slots();
  const int entry = FRUI_LOGOENTRY + which;
  // Element 0 holds the entry count and entry n sits at n + 1, so entry 36 needs a count of at
  // least 37 and is written to t[37].
  if (!t || static_cast<PrmTable>(entry) + 1 >= t[0] + 1) return;
  t[entry + 1] = reinterpret_cast<PrmTable>(logo);
  if (logo) OBJ_show(logo);
}

}  // namespace

void FRUI_openpanel(std::uint16_t item) {
  FRUI_closepanel();
  if (DisplayLayer* layer = frupanellayer()) {
    // Depth 6: behind the text lines (4), before the screen's backdrop.
    PrmCreate c{item, frupaneltexts, 0, 6};
    frupanelobject = OBJ_create(layer, 1, &c);
  }
}

void FRUI_closepanel() {
  for (int i = 0; i < FRUI_PANELLOGOS; i++) FRUI_setpanellogo(i, 255);
  // Destroying the object needs its layer; without a screen manager just the pointer is dropped.
  if (frupanelobject && frupanellayer()) OBJ_destroy(frupanellayer(), frupanelobject);
  frupanelobject = nullptr;
}

void FRUI_setpanellogo(int which, int team) {
  if (which < 0 || which >= FRUI_PANELLOGOS) return;
  // Any team of the roster data (a fantasy team's number lies past the 30).
  const int shown = team >= 0 && team < 255 ? team : 255;
  // Remembered even when there is no table to write the logo to.
  frupanelteams[static_cast<std::size_t>(which)] = shown;
  frupanelentry(which, shown != 255 ? ROSTER_teamlogo(shown) : nullptr);
}

int FRUI_panellogoteam(int which) {
  return which >= 0 && which < FRUI_PANELLOGOS ? frupanelteams[static_cast<std::size_t>(which)] : 255;
}
