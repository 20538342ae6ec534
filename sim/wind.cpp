/*
 * Drives the wind gauge and the aiming of a kick, locally or across a network game.
 * UCTL_windforkick finds the kicker and either starts the display here or asks the kicker's
 * machine to. The start adds windprocess, which steps windstate from WIND_WAITING through
 * WIND_LOADING to WIND_SHOWN, or from WIND_CALM to WIND_IDLE, and then removes itself. The aim
 * lives in the kicker's scratch word, moved by UCTL_steerkick, or in netaim, moved by aimprocess,
 * and UCTL_drawwind turns the live one into bars. UCTL_endwind has to come before another start,
 * because PF_WINDSHOWN blocks a second one.
 */
#include "sim/wind.h"

#include <algorithm>

#include "core/input/padwords.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/input/ctrl.h"
#include "core/proc.h"
#include "core/seams/control_seam.h"
#include "core/seams/simplay_seam.h"
#include "net/netgame.h"
#include "render/views.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/overlay.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "ui/pointer.h"
#include "sim/presentation.h"

// WIND_IDLE covers two cases, no display or a calm gauge on screen, because windprocess goes back
// to it after setting up the calm picture; PF_WINDSHOWN tells them apart.
std::uint16_t windstate = WIND_IDLE;
std::int16_t windpicture = -1;
WindGauge windgauge;
NetAimRecord netaim;
int netaimcontroller = -1;
std::int32_t netkickpower = 0;
FieldPlayer* windkicker = nullptr;

namespace {
constexpr int kPointerMode = 8;
constexpr int kStrongWind = 332;
constexpr std::uint8_t kKickCommand = 32;

bool displayrunning = false;  // the display process is due each frame
bool aimrunning = false;      // the network aim process likewise
bool raisednointerrupt = false;
// Set while our pointer mode is pushed, so that repeated calls of UCTL_endwind or
// UCTL_windshutdown pop it only once.
bool pushedpointer = false;
std::uint32_t lastnumber = 0;  // the clock when the strength number was last drawn

bool networkgame() { return NETG_connectedplayer() != nullptr; }

int cameraheading() {
  std::uint16_t angles[3] = {0, 0, 0};
  if (fieldview) VIEW_getangles(fieldview, angles);
  return angles[1];
}

// The heading of the direction bits >> 8 (0-15), -1 for none.
int directionof(std::uint32_t word) {
  const int h = UCTL_directiontable[(word >> 20) & 15];
  return h < 0 ? -1 : (h >> 8) & 15;
}

void windprocessroutine(Process*);
void aimprocessroutine(Process*);

void createobjects(int entry) {
  windgauge.shown = true;
  windgauge.picture = entry;
  // The remainder is 0 to 331, so the band is 0 to 3, and bands 2 and 3 share the word 100. A
  // strength of 400 leaves 68, which is band 0 and gives 300; its number is 400 / 19 = 21.
  const int band = (windstrength % kStrongWind) / 110;
  const int word = band == 0 ? 300 : band == 1 ? 200 : 100;
  windgauge.playback[0] = windgauge.playback[1] = word;
  windgauge.strength = windstrength / 19;
  windgauge.aimbar = windgauge.powerbar = 0;
  windgauge.aimpixels = windgauge.powerpixels = 0;
  lastnumber = gameclock;
}

void stopdisplayprocess() {
  displayrunning = false;
  PROC_removefn(windprocessroutine);
}

void stopaimprocess() {
  aimrunning = false;
  PROC_removefn(aimprocessroutine);
}

// Does one step of the display. The process list, UCTL_runwindprocess and UCTL_waitwind all come
// here, so the flag test makes a call after the last step do nothing.
void windprocess() {
  if (!displayrunning) return;
  switch (windstate) {
    case WIND_WAITING:
      if (!PIC_loaderbusy() && PIC_requestasync(WIND_FIRSTPICTURE + windpicture)) windstate = WIND_LOADING;
      break;
    case WIND_LOADING:
      if (PIC_arrived()) {
        PIC_cancel();
        createobjects(WIND_FIRSTPICTURE + windpicture);
        windstate = WIND_SHOWN;
        stopdisplayprocess();
      }
      break;
    case WIND_CALM:
      createobjects(WIND_CALMPICTURE);
      windstate = WIND_IDLE;
      stopdisplayprocess();
      break;
    default:
      stopdisplayprocess();
      break;
  }
}

// Step 0 arms the timer, step 1 reads the stick and button once per run, and step 2 sends the
// result on the run after the kick is fixed. A slot outside the pad range reads as no input, so
// the timer then simply runs out.
void aimprocess() {
  if (!aimrunning) return;
  const int slot = netaim.slot;
  const std::uint32_t word = slot >= 0 && slot < CTL_SLOTS ? padinput[slot] : 0;
  const std::uint32_t pressed = slot >= 0 && slot < CTL_SLOTS ? word & ~padprevious[slot] : 0;
  switch (netaim.step) {
    case 0:
      netaim.timer = 60;
      netaim.step = 1;
      break;
    case 1:
      if (!(playflags & PF_NOINTERRUPT)) {
        playflags |= PF_NOINTERRUPT;
        raisednointerrupt = true;
      }
      netaim.aim = UCTL_adjustaim(netaim.aim, directionof(word), 1);
      // Leaving here skips the power update, so the kick keeps the power of the run before. When
      // the timer runs out, that is the value for timer 0, which is 0.
      if (--netaim.timer < 0 || (pressed & BTN_2)) {
        netaim.step = 2;
        break;
      }
      netaim.power = UCTL_powerfortimer(netaim.timer);
      break;
    default: {
      stopaimprocess();
      std::uint8_t m[WIND_AIMBYTES];
      netaim.step = 2;
      UCTL_aimmessage(netaim, m);
      NetPlayer* host = nullptr;
      for (int n = 0; NetPlayer* p = NETG_getplayer(n); n++)
        if (p->flags & NETP_HOST) host = p;
      if (host) NETG_sendto(host, m, WIND_AIMBYTES);
      break;
    }
  }
}

void windprocessroutine(Process*) { windprocess(); }
void aimprocessroutine(Process*) { aimprocess(); }

// Puts the low byte first whatever the machine's byte order: -5 becomes FB FF FF FF, and readint
// turns it back into -5.
void writeint(std::uint8_t* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; i++) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int32_t readint(const std::uint8_t* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; i++) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}
}  // namespace

int UCTL_windpictureindex(int direction, int strength, int heading) {
  // Adding 255 centres each 512-unit sector on its direction, and the second modulo lifts negative
  // remainders into 0 to 4095. A difference of 256 gives 511 and sector 0, 257 gives 512 and
  // sector 1, and -256 gives -1, which wraps to 4095 and sector 7.
  const int sector = ((((direction - heading + 255) % 4096) + 4096) % 4096 >> 9) & 7;
  return strength < kStrongWind ? sector + 8 : sector;
}

std::int32_t UCTL_adjustaim(std::int32_t aim, int d, int ticks) {
  if (d >= 2 && d <= 7) aim += 5 * ticks;
  else if (d >= 10 && d <= 15) aim -= 5 * ticks;
  return std::clamp<std::int32_t>(aim, -WIND_AIMLIMIT, WIND_AIMLIMIT);
}

std::int32_t UCTL_powerfortimer(std::int32_t timer) {
  // The meter climbs by 1 per timer step and then falls by 4: timer 60 gives 0, 36 gives 24, 12
  // gives the full 48, 6 gives 24 and 0 gives 0 again.
  const std::int32_t x = timer - 12;
  const std::int32_t v = x < 0 ? 4 * x : -x;
  return std::clamp<std::int32_t>(v, -WIND_POWERLIMIT, 0) + WIND_POWERLIMIT;
}

void UCTL_initwindsprites() {
  windgauge = WindGauge{};
}

void UCTL_initwind() {
  UCTL_initwindsprites();
  windpicture = -1;
  windstate = WIND_IDLE;
}

namespace {
void startdisplay(bool aiming) {
  if (playflags & PF_WINDSHOWN) return;
  netaim = NetAimRecord{};
  netaim.slot = -1;
  PTR_pushmode(0, kPointerMode);
  pushedpointer = true;
  if (windstrength == 0) {
    windstate = WIND_CALM;
    windpicture = -1;
  } else {
    windpicture = static_cast<std::int16_t>(UCTL_windpictureindex(winddirection, windstrength, cameraheading()));
    // WIND_LOADING means the loader has accepted the request; UCTL_endwind relies on this to know
    // whether there is a picture to cancel and release.
    if (PIC_loaderbusy() || !PIC_requestasync(WIND_FIRSTPICTURE + windpicture))
      windstate = WIND_WAITING;
    else
      windstate = WIND_LOADING;
  }
  displayrunning = true;
  PROC_add(windprocessroutine, 1, 1);
  if (aiming) {
    aimrunning = true;
    PROC_add(aimprocessroutine, 1, 1);
  }
  playflags |= PF_WINDSHOWN;
}
}  // namespace

// The aim process runs only where message 60 asked for it: on the host (or
// without a network game) the kicker's steer routine aims.
void UCTL_startwind() { startdisplay(false); }
void UCTL_runwindprocess() { windprocess(); }
void UCTL_runaimprocess() { aimprocess(); }

// On the host of a network game the display starts here only when the kicking controller is local.
// For a remote one the owner is asked, and netaimcontroller records whose answer to accept. With
// no human controller on the offense, the host shows nothing.
void UCTL_windforkick() {
  windkicker = nullptr;
  for (int slot = 0; slot < 11 && !windkicker; slot++) {
    std::uint8_t read[4] = {};
    if (AI_getplaycommand(offenseteam, slot, kKickCommand, 0, read) >= 0) windkicker = PLYR_get(offenseteam, slot);
  }
  if (!networkgame() || !NETG_ishost(0)) {
    UCTL_startwind();
    return;
  }
  if (netaimcontroller == -2) return;
  // The kicking side's human.
  int kicker = -1;
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF && kicker < 0; i++)
    if (matchcontrollers[i] < CTL_SLOTS && controllerteam[matchcontrollers[i]] == offenseteam) kicker = matchcontrollers[i];
  if (kicker < 0) return;
  NetPlayer* owner = NETG_playerbycontroller(kicker);
  if (!owner || owner->firstslot == 255 || kicker < owner->firstslot) return;
  if (owner->flags & NETP_LOCAL) {
    UCTL_startwind();
    return;
  }
  netaimcontroller = kicker;
  // The index counts from the owner's first slot: controller 3 of an owner whose slots begin at 2
  // goes out as 1, and the receiver adds its own first slot back.
  const std::uint8_t m[3] = {NETM_WINDSTART, 1, static_cast<std::uint8_t>(kicker - owner->firstslot)};
  NETG_sendto(owner, m, 3);
}

void UCTL_stopwind() {
  if (networkgame() && NETG_ishost(0) && netaimcontroller >= 0) {
    if (NetPlayer* owner = NETG_playerbycontroller(netaimcontroller)) {
      const std::uint8_t m[2] = {NETM_WINDSTART, 0};
      NETG_sendto(owner, m, 2);
    }
    netaimcontroller = -1;
  }
  UCTL_endwind();
}

// What must be undone depends on the state: WIND_WAITING has no accepted request, WIND_LOADING has
// one under way, WIND_SHOWN holds a picture, and WIND_IDLE may still show the calm gauge. The
// releases need windpicture, so it is reset only after the switch.
void UCTL_endwind() {
  switch (windstate) {
    case WIND_WAITING:
      stopdisplayprocess();
      break;
    case WIND_LOADING:
      PIC_cancel();
      stopdisplayprocess();
      PIC_releaseentry(WIND_FIRSTPICTURE + windpicture);
      break;
    case WIND_SHOWN:
      PIC_releaseentry(WIND_FIRSTPICTURE + windpicture);
      [[fallthrough]];
    case WIND_IDLE:
      windgauge = WindGauge{};
      break;
    case WIND_CALM:
      stopdisplayprocess();
      break;
    default:
      break;
  }
  windstate = WIND_IDLE;
  windpicture = -1;
  stopaimprocess();
  if (pushedpointer) PTR_popmode(kPointerMode);
  pushedpointer = false;
  playflags &= ~PF_WINDSHOWN;
  if (raisednointerrupt) playflags &= ~PF_NOINTERRUPT;
  raisednointerrupt = false;
}

// Runs windprocess directly instead of waiting for the process list. A calm wind loads nothing, so
// this returns at once and the calm gauge is set up by the next process run.
void UCTL_waitwind() {
  // The load is driven frame by frame; a bound keeps a lost load from
  // hanging the match.
  for (int frames = 0; frames < 600 && (windstate == WIND_WAITING || windstate == WIND_LOADING); frames++) windprocess();
}

void UCTL_drawwind() {
  if (windstate == WIND_SHOWN && gameclock - lastnumber >= 15) {
    windgauge.strength = windstrength / 19;
    lastnumber = gameclock;
  }
  if (!windgauge.shown) return;
  std::int32_t aim = 0, power = 0;
  // Network aiming takes precedence. The kicker's own aim has no power meter, so that bar stays at
  // 0, and with neither source the bars keep their last values.
  if (aimrunning) {
    aim = netaim.aim;
    power = netaim.power;
  } else if (windkicker) {
    aim = windkicker->scratch[KICK_AIMWORD];
  } else {
    return;
  }
  if (pres::CAM_getpreset() == 5 && down == -1) aim = -aim;
  // The full aim of 240 would give 256, so the clamp holds it at 255, or 126 pixels; an aim of 120
  // gives 128, or 63 pixels.
  windgauge.aimbar = std::clamp(aim * 256 / WIND_AIMLIMIT, -255, 255);
  windgauge.powerbar = std::clamp(power * 256 / WIND_POWERLIMIT, 0, 255);
  windgauge.aimpixels = windgauge.aimbar * 127 / 256;
  windgauge.powerpixels = windgauge.powerbar * 127 / 256;
}

int UCTL_windshown() { return (playflags & PF_WINDSHOWN) ? 1 : 0; }

int UCTL_steerkick(FieldPlayer* p) {
  if (!p || !(p->controller & CTL_HUMAN)) return 0;
  const int slot = p->controller & CTL_SLOTMASK;
  if (slot >= CTL_SLOTS) return 0;
  const std::uint32_t word = padinput[slot];
  // The presses are taken, as every steer routine takes them: a steered
  // kicker is never given the touched test that would otherwise mark the
  // word as seen, so a held button 2 would count again on every frame and
  // again for the routine that follows the kick.
  const std::uint32_t pressed = UCTL_takepresses(slot);
  int d = directionof(word);
  // Half a turn swaps the two aiming sides: heading 4 becomes 12, so the aim moves the other way.
  if (d >= 0 && pres::CAM_getpreset() == 5 && p->team == defenseteam) d = (d + 8) & 15;
  // The presses are already taken at this point, so a button pushed while the aim is locked is
  // spent and cannot fix the kick later.
  if (p->scratch[KICK_LOCKWORD] < 0) return 0;
  windkicker = p;
  p->scratch[KICK_AIMWORD] = UCTL_adjustaim(p->scratch[KICK_AIMWORD], d, static_cast<int>(frameticks));
  if (pressed & BTN_2) p->flags |= PL_BEYOND;
  return 0;
}

void UCTL_aimmessage(const NetAimRecord& r, std::uint8_t out[WIND_AIMBYTES]) {
  out[0] = NETM_KICKAIM;
  out[1] = r.step;
  writeint(out + 2, r.aim);
  writeint(out + 6, r.power);
}

int UCTL_netreceivewind(std::span<const std::uint8_t> m) {
  if (NETG_ishost(1)) {
    errorf("UCTL_netreceivewind - message 60 is the host's own, dropped\n");
    return 0;
  }
  if (m.size() == 2 && m[0] == NETM_WINDSTART && m[1] == 0) {
    UCTL_endwind();
    return 1;
  }
  const NetPlayer* me = NETG_localplayer();
  if (m.size() != 3 || m[0] != NETM_WINDSTART || m[1] != 1 || !me || me->firstslot == 255 ||
      m[2] >= me->controllers || me->firstslot + m[2] >= CTL_SLOTS) {
    errorf("UCTL_netreceivewind - message 60 of %zu bytes names no controller of this machine, dropped\n", m.size());
    return 0;
  }
  // startdisplay returns early while a display is up, so the old one is ended first. The slot is
  // filled in afterwards because startdisplay resets netaim.
  if (playflags & PF_WINDSHOWN) UCTL_endwind();
  startdisplay(true);
  netaim.slot = me->firstslot + m[2];
  return 1;
}

int UCTL_netreceiveaim(const NetConnection* conn, std::span<const std::uint8_t> m) {
  if (!NETG_ishost(0) || netaimcontroller < 0) {
    errorf("UCTL_netreceiveaim - no kicker is awaited, message 61 dropped\n");
    return 0;
  }
  if (m.size() != WIND_AIMBYTES || m[0] != NETM_KICKAIM || m[1] != 2) {
    errorf("UCTL_netreceiveaim - message 61 of %zu bytes, dropped\n", m.size());
    return 0;
  }
  const NetPlayer* from = conn ? NETG_playerbyconn(conn) : nullptr;
  if (!from || from != NETG_playerbycontroller(netaimcontroller)) {
    errorf("UCTL_netreceiveaim - message 61 from a machine that does not aim, dropped\n");
    return 0;
  }
  const std::int32_t aim = std::clamp<std::int32_t>(readint(m.data() + 2), -WIND_AIMLIMIT, WIND_AIMLIMIT);
  netkickpower = std::clamp<std::int32_t>(readint(m.data() + 6), 0, WIND_POWERLIMIT);
  // Sets the same flag as button 2 does in UCTL_steerkick, so both ways of aiming end alike.
  // Without a kicker only the power is kept.
  if (windkicker) {
    windkicker->scratch[KICK_AIMWORD] = aim;
    windkicker->flags |= PL_BEYOND;
  }
  // With nobody awaited any more, a second message 61 for the same kick is dropped.
  netaimcontroller = -1;
  return 1;
}

// Unlike UCTL_endwind, this also forgets the kicker, the received power and a -2 in
// netaimcontroller.
void UCTL_windshutdown() {
  stopdisplayprocess();
  stopaimprocess();
  if (pushedpointer) PTR_popmode(kPointerMode);
  pushedpointer = false;
  if (raisednointerrupt) playflags &= ~PF_NOINTERRUPT;
  raisednointerrupt = false;
  windstate = WIND_IDLE;
  windpicture = -1;
  windgauge = WindGauge{};
  netaim = NetAimRecord{};
  netaim.slot = -1;
  netaimcontroller = -1;
  netkickpower = 0;
  windkicker = nullptr;
  lastnumber = 0;
}
