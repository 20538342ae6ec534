// The field's table of presentation routines: alone it answers neutrally
// and does nothing; a table put in receives every call with its arguments;
// the match's own table reaches the presentation's real routines.
#include "sim/presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/pack.h"
#include "match/banners.h"
#include "match/betweenplays.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/celeb.h"
#include "match/closeup.h"
#include "match/cue.h"
#include "match/fieldmarks.h"
#include "match/fieldshow.h"
#include "match/fieldtext.h"
#include "match/game.h"
#include "match/gaud.h"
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

namespace {

// The table holds plain function pointers, which cannot carry state of their own, so the recorders
// below share this list. SetUp empties it before each test.
std::vector<std::string> presheard;

void heardcue(int t, int k, std::int32_t v, std::int32_t e) {
  presheard.push_back("cue " + std::to_string(t) + " " + std::to_string(k) + " " + std::to_string(v) + " " +
                      std::to_string(e));
}
// Only whether an object was passed is recorded, since an address would differ from run to run.
void heardobject(int code, DisplayObject* object, int kind) {
  presheard.push_back("object " + std::to_string(code) + " " + (object ? "some" : "none") + " " +
                      std::to_string(kind));
}
// Answers 1 where the empty table answers 0, so the caller's result shows that the installed
// routine was reached.
int heardchance(int cue, int percent) {
  presheard.push_back("chance " + std::to_string(cue) + " " + std::to_string(percent));
  return 1;
}

// SIM_setpresentation hands back the table that was in force before. Each test therefore starts
// with none installed, and TearDown puts the earlier one back even if an assertion ended the test
// early.
class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    presheard.clear();
    saved = SIM_setpresentation(nullptr);
  }
  void TearDown() override { SIM_setpresentation(saved); }
  const SimPresentation* saved = nullptr;
};

TEST_F(Presentation, AloneEveryCallIsNeutral) {
  EXPECT_EQ(pres::CAM_getpreset(), 0);
  EXPECT_EQ(pres::CAM_getfocuscode(), 0);
  // No lock is -1, because 0 is a real slot number.
  EXPECT_EQ(pres::CAM_lockedslot(), -1);
  EXPECT_EQ(pres::CAM_lockedonplayer(), 0);
  EXPECT_EQ(pres::CAM_holding(), 0);
  EXPECT_EQ(pres::GAUD_chance(2, 100), 0);
  EXPECT_EQ(pres::GAUD_scalevolume(60), 0);
  EXPECT_EQ(pres::FTXT_getcurrent(), 0);
  EXPECT_FALSE(pres::FTXT_queuemessage(FieldTextMessage{}));
  EXPECT_FALSE(pres::FTXT_queuepending());
  EXPECT_EQ(pres::CELEB_active(), 0);
  // Finding no sequence must leave the caller's parameters as they were, so they start with
  // recognisable values.
  int params[4] = {1, 2, 3, 4};
  EXPECT_EQ(pres::CELEB_findsequence(nullptr, 1, params), 0);
  EXPECT_EQ(params[0], 1);
  EXPECT_EQ(pres::GAME_busycount(), 0);
  EXPECT_TRUE(pres::PBOOK_formation(0, 0).empty());
  EXPECT_TRUE(pres::PBOOK_play(0, 0).empty());
  EXPECT_EQ(pres::PBOOK_playcount(0), 0u);
  EXPECT_EQ(pres::GAME_fieldlayer(), nullptr);
  // PACK_NONE rather than 0 stands for no archive here; the match's own variable uses 0 for that,
  // and the last part of the match test checks the translation.
  EXPECT_EQ(pres::GAME_holdingpack(), PACK_NONE);
  EXPECT_EQ(pres::INJ_sceneplayer(), nullptr);
  EXPECT_EQ(pres::LABEL_newobject(nullptr), nullptr);
  EXPECT_EQ(pres::POINTER_newobject(nullptr), nullptr);
  // The calls that only report do nothing (and do not crash).
  pres::CUE_dispatch(2, 14);
  pres::GAUD_hitsound(nullptr, 10, 0, 1);
  pres::GAUD_stoploop();
  pres::FMARK_add(0, 0, 1);
  pres::CAM_setfocuscode(5);
  pres::CAM_setfocusobject(14, nullptr);
  pres::CAM_focusshot(12, nullptr);
  pres::CAM_endfocusshot();
  pres::CAM_clearlock();
  pres::CAM_startflowhold(15);
  pres::CAM_setbasefocus(nullptr);
  pres::CAM_mirrorfield();
  pres::FTXT_eventbanner(1, FTXT_BANNERTICKS);
  pres::FTXT_sendcaption("TOUCHDOWN! ");
  pres::FTXT_postplayevent(11, 0, nullptr, nullptr);
  pres::CELEB_start(nullptr);
}

TEST_F(Presentation, AnInstalledTableGetsTheCallsAndArguments) {
  // Starts as a copy of the neutral table, so the entries not replaced below keep a routine that
  // can be called.
  SimPresentation table = SIM_presentation();
  table.cuedispatch = heardcue;
  table.setfocusobject = heardobject;
  table.chance = heardchance;
  // The table is registered by its address, as the removal below shows by returning the same
  // pointer. It is a local variable, so it must stay alive for as long as it is installed.
  EXPECT_EQ(SIM_setpresentation(&table), nullptr);
  // The fourth argument is left out and arrives as 0, which the recorded text shows. The next call
  // passes all four, so the order of the arguments is checked as well.
  pres::CUE_dispatch(2, 17, 33);
  pres::CUE_dispatch(1, 5, -1, 7);
  pres::CAM_setfocusobject(14, nullptr);
  EXPECT_EQ(pres::GAUD_chance(18, 30), 1);
  EXPECT_EQ(presheard, (std::vector<std::string>{"cue 2 17 33 0", "cue 1 5 -1 7", "object 14 none 0", "chance 18 30"}));
  EXPECT_EQ(SIM_setpresentation(nullptr), &table);
  // With the table removed the call reaches no recorder, and the list stays at four lines.
  pres::CUE_dispatch(2, 14);
  EXPECT_EQ(presheard.size(), 4u);
}

TEST_F(Presentation, TheMatchFillsItWithItsOwnRoutines) {
  GAME_installpresentation();
  // Fetched after the installation, so that it is the match's table and not the neutral one.
  const SimPresentation& t = SIM_presentation();
  // Comparing addresses checks the wiring without running any routine. Entries with the same
  // signature could be swapped and still compile, so each is checked on its own. A new entry in
  // the table needs its line here too.
  EXPECT_EQ(t.cuedispatch, &CUE_dispatch);
  EXPECT_EQ(t.hitsound, &GAUD_hitsound);
  EXPECT_EQ(t.chance, &GAUD_chance);
  EXPECT_EQ(t.scalevolume, &GAUD_scalevolume);
  EXPECT_EQ(t.stoploop, &GAUD_stoploop);
  EXPECT_EQ(t.markadd, &FMARK_add);
  EXPECT_EQ(t.getpreset, &CAM_getpreset);
  EXPECT_EQ(t.setfocuscode, &CAM_setfocuscode);
  EXPECT_EQ(t.setfocusobject, &CAM_setfocusobject);
  EXPECT_EQ(t.getfocuscode, &CAM_getfocuscode);
  EXPECT_EQ(t.focusshot, &CAM_focusshot);
  EXPECT_EQ(t.endfocusshot, &CAM_endfocusshot);
  EXPECT_EQ(t.lockedslot, &CAM_lockedslot);
  EXPECT_EQ(t.clearlock, &CAM_clearlock);
  EXPECT_EQ(t.lockedonplayer, &CAM_lockedonplayer);
  EXPECT_EQ(t.startflowhold, &CAM_startflowhold);
  EXPECT_EQ(t.holding, &CAM_holding);
  EXPECT_EQ(t.mirrorfield, &CAM_mirrorfield);
  // The cast picks the form that takes a DisplayObject pointer. The name of an overloaded function
  // has no single address, and the comparison macro gives the compiler no type to choose by.
  EXPECT_EQ(t.setbasefocus, static_cast<void (*)(DisplayObject*)>(CAM_setbasefocus));
  EXPECT_EQ(t.setcurrent, &FTXT_setcurrent);
  EXPECT_EQ(t.getcurrent, &FTXT_getcurrent);
  EXPECT_EQ(t.starttimer, &FTXT_starttimer);
  EXPECT_EQ(t.stoptimer, &FTXT_stoptimer);
  EXPECT_EQ(t.queuemessage, &FTXT_queuemessage);
  EXPECT_EQ(t.queuepending, &FTXT_queuepending);
  EXPECT_EQ(t.showpicture, &FTXT_showpicture);
  EXPECT_EQ(t.eventbanner, &FTXT_eventbanner);
  EXPECT_EQ(t.closeeventbanner, &FTXT_closeeventbanner);
  EXPECT_EQ(t.clearbanners, &FTXT_clearbanners);
  EXPECT_EQ(t.clockbanner, &FTXT_clockbanner);
  EXPECT_EQ(t.closeclockbanner, &FTXT_closeclockbanner);
  EXPECT_EQ(t.closeresult, &FTXT_closeresult);
  EXPECT_EQ(t.celebrationmessage, &FTXT_celebrationmessage);
  EXPECT_EQ(t.injuryline, &FTXT_injuryline);
  EXPECT_EQ(t.subline, &FTXT_subline);
  EXPECT_EQ(t.postplayevent, &FTXT_postplayevent);
  EXPECT_EQ(t.sendcaption, &FTXT_sendcaption);
  EXPECT_EQ(t.penaltyline, &FTXT_penaltyline);
  EXPECT_EQ(t.decision, &FTXT_decision);
  EXPECT_EQ(t.celebstart, &CELEB_start);
  EXPECT_EQ(t.celebupdate, &CELEB_update);
  EXPECT_EQ(t.celebactive, &CELEB_active);
  EXPECT_EQ(t.posemodel, &CELEB_posemodel);
  EXPECT_EQ(t.leavefield, &CELEB_leavefield);
  EXPECT_EQ(t.celebcamera, &CELEB_setcamera);
  EXPECT_EQ(t.sceneplayer, &INJ_sceneplayer);
  EXPECT_EQ(t.findsequence, &CELEB_findsequence);
  EXPECT_EQ(t.startfieldmessage, &GAME_startfieldmessage);
  EXPECT_EQ(t.possessionspots, &GAME_possessionspots);
  EXPECT_EQ(t.clearperiodbanner, &GAME_clearperiodbanner);
  EXPECT_EQ(t.busycount, &GAME_busycount);
  EXPECT_EQ(t.setupnextplay, &GAME_setupnextplay);
  EXPECT_EQ(t.freekickplay, &GAME_freekickplay);
  EXPECT_EQ(t.clearkickchoice, &GAME_clearkickchoice);
  EXPECT_EQ(t.intro, &GAME_intro);
  EXPECT_EQ(t.queuescorereplay, &GAME_queuescorereplay);
  EXPECT_EQ(t.queuereplay, &GAME_queuereplay);
  EXPECT_EQ(t.practicenextplay, &GAME_practicenextplay);
  EXPECT_EQ(t.stoprecord, &RPLY_stoprecord);
  EXPECT_EQ(t.teamformation, &PBOOK_teamformation);
  EXPECT_EQ(t.formation, &PBOOK_formation);
  EXPECT_EQ(t.formationslots, &PBOOK_formationslots);
  EXPECT_EQ(t.playcount, &PBOOK_playcount);
  EXPECT_EQ(t.play, &PBOOK_play);
  EXPECT_EQ(t.fixedplay, &PBOOK_fixedplay);
  EXPECT_EQ(t.findplay, &PBOOK_findplay);
  // The label entries are named for their use by the field, not after the routine behind them:
  // labelfonts is LABEL_init and labelowner is LABEL_setobject. The pairs cannot be worked out
  // from the names alone.
  EXPECT_EQ(t.labelfonts, &LABEL_init);
  EXPECT_EQ(t.labelreset, &LABEL_reset);
  EXPECT_EQ(t.labelimage, &LABEL_setimage);
  EXPECT_EQ(t.labelcopy, &LABEL_copy);
  EXPECT_EQ(t.labelowner, &LABEL_setobject);
  EXPECT_EQ(t.strippicture, &GFX_strippicture);
  EXPECT_EQ(t.stripsource, &GFX_stripsource);
  EXPECT_EQ(t.strippos, &GFX_strippos);
  EXPECT_EQ(t.stripcolour, &GFX_stripcolour);
  EXPECT_EQ(t.setsymbol, &PART_setsymbol);
  DisplayLayer* const before = fieldlayer;
  // Any non-null address will do, since the pointer is only compared. The change comes after the
  // installation, so the getter has to read the variable at the time of the call. The real value
  // goes back right after the check.
  fieldlayer = reinterpret_cast<DisplayLayer*>(&presheard);
  EXPECT_EQ(pres::GAME_fieldlayer(), fieldlayer);
  fieldlayer = before;
  // The holding archive: 0 in the match is no archive to the overlay.
  const std::uint16_t held = holdingpack;
  holdingpack = 0;
  EXPECT_EQ(pres::GAME_holdingpack(), PACK_NONE);
  holdingpack = 5;
  // A non-zero number passes through unchanged; only 0 is translated.
  EXPECT_EQ(pres::GAME_holdingpack(), 5);
  holdingpack = held;
}

// The kick-off's formations: playbook side 0 is the offense's call, side 1
// the defense's.
TEST_F(Presentation, TheCallFormationOfABookSideIsThePlayCallingsSide) {
  GAME_installpresentation();
  // Both sides are saved, as the calls below write into the match's own play-calling state.
  const std::uint16_t before[PCALL_SIDES] = {pcallformation[0], pcallformation[1]};
  // Different numbers for the two sides, so a swap of offense and defense would show.
  pres::PCALL_callformation(0, 7);
  pres::PCALL_callformation(1, 3);
  EXPECT_EQ(pcallformation[PCALL_OFFENSE], 7);
  EXPECT_EQ(pcallformation[PCALL_DEFENSE], 3);
  // Restored by plain index, the same way as saved, so both entries come back whichever side each
  // constant names.
  pcallformation[0] = before[0];
  pcallformation[1] = before[1];
}

}  // namespace
