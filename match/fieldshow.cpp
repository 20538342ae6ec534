#include "match/fieldshow.h"

#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/cue.h"
#include "match/fieldmarks.h"
#include "match/gaud.h"
#include "sim/presentation.h"

namespace {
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
};
}  // namespace

void GAME_installpresentation() { SIM_setpresentation(&matchpresentation); }
