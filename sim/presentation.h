// What the field simulation tells the match presentation, and the few
// things it asks of it. The presentation (the announcer's cues, the crowd's
// sounds, the match camera, the field marks, the texts and banners over the
// field, the play-by-play, the scoring celebrations, the player close-up)
// and the match's flow
// between plays (the next play's set-up, the intro, the replays queued
// after a score, the practice's next play), the playbooks the match loads
// and the display objects of the on-field overlay (labels, pointers, the
// button icons' symbols) sit above the simulation: the match
// fills this table when it starts (GAME_installpresentation, called by the
// programs' start-up and by the match's start) and the simulation calls
// through it. The routines keep their names: the field's code calls
// pres::CUE_dispatch where the presentation's own code calls CUE_dispatch,
// and both reach the same routine.
//
// Until a table is installed every call does nothing and every question
// gets the neutral answer (preset 0, focus code 0, no locked slot (-1), no
// hold, no chance taken, a silent volume, no current field message, a
// message refused and none pending, no celebration running and none of the
// asked class found, nobody busy on offense, empty playbooks, no field
// layer and no overlay objects made), so the simulation runs alone.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sim/fieldmsg.h"

struct DisplayLayer;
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
  // The field text (match/fieldtext.h).
  void (*setcurrent)(int message);
  int (*getcurrent)();
  void (*starttimer)();
  void (*stoptimer)();
  bool (*queuemessage)(const FieldTextMessage& message);
  bool (*queuepending)();
  void (*showpicture)(int n);
  // The banners (match/banners.h).
  void (*eventbanner)(int index, int ticks);
  void (*closeeventbanner)();
  void (*clearbanners)();
  void (*clockbanner)();
  void (*closeclockbanner)();
  void (*closeresult)();
  // The play-by-play and the penalty lines (match/playbyplay.h,
  // match/penmenu.h).
  void (*celebrationmessage)(FieldPlayer* player);
  void (*injuryline)(int team, int slot, int ticks);
  void (*subline)(int team, int timeout, int slot, int ticks);
  void (*postplayevent)(int kind, int value, FieldPlayer* first, FieldPlayer* second);
  void (*sendcaption)(std::string_view text);
  void (*penaltyline)(int kind, int result);
  void (*decision)(int team);
  // The scoring celebrations (match/celeb.h).
  void (*celebstart)(FieldPlayer* player);
  void (*celebupdate)();
  int (*celebactive)();
  void (*posemodel)(FieldPlayer* player);
  void (*leavefield)(FieldPlayer* player);
  void (*celebcamera)(FieldPlayer* player);
  // The player close-up (match/closeup.h): the model it circles, null when
  // none runs.
  DisplayObject* (*sceneplayer)();
  int (*findsequence)(FieldPlayer* player, int classbyte, int params[4]);
  // The match between plays (match/betweenplays.h, match/snap.h,
  // match/intro.h, match/scoresummary.h, match/practiceframe.h).
  void (*startfieldmessage)();
  void (*possessionspots)();
  void (*clearperiodbanner)();
  int (*busycount)();
  void (*setupnextplay)();
  void (*freekickplay)();
  void (*clearkickchoice)();
  void (*intro)();
  void (*queuescorereplay)();
  void (*queuereplay)(int team, int highlight, int slot);
  void (*practicenextplay)();
  // The end of the play's replay recording (match/replay.h).
  void (*stoprecord)();
  // The playbooks (match/playbook.h) and the play calling's formation of a
  // side (match/playselect.h; side 0 the offense's book, 1 the defense's).
  std::span<std::uint8_t> (*teamformation)(int team, int i);
  std::span<std::uint8_t> (*formation)(int side, int i);
  std::span<const std::uint8_t> (*formationslots)(int side, int i);
  std::uint32_t (*playcount)(int side);
  std::span<const std::uint8_t> (*play)(int side, int id);
  int (*fixedplay)(int side, int n);
  std::uint32_t (*findplay)(int side, int formation);
  void (*callformation)(int side, int formation);
  // The on-field overlay's display objects: the match's field layer
  // (match/game.h), the text labels (match/label.h; the overlay's texts
  // are in the second font), the player pointers (match/pointer.h) and the
  // button icons' symbols (match/playart.h).
  DisplayLayer* (*fieldlayer)();
  // The match's holding archive ("holding.dat"; PACK_NONE when not open).
  std::uint16_t (*holdingpack)();
  void (*labelfonts)(std::span<const std::uint8_t> fonta, std::span<const std::uint8_t> fontb);
  void (*labelreset)();
  DisplayObject* (*newlabel)(DisplayLayer* layer);
  DisplayObject* (*newpointer)(DisplayLayer* layer);
  void (*labeltext)(DisplayObject* object, const char* text);
  void (*labelimage)(DisplayObject* object, std::span<const std::uint16_t> colours);
  void (*labelcopy)(DisplayObject* to, const DisplayObject* from);
  void (*labelowner)(DisplayObject* object, DisplayObject* owner);
  void (*strippicture)(DisplayObject* object, DisplayObject* followed);
  void (*stripsource)(DisplayObject* object, const std::uint8_t* source);
  void (*strippos)(DisplayObject* object, std::int16_t x, std::int16_t y);
  void (*stripcolour)(DisplayObject* object, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void (*setsymbol)(int i, std::uint8_t glyph);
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
inline void FTXT_setcurrent(int message) { SIM_presentation().setcurrent(message); }
inline int FTXT_getcurrent() { return SIM_presentation().getcurrent(); }
inline void FTXT_starttimer() { SIM_presentation().starttimer(); }
inline void FTXT_stoptimer() { SIM_presentation().stoptimer(); }
inline bool FTXT_queuemessage(const FieldTextMessage& message) { return SIM_presentation().queuemessage(message); }
inline bool FTXT_queuepending() { return SIM_presentation().queuepending(); }
inline void FTXT_showpicture(int n) { SIM_presentation().showpicture(n); }
inline void FTXT_eventbanner(int index, int ticks) { SIM_presentation().eventbanner(index, ticks); }
inline void FTXT_closeeventbanner() { SIM_presentation().closeeventbanner(); }
inline void FTXT_clearbanners() { SIM_presentation().clearbanners(); }
inline void FTXT_clockbanner() { SIM_presentation().clockbanner(); }
inline void FTXT_closeclockbanner() { SIM_presentation().closeclockbanner(); }
inline void FTXT_closeresult() { SIM_presentation().closeresult(); }
inline void FTXT_celebrationmessage(FieldPlayer* player) { SIM_presentation().celebrationmessage(player); }
inline void FTXT_injuryline(int team, int slot, int ticks) { SIM_presentation().injuryline(team, slot, ticks); }
inline void FTXT_subline(int team, int timeout, int slot, int ticks) {
  SIM_presentation().subline(team, timeout, slot, ticks);
}
inline void FTXT_postplayevent(int kind, int value, FieldPlayer* first, FieldPlayer* second) {
  SIM_presentation().postplayevent(kind, value, first, second);
}
inline void FTXT_sendcaption(std::string_view text) { SIM_presentation().sendcaption(text); }
inline void FTXT_penaltyline(int kind, int result) { SIM_presentation().penaltyline(kind, result); }
inline void FTXT_decision(int team) { SIM_presentation().decision(team); }
inline void CELEB_start(FieldPlayer* player) { SIM_presentation().celebstart(player); }
inline void CELEB_update() { SIM_presentation().celebupdate(); }
inline int CELEB_active() { return SIM_presentation().celebactive(); }
inline void CELEB_posemodel(FieldPlayer* player) { SIM_presentation().posemodel(player); }
inline void CELEB_leavefield(FieldPlayer* player) { SIM_presentation().leavefield(player); }
inline void CELEB_setcamera(FieldPlayer* player) { SIM_presentation().celebcamera(player); }
inline DisplayObject* INJ_sceneplayer() { return SIM_presentation().sceneplayer(); }
inline int CELEB_findsequence(FieldPlayer* player, int classbyte, int params[4]) {
  return SIM_presentation().findsequence(player, classbyte, params);
}
inline void GAME_startfieldmessage() { SIM_presentation().startfieldmessage(); }
inline void GAME_possessionspots() { SIM_presentation().possessionspots(); }
inline void GAME_clearperiodbanner() { SIM_presentation().clearperiodbanner(); }
inline int GAME_busycount() { return SIM_presentation().busycount(); }
inline void GAME_setupnextplay() { SIM_presentation().setupnextplay(); }
inline void GAME_freekickplay() { SIM_presentation().freekickplay(); }
inline void GAME_clearkickchoice() { SIM_presentation().clearkickchoice(); }
inline void GAME_intro() { SIM_presentation().intro(); }
inline void GAME_queuescorereplay() { SIM_presentation().queuescorereplay(); }
inline void GAME_queuereplay(int team, int highlight, int slot) { SIM_presentation().queuereplay(team, highlight, slot); }
inline void GAME_practicenextplay() { SIM_presentation().practicenextplay(); }
inline void RPLY_stoprecord() { SIM_presentation().stoprecord(); }
inline std::span<std::uint8_t> PBOOK_teamformation(int team, int i) { return SIM_presentation().teamformation(team, i); }
inline std::span<std::uint8_t> PBOOK_formation(int side, int i) { return SIM_presentation().formation(side, i); }
inline std::span<const std::uint8_t> PBOOK_formationslots(int side, int i) {
  return SIM_presentation().formationslots(side, i);
}
inline std::uint32_t PBOOK_playcount(int side) { return SIM_presentation().playcount(side); }
inline std::span<const std::uint8_t> PBOOK_play(int side, int id) { return SIM_presentation().play(side, id); }
inline int PBOOK_fixedplay(int side, int n) { return SIM_presentation().fixedplay(side, n); }
inline std::uint32_t PBOOK_findplay(int side, int formation) { return SIM_presentation().findplay(side, formation); }
// The play calling's chosen formation of a playbook side.
inline void PCALL_callformation(int side, int formation) { SIM_presentation().callformation(side, formation); }
inline DisplayLayer* GAME_fieldlayer() { return SIM_presentation().fieldlayer(); }
inline std::uint16_t GAME_holdingpack() { return SIM_presentation().holdingpack(); }
inline void LABEL_init(std::span<const std::uint8_t> fonta, std::span<const std::uint8_t> fontb) {
  SIM_presentation().labelfonts(fonta, fontb);
}
inline void LABEL_reset() { SIM_presentation().labelreset(); }
// A label object (a pointer object) made in a layer; null when none.
inline DisplayObject* LABEL_newobject(DisplayLayer* layer) { return SIM_presentation().newlabel(layer); }
inline DisplayObject* POINTER_newobject(DisplayLayer* layer) { return SIM_presentation().newpointer(layer); }
// A label's text in the second font.
inline void LABEL_settextb(DisplayObject* object, const char* text) { SIM_presentation().labeltext(object, text); }
inline void LABEL_setimage(DisplayObject* object, std::span<const std::uint16_t> colours) {
  SIM_presentation().labelimage(object, colours);
}
inline void LABEL_copy(DisplayObject* to, const DisplayObject* from) { SIM_presentation().labelcopy(to, from); }
inline void LABEL_setobject(DisplayObject* object, DisplayObject* owner) { SIM_presentation().labelowner(object, owner); }
inline void GFX_strippicture(DisplayObject* object, DisplayObject* followed) {
  SIM_presentation().strippicture(object, followed);
}
inline void GFX_stripsource(DisplayObject* object, const std::uint8_t* source) {
  SIM_presentation().stripsource(object, source);
}
inline void GFX_strippos(DisplayObject* object, std::int16_t x, std::int16_t y) { SIM_presentation().strippos(object, x, y); }
inline void GFX_stripcolour(DisplayObject* object, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  SIM_presentation().stripcolour(object, red, green, blue);
}
inline void PART_setsymbol(int i, std::uint8_t glyph) { SIM_presentation().setsymbol(i, glyph); }
}  // namespace pres
