/*
 * Runs one celebration at a time. CELEB_start loads an animation bank and holds the player's
 * model, CELEB_update waits for the animation to start and later notices that it has stopped, and
 * CELEB_end releases the bank and frees the model. They share the state variables below, so a
 * running celebration has to be ended before another starts. The host broadcasts start and end; a
 * client checks these messages, makes the same calls and runs the update as a process of its own.
 * Bank and animation work goes through a layer that can be swapped.
 */
#include "match/celeb.h"

#include "core/debug.h"
#include "core/shelllog.h"
#include "core/proc.h"
#include "core/random.h"
#include "audio/speech.h"
#include "core/seams/simplay_seam.h"
#include "match/gsprite.h"
#include "net/netgame.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "match/closeup.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/playeranim.h"

namespace {

std::uint32_t gameloadbank(std::uint32_t entry) { return ANIM_loadbankasync(entry); }
void gamerelease(std::uint32_t entry) { ANIM_release(entry); }
int gameplayanim(FieldPlayer* p, int id) { return PLYR_playanim(p, id, nullptr); }
void gameadvance(DisplayObject* m, std::int32_t time) { ANIM_advance(m, time); }
void gameholdsequence(DisplayObject* m) { ANIM_setnext(m, ANIM_getsequence(m)); }

constexpr CelebLayer gamelayer{gameloadbank, gamerelease, gameplayanim, gameadvance, gameholdsequence};

// Never null: CELEB_setlayer puts the game's own layer in place of a null one.
const CelebLayer* layer = &gamelayer;
std::uint32_t celebactive = 0;
FieldPlayer* subject = nullptr;
// Independent of the subject: starting or ending a celebration leaves it alone.
FieldPlayer* cameraplayer = nullptr;
std::uint32_t bankhandle = 0;
// 0 means there is no bank to release.
std::uint16_t bank = 0;
std::uint32_t animstarted = 0;
int waited = 0;  // steps spent waiting for the bank and the start

void clearloadbusy() { loadflags &= static_cast<std::uint8_t>(~backgroundloadflag); }

bool hosting() { return (NETG_playerflags(NETG_localplayer()) & NETP_HOST) != 0; }

void celebprocess(Process*) { CELEB_update(); }

int drop(const char* who, int type, const char* why) {
  errorf("%s - MESSAGE %d DROPPED: %s\n", who, type, why);
  return 0;
}

// This machine is a client and the message came from the host.
const char* notfromhost(const NetConnection* from) {
  if (hosting()) return "THE HOST TAKES NONE";
  const NetPlayer* p = from ? NETG_playerbyconn(from) : nullptr;
  if (!p || !(p->flags & NETP_HOST)) return "NOT FROM THE HOST";
  return nullptr;
}

}  // namespace

void CELEB_setlayer(const CelebLayer* l) { layer = l ? l : &gamelayer; }

// Does not release a bank or free a model, so a celebration still running has to go through
// CELEB_stop first.
void CELEB_init() {
  SHELL_step("CELEB_init");
  celebactive = 0;
  celebvariant = static_cast<std::uint16_t>(SYS_randrange(CELEB_VARIANTS));
  subject = nullptr;
  cameraplayer = nullptr;
  animstarted = 0;
  waited = 0;
}

void CELEB_start(FieldPlayer* p) {
  if (!p || !p->model) return;
  // A variant past the end of the table plays bank 0. The host sends this resolved number, so the
  // client picks the same bank.
  const int variant = celebvariant < std::size(CELEB_BANKS) ? celebvariant : 0;
  if (hosting()) {
    std::uint8_t m[CELEB_STARTBYTES];
    CELEB_startmessage(m, p->team & 1, p->slot, variant);
    NETG_broadcast(m, static_cast<int>(CELEB_STARTBYTES), CELEB_NETMASK);
  }
  bank = CELEB_BANKS[variant];
  bankhandle = layer->loadbank(bank);
  // Stays set until the animation starts or the celebration ends, whichever comes first.
  loadflags |= backgroundloadflag;
  FLOW_requestsignal(29, 11);
  celebactive = 1;
  animstarted = 0;
  waited = 0;
  p->model->flags |= CELEB_HOLD;
  p->model->flags &= ~CELEB_GRAVITY;
  subject = p;
}

void CELEB_update() {
  // On a client the process goes on until the end message arrives, so calls after the celebration
  // is over stop here.
  if (!celebactive || !subject) return;
  FieldPlayer* p = subject;
  DisplayObject* m = p->model;
  // The id alone could be left from earlier; animstarted shows that this celebration began it. If
  // another animation takes over, control falls through and the start is tried again.
  if (p->animid == CELEB_ANIM && animstarted) {
    if (m->flags & CELEB_RUNNING) return;
    // CELEB_end clears subject, which is why the lines after it use the local p and m.
    CELEB_end();
    layer->playanim(p, CELEB_RESTANIM);
    layer->holdsequence(m);
    return;
  }
  // Allows CELEB_TIMEOUT waiting steps and ends on the next. Steps put off by CELEB_TOSPOT below
  // are counted too, so that flag cannot hold the celebration open forever.
  if (++waited > CELEB_TIMEOUT) {
    errorf("CELEB_update - BANK %u OR ITS ANIMATION DID NOT START IN %d STEPS: CELEBRATION ENDED\n", bank,
           CELEB_TIMEOUT);
    CELEB_end();
    return;
  }
  if (m->flags & CELEB_TOSPOT) return;
  m->flags &= ~CELEB_HOLD;
  // 0 means the animation started; otherwise the next step tries again. The hold is lifted just
  // for this call and set again either way.
  if (layer->playanim(p, CELEB_ANIM) == 0) {
    animstarted = 1;
    clearloadbusy();
  }
  m->flags |= CELEB_HOLD;
}

void CELEB_end() {
  if (hosting() && (NETG_playerflags(NETG_localplayer()) & CELEB_ENDFLAG)) {
    const std::uint8_t m[CELEB_ENDBYTES] = {CELEB_ENDMSG};
    NETG_broadcast(m, static_cast<int>(CELEB_ENDBYTES), CELEB_NETMASK);
  }
  celebactive = 0;
  clearloadbusy();
  if (subject && subject->model) {
    DisplayObject* m = subject->model;
    // Within CELEB_MODELBYTE only the CELEB_KEEP bits survive; bits outside that mask are
    // unchanged.
    m->flags = (m->flags & ~CELEB_MODELBYTE) | (m->flags & CELEB_KEEP);
    layer->playanim(subject, CELEB_RESTANIM);
    layer->advance(m, 480);
    m->flags |= CELEB_GRAVITY;
  }
  if (bank) layer->release(bank);
  bank = 0;
  bankhandle = 0;
  animstarted = 0;
  waited = 0;
  subject = nullptr;
  // Counts through the variants and wraps to 0 after the last. A number above the range, which a
  // start message may set, is followed by a random one.
  if (celebvariant < CELEB_VARIANTS - 1) celebvariant++;
  else if (celebvariant == CELEB_VARIANTS - 1) celebvariant = 0;
  else celebvariant = static_cast<std::uint16_t>(SYS_randrange(CELEB_VARIANTS));
}

void CELEB_stop() {
  SHELL_step("CELEB_stop");
  if (celebactive) CELEB_end();
  celebactive = 0;
}

int CELEB_active() { return static_cast<std::uint16_t>(celebactive); }

void CELEB_posemodel(FieldPlayer* p) {
  if (!p || !p->model || !ballobject) return;
  std::int32_t position[3];
  std::uint16_t angles[3];
  if (!MDL_partworld(p->model, BALL_HANDPART, position, angles)) return;
  ballobject->x = position[0];
  ballobject->y = position[1];
  ballobject->z = position[2];
  // With the previous position equal to the new one, the ball does not appear to have travelled
  // from its old place to the hand.
  for (int i = 0; i < 3; i++) ballprevpos[i] = position[i];
}

// A null player only ends the current scene.
void CELEB_leavefield(FieldPlayer* p) {
  INJ_endscene();
  if (p) INJ_startscene(p, 4);
}

void CELEB_setcamera(FieldPlayer* p) { cameraplayer = p; }
FieldPlayer* CELEB_camera() { return cameraplayer; }
FieldPlayer* CELEB_subject() { return subject; }
int CELEB_started() { return static_cast<int>(animstarted); }

void CELEB_startmessage(std::uint8_t out[CELEB_STARTBYTES], int team, int slot, int variant) {
  out[0] = CELEB_STARTMSG;
  out[1] = static_cast<std::uint8_t>(team);
  out[2] = static_cast<std::uint8_t>(slot);
  out[3] = static_cast<std::uint8_t>(variant & 0xFF);
  out[4] = static_cast<std::uint8_t>((variant >> 8) & 0xFF);
}

int CELEB_netstart(const NetConnection* from, std::span<const std::uint8_t> m) {
  constexpr const char* who = "CELEB_netstart";
  // The length is settled before any byte is read, and every refusal comes before the running
  // celebration is touched.
  if (m.size() != CELEB_STARTBYTES || m[0] != CELEB_STARTMSG) return drop(who, CELEB_STARTMSG, "WRONG LENGTH");
  if (const char* why = notfromhost(from)) return drop(who, CELEB_STARTMSG, why);
  const int team = m[1], slot = m[2];
  const int variant = m[3] | m[4] << 8;
  if (team > 1) return drop(who, CELEB_STARTMSG, "NO SUCH TEAM");
  if (slot > 10) return drop(who, CELEB_STARTMSG, "NO SUCH SLOT");
  if (variant > CELEB_FORCEDVARIANT) return drop(who, CELEB_STARTMSG, "NO SUCH VARIANT");
  FieldPlayer* p = PLYR_get(team, slot);
  if (!p || !p->model) return drop(who, CELEB_STARTMSG, "NO SUCH PLAYER");
  // This order matters: CELEB_end releases the old bank, which CELEB_start would overwrite, and it
  // also advances celebvariant, so the host's variant is stored after it.
  if (celebactive) CELEB_end();
  CELEB_leavefield(p);
  celebvariant = static_cast<std::uint16_t>(variant);
  CELEB_start(p);
  // Removed first so that a second start message does not leave two processes, which would use up
  // the waiting steps twice as fast.
  PROC_removefn(celebprocess);
  PROC_add(celebprocess, 10, 1);
  return 1;
}

int CELEB_netend(const NetConnection* from, std::span<const std::uint8_t> m) {
  constexpr const char* who = "CELEB_netend";
  if (m.size() != CELEB_ENDBYTES || m[0] != CELEB_ENDMSG) return drop(who, CELEB_ENDMSG, "WRONG LENGTH");
  if (const char* why = notfromhost(from)) return drop(who, CELEB_ENDMSG, why);
  PROC_removefn(celebprocess);
  if (celebactive) CELEB_end();
  return 1;
}

// Plain reset: nothing is released or sent, and the variant becomes 0, not a random one as in
// CELEB_init.
void CELEB_clear() {
  layer = &gamelayer;
  celebactive = 0;
  celebvariant = 0;
  subject = nullptr;
  cameraplayer = nullptr;
  bankhandle = 0;
  bank = 0;
  animstarted = 0;
  waited = 0;
}

// Takes the first alternative whose first byte equals classbyte and copies all four bytes, that
// one included. On a result of 0 params is unchanged.
int CELEB_findsequence(FieldPlayer* player, int classbyte, int params[4]) {
  if (!player || !player->model || !params || !ANIM_active()) return 0;
  const AnimWorkList* list = ANIM_countsequences(player->model, CELEB_SEQUENCEKEY);
  std::uint8_t bytes[ANIM_WORKMAX][4] = {};
  const int n = GSPR_alternatives(list, bytes, ANIM_WORKMAX);
  for (int i = 0; i < n; i++) {
    if (bytes[i][0] != classbyte) continue;
    for (int j = 0; j < 4; j++) params[j] = bytes[i][j];
    return 1;
  }
  return 0;
}
