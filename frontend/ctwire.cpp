/*
 * Hands the custom team editor the front end's file manager, stadium screen and stadium lookup,
 * and registers its uniform screen for previews.
 */
#include "frontend/ctwire.h"

#include "frontend/fetables.h"
#include "frontend/filemgr.h"
#include "frontend/gamesetup.h"
#include "leaguescreens/ctscreens.h"
#include "render/views.h"

namespace {

void ctwirestadium(int id, std::string* name, std::string* capacity, bool* turf) {
  const StadiumEntry& s = FE_stadium(id);
  // Null outputs are skipped, and a missing text becomes an empty string.
  if (name) *name = s.name ? s.name : "";
  if (capacity) *capacity = s.text ? s.text : "";
  if (turf) *turf = (s.flags & STADF_TURF) != 0;
}

const CtShell kCtWire{FMGR_opencustomteam, &STADIUMselect, ctwirestadium, nullptr, nullptr, nullptr};

}  // namespace

void FE_wirecustomteams() {
  CT_setshell(&kCtWire);
  // The uniform preview's own camera: no replay snapshot while it runs.
  VIEW_setpreviewscreen(CT_uniformscreen());
}
