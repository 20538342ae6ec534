// What the field simulation tells the match presentation, and the few
// things it asks of it. The presentation (the announcer's cues, the crowd's
// sounds, the match camera, the field marks) sits above the simulation: it
// fills this table when it starts (GAME_installpresentation, called by the
// programs' start-up and by the match's start) and the simulation calls
// through it. The routines keep their names: the field's code calls
// pres::CUE_dispatch where the presentation's own code calls CUE_dispatch,
// and both reach the same routine.
//
// Until a table is installed every call does nothing and every question
// gets the neutral answer (preset 0, focus code 0, no locked slot (-1), no
// hold, no chance taken, a silent volume), so the simulation runs alone.
#pragma once

#include <cstdint>

struct DisplayObject;
struct FieldPlayer;

struct SimPresentation {
  // The announcer (match/cue.h).
  void (*cuedispatch)(int type, int kind, std::int32_t value, std::int32_t extra);
  // The crowd and the field's sounds (match/gaud.h).
  void (*hitsound)(DisplayObject* object, int strength, int kind, int flags);
  int (*chance)(int cue, int percent);
  int (*scalevolume)(int v);
  void (*stoploop)();
  // The marks left on the turf (match/fieldmarks.h).
  void (*markadd)(std::int32_t x, std::int32_t y, int size);
  // The match camera (match/camerapresets.h, match/camera.h).
  int (*getpreset)();
  void (*setfocuscode)(int code);
  void (*setfocusobject)(int code, DisplayObject* object, int kind);
  int (*getfocuscode)();
  void (*focusshot)(int code, FieldPlayer* player);
  void (*endfocusshot)();
  int (*lockedslot)();
  void (*clearlock)();
  int (*lockedonplayer)();
  void (*startflowhold)(int ticks);
  int (*holding)();
  void (*setbasefocus)(DisplayObject* object);
  void (*mirrorfield)();
};

// The table in use; null puts back the neutral one. The table must outlive
// its use. Returns the table it replaces (null when it was the neutral one).
const SimPresentation* SIM_setpresentation(const SimPresentation* table);
// The table in force (the neutral one when none is installed).
const SimPresentation& SIM_presentation();

namespace pres {
inline void CUE_dispatch(int type, int kind, std::int32_t value = 0, std::int32_t extra = 0) {
  SIM_presentation().cuedispatch(type, kind, value, extra);
}
inline void GAUD_hitsound(DisplayObject* object, int strength, int kind, int flags) {
  SIM_presentation().hitsound(object, strength, kind, flags);
}
inline int GAUD_chance(int cue, int percent) { return SIM_presentation().chance(cue, percent); }
inline int GAUD_scalevolume(int v) { return SIM_presentation().scalevolume(v); }
inline void GAUD_stoploop() { SIM_presentation().stoploop(); }
inline void FMARK_add(std::int32_t x, std::int32_t y, int size) { SIM_presentation().markadd(x, y, size); }
inline int CAM_getpreset() { return SIM_presentation().getpreset(); }
inline void CAM_setfocuscode(int code) { SIM_presentation().setfocuscode(code); }
inline void CAM_setfocusobject(int code, DisplayObject* object, int kind = 0) {
  SIM_presentation().setfocusobject(code, object, kind);
}
inline int CAM_getfocuscode() { return SIM_presentation().getfocuscode(); }
inline void CAM_focusshot(int code, FieldPlayer* player) { SIM_presentation().focusshot(code, player); }
inline void CAM_endfocusshot() { SIM_presentation().endfocusshot(); }
inline int CAM_lockedslot() { return SIM_presentation().lockedslot(); }
inline void CAM_clearlock() { SIM_presentation().clearlock(); }
inline int CAM_lockedonplayer() { return SIM_presentation().lockedonplayer(); }
inline void CAM_startflowhold(int ticks) { SIM_presentation().startflowhold(ticks); }
inline int CAM_holding() { return SIM_presentation().holding(); }
inline void CAM_setbasefocus(DisplayObject* object) { SIM_presentation().setbasefocus(object); }
inline void CAM_mirrorfield() { SIM_presentation().mirrorfield(); }
}  // namespace pres
