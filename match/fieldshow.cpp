/*
 * Connects the simulation's presentation interface to the match code that shows and sounds things.
 * One constant table of function pointers names the handler for each request, from cues, camera
 * and banners to replays, playbook lookups and labels. Most entries point straight at an existing
 * function; small adapters cover requests that need a global read or a fixed argument filled in.
 * GAME_installpresentation hands over the table's address, and calls then go through the pointers.
 */
#include "match/fieldshow.h"

#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/celeb.h"
#include "match/closeup.h"
#include "match/cue.h"
#include "match/fieldmarks.h"
#include "match/fieldtext.h"
#include "match/gaud.h"
#include "match/game.h"
#include "match/intro.h"
#include "match/label.h"
#include "match/penmenu.h"
#include "match/playart.h"
#include "match/playbook.h"
#include "match/playbyplay.h"
#include "match/practiceframe.h"
#include "match/replay.h"
#include "match/playselect.h"
#include "match/pointer.h"
#include "match/scoresummary.h"
#include "match/snap.h"
#include "core/files/pack.h"
#include "render/objects.h"
#include "sim/presentation.h"

namespace {
// Side 0 writes the offense entry and any other value the defense entry. The formation is cut to
// 16 bits.
void showcallformation(int side, int formation) {
  pcallformation[side == 0 ? PCALL_OFFENSE : PCALL_DEFENSE] = static_cast<std::uint16_t>(formation);
}
// Reads the global at each call, so a layer replaced after installation is still found; a value
// stored in the constant table could not follow it.
DisplayLayer* showfieldlayer() { return fieldlayer; }
// A holdingpack of 0 counts as no pack and is reported as PACK_NONE, so callers need to test for
// that one value only.
std::uint16_t showholdingpack() { return holdingpack ? holdingpack : PACK_NONE; }
// Supplies the label class, so the caller only has to choose a layer.
DisplayObject* shownewlabel(DisplayLayer* layer) { return OBJ_create(layer, LABEL_CLASS, nullptr); }
DisplayObject* shownewpointer(DisplayLayer* layer) { return OBJ_create(layer, POINTER_CLASS, nullptr); }
// Fixes the font flag, leaving the caller with just the object and its text.
void showlabeltext(DisplayObject* object, const char* text) { LABEL_settext(object, text, LABELF_FONTB); }

// Designated initialisers must follow the order in which SimPresentation declares its members, so
// a new entry goes at its declared place, not at the end. A pointer member left out without a
// default of its own becomes null. The cast on setbasefocus spells out the DisplayObject*
// signature. The markadd entry has no effect until FMARK_init has made the mark table.
const SimPresentation matchpresentation = {
    .cuedispatch = CUE_dispatch,
    .hitsound = GAUD_hitsound,
    .chance = GAUD_chance,
    .scalevolume = GAUD_scalevolume,
    .stoploop = GAUD_stoploop,
    .markadd = FMARK_add,
    .getpreset = CAM_getpreset,
    .setfocuscode = CAM_setfocuscode,
    .setfocusobject = CAM_setfocusobject,
    .getfocuscode = CAM_getfocuscode,
    .focusshot = CAM_focusshot,
    .endfocusshot = CAM_endfocusshot,
    .lockedslot = CAM_lockedslot,
    .clearlock = CAM_clearlock,
    .lockedonplayer = CAM_lockedonplayer,
    .startflowhold = CAM_startflowhold,
    .holding = CAM_holding,
    .setbasefocus = static_cast<void (*)(DisplayObject*)>(CAM_setbasefocus),
    .mirrorfield = CAM_mirrorfield,
    .setcurrent = FTXT_setcurrent,
    .getcurrent = FTXT_getcurrent,
    .starttimer = FTXT_starttimer,
    .stoptimer = FTXT_stoptimer,
    .queuemessage = FTXT_queuemessage,
    .queuepending = FTXT_queuepending,
    .showpicture = FTXT_showpicture,
    .eventbanner = FTXT_eventbanner,
    .closeeventbanner = FTXT_closeeventbanner,
    .clearbanners = FTXT_clearbanners,
    .clockbanner = FTXT_clockbanner,
    .closeclockbanner = FTXT_closeclockbanner,
    .closeresult = FTXT_closeresult,
    .celebrationmessage = FTXT_celebrationmessage,
    .injuryline = FTXT_injuryline,
    .subline = FTXT_subline,
    .postplayevent = FTXT_postplayevent,
    .sendcaption = FTXT_sendcaption,
    .penaltyline = FTXT_penaltyline,
    .decision = FTXT_decision,
    .celebstart = CELEB_start,
    .celebupdate = CELEB_update,
    .celebactive = CELEB_active,
    .posemodel = CELEB_posemodel,
    .leavefield = CELEB_leavefield,
    .celebcamera = CELEB_setcamera,
    .sceneplayer = INJ_sceneplayer,
    .findsequence = CELEB_findsequence,
    .startfieldmessage = GAME_startfieldmessage,
    .possessionspots = GAME_possessionspots,
    .clearperiodbanner = GAME_clearperiodbanner,
    .busycount = GAME_busycount,
    .setupnextplay = GAME_setupnextplay,
    .freekickplay = GAME_freekickplay,
    .clearkickchoice = GAME_clearkickchoice,
    .intro = GAME_intro,
    .queuescorereplay = GAME_queuescorereplay,
    .queuereplay = GAME_queuereplay,
    .practicenextplay = GAME_practicenextplay,
    .stoprecord = RPLY_stoprecord,
    .teamformation = PBOOK_teamformation,
    .formation = PBOOK_formation,
    .formationslots = PBOOK_formationslots,
    .playcount = PBOOK_playcount,
    .play = PBOOK_play,
    .fixedplay = PBOOK_fixedplay,
    .findplay = PBOOK_findplay,
    .callformation = showcallformation,
    .fieldlayer = showfieldlayer,
    .holdingpack = showholdingpack,
    .labelfonts = LABEL_init,
    .labelreset = LABEL_reset,
    .newlabel = shownewlabel,
    .newpointer = shownewpointer,
    .labeltext = showlabeltext,
    .labelimage = LABEL_setimage,
    .labelcopy = LABEL_copy,
    .labelowner = LABEL_setobject,
    .strippicture = GFX_strippicture,
    .stripsource = GFX_stripsource,
    .strippos = GFX_strippos,
    .stripcolour = GFX_stripcolour,
    .setsymbol = PART_setsymbol,
};
}  // namespace

// Only the address is passed on. The table has static storage, so the pointer stays valid for the
// whole run, and calling this again merely hands over the same table.
void GAME_installpresentation() { SIM_setpresentation(&matchpresentation); }
