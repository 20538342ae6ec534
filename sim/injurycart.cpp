/*
 * Drives a cart in from one side, has it collect the injured player and carries him off the other
 * side, one state step per FLOW_carttick. FLOW_startinjurycart prepares the run, FLOW_markinjury
 * lets it proceed, and the last state returns it to idle. Movement is worked out on cartbody and
 * then copied by mirror() to the display object, so the state tests read the body and not the
 * object. FLOW_savecart and FLOW_restorecart remove and rebuild that object in mid-run.
 * FLOW_setcartscene must supply a layer before a cart can be drawn.
 */
#include "sim/injurycart.h"

#include "audio/speech.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/seams/flow_seam.h"
#include "core/seams/officials_seam.h"
#include "core/seams/simplay_seam.h"
#include "net/netgame.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/fieldplayer.h"
#include "sim/motion.h"
#include "sim/officials.h"
#include "sim/playeranim.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

// 0 prepared, 1 waiting for the play to end, 2 driving in, 3 stopped at the player, 4 player
// hidden, 5 and 6 driving off, 7 player set down beyond the side, 8 idle.
std::int32_t cartstate = 8;
// States 1 and 7 do not pass while this is 0; finishing the run clears it for the next injury.
std::int32_t injurymarked = 0;
// Shifts the stopping point of state 2: a positive value lets the cart drive further before it
// stops.
std::int32_t cartoffset = 0;
std::int32_t carttimer = 0;

namespace {

constexpr std::uint32_t kHidden = DF_SHOWN | 0x4;  // both bits shown: the model is drawn
constexpr std::uint32_t kCartFlags = DF_GRAVITY | DF_FRICTION;
constexpr int kAcross = 3072;
constexpr std::uint8_t kStandAnim = 54;

FieldPlayer* injuredplayer = nullptr;
DisplayObject* cartobject = nullptr;
DisplayObject cartbody{};   // where the cart is, with its motion words
FieldPlayer cartdriver{};   // lets the running step steer the body
DisplayLayer* cartlayer = nullptr;
std::uint16_t cartpack = 0;
std::uint32_t cartentry = CART_MODELENTRY;
struct Saved {
  std::int32_t x = 0, y = 0, z = 0;
  std::uint16_t rotation[3] = {};
} saved;

// Converts whole units to 16.16 fixed point: units(512) is 33554432. n has to stay within -32768
// to 32767 to fit the result.
std::int32_t units(int n) { return n * 65536; }
std::uint32_t ticks() { return frameticks; }

void hide(FieldPlayer* p) {
  if (p && p->model) p->model->flags &= ~kHidden;
}
void show(FieldPlayer* p) {
  if (p && p->model) p->model->flags |= kHidden;
}

// The body's place and visibility copied into the display object.
void mirror() {
  if (!cartobject) return;
  cartobject->x = cartbody.x;
  cartobject->y = cartbody.y;
  cartobject->z = cartbody.z;
  // Replaces just the shown, gravity and friction bits, so other flags set on the display object
  // survive each copy.
  cartobject->flags = (cartobject->flags & ~(DF_SHOWN | kCartFlags)) | (cartbody.flags & (DF_SHOWN | kCartFlags));
}

void setshown(bool on) {
  if (on)
    cartbody.flags |= DF_SHOWN;
  else
    cartbody.flags &= ~DF_SHOWN;
  mirror();
}

void makeobject(const std::uint16_t rotation[3]) {
  cartobject = nullptr;
  // Without a layer, or when creation fails, cartobject stays null and the later code has to cope
  // with that.
  if (!cartlayer) return;
  ModelCreate create{0, nullptr, cartentry, cartpack};
  cartobject = OBJ_create(cartlayer, 8, &create);
  if (!cartobject) {
    errorf("FLOW_startinjurycart - no display object for the cart; it drives unseen\n");
    return;
  }
  const std::int32_t scale[3] = {CART_SCALE, CART_SCALE, CART_SCALE};
  MODEL_setscalexyz(cartobject, scale);
  MODEL_setrotation(cartobject, static_cast<std::int16_t>(rotation[0]), static_cast<std::int16_t>(rotation[1]),
                    static_cast<std::int16_t>(rotation[2]));
  cartobject->routine = FLOW_carttick;
  mirror();
}

void dropobject() {
  // The object is destroyed on the current cartlayer, so this must run before FLOW_setcartscene
  // switches to another layer.
  if (cartobject && cartlayer) OBJ_destroy(cartlayer, cartobject);
  cartobject = nullptr;
}

void runstep() {
  // The run step acts on cartbody through cartdriver.model; the fly step then moves the body by
  // the frame's ticks.
  PLYR_run(&cartdriver, kAcross, 0);
  MOTION_flystep(&cartbody, static_cast<int>(ticks()));
  mirror();
}

void clearway() { FLOW_clearspace(cartbody.x, cartbody.y, 0, 0, 8, 8, 4, injuredplayer); }

// The cart's body at (x, y), still, with the creation settings.
void placebody(std::int32_t x, std::int32_t y, std::int32_t z) {
  cartbody = DisplayObject{};
  cartbody.classid = OBJ_NOCLASS;
  cartbody.flags = kCartFlags;
  cartbody.x = x;
  cartbody.y = y;
  cartbody.z = z;
  ObjMotion& m = OBJ_motion(&cartbody);
  m.mass = 50;
  m.gravity = 0x1000;
  m.stopspeed = 0;
  cartdriver = FieldPlayer{};
  // Team 2 keeps the driver apart from the match teams 0 and 1.
  cartdriver.team = 2;
  cartdriver.model = &cartbody;
}

// Hands a human's controller from the injured player to the first teammate in slots 0-10 not under
// human control. The controller number is read before the release; if no teammate qualifies,
// control stays where it is.
void movecontrol(FieldPlayer* p) {
  if (!(p->controller & CTL_HUMAN) || p->team > 1) return;
  const int controller = p->controller & CTL_SLOTMASK;
  for (int s = 0; s < 11; s++) {
    FieldPlayer* q = PLYR_get(p->team, s);
    if (q && q != p && !(q->controller & CTL_HUMAN)) {
      PLYR_releasecontrol(p);
      PLYR_givecontrol(q, controller);
      return;
    }
  }
}

}  // namespace

void FLOW_setcartscene(DisplayLayer* layer, std::uint16_t pack, std::uint32_t entry) {
  cartlayer = layer;
  cartpack = pack;
  cartentry = entry;
}

int FLOW_startinjurycart(int kind, FieldPlayer* player) {
  if (NETG_connectedplayer()) return 0;
  // Anything but kind 1 with a modelled player still answers 1, but starts no cart and leaves a
  // running one alone.
  if (kind != 1 || !player || !player->model) return 1;
  dropobject();
  injuredplayer = player;
  movecontrol(player);
  SPEECH_stop();
  placebody(units(512), player->model->y - units(32), 0);
  const std::uint16_t flat[3] = {0, 0, 0};
  makeobject(flat);
  cartstate = 0;
  carttimer = 0;
  cartoffset = 0;
  return 1;
}

void FLOW_carttick(DisplayObject*) {
  if (cartstate == 8 || !injuredplayer) return;
  if (cartobject) {
    MODEL_cyclepalette(cartobject, 0, 15);
    MODEL_cyclepalette(cartobject, 16, 31);
  }
  FieldPlayer* p = injuredplayer;
  switch (cartstate) {
    case 0:
      PLYR_run(&cartdriver, kAcross, 0);
      cartstate = 1;
      break;
    case 1:
      if ((playflags & PF_LIVE) || !injurymarked) break;
      // The place is taken again because the player may have moved while state 1 waited.
      cartbody.x = units(512);
      cartbody.y = p->model->y - units(32);
      setshown(true);
      cartoffset = 0;
      pres::CAM_focusshot(14, p);
      pres::CUE_dispatch(2, 23);
      cartstate = 2;
      break;
    case 2:
      runstep();
      clearway();
      // The cart drives toward lower x and stops 16 units short: with the player at 100 and no
      // offset, it stops once x falls below 84. The 64-bit sum cannot overflow.
      if (static_cast<std::int64_t>(cartbody.x) + units(16) + cartoffset < p->model->x) {
        pres::CAM_setfocusobject(14, cartobject);
        carttimer = 0;
        cartstate = 3;
      }
      break;
    case 3:
      clearway();
      carttimer += static_cast<std::int32_t>(ticks());
      if (carttimer > 120) {
        p->model->flags &= ~(DF_LOCKED | DF_BUSY | DF_MARKS | DF_RULEDDOWN);
        // updatingplayer is switched to the injured player just for this command and then put
        // back, so the caller's own player update is undisturbed.
        FieldPlayer* const before = updatingplayer;
        updatingplayer = p;
        const AiCommand getup{CMD_GETUP, 0, 0, 0};
        AI_setcommand(p, &getup);
        updatingplayer = before;
        p->model->flags |= DF_BUSY;
        hide(p);
        pres::CAM_focusshot(14, p);
        cartstate = 4;
      }
      break;
    case 4:
      clearway();
      hide(p);
      carttimer += static_cast<std::int32_t>(ticks());
      if (carttimer > 120) {
        pres::CAM_focusshot(14, p);
        cartstate = 5;
      }
      break;
    case 5:
    case 6:
      // Hidden again on each tick, so that a show from elsewhere, such as FLOW_showinjured, does
      // not leave him visible during the ride.
      hide(p);
      runstep();
      clearway();
      if (cartstate == 5 && cartbody.x < units(-400)) {
        pres::CAM_setfocusobject(14, cartobject);
        cartstate = 6;
      } else if (cartstate == 6 && cartbody.x < units(-512)) {
        // The player reappears beside the cart, 4 units lower in y, and loses the DF_BUSY flag
        // held since state 3.
        p->model->x = cartbody.x;
        p->model->y = cartbody.y - units(4);
        show(p);
        p->model->flags &= ~DF_BUSY;
        PLYR_startanim(p, kStandAnim, nullptr);
        pres::CAM_setfocuscode(2);
        cartstate = 7;
      }
      break;
    case 7:
      if (!injurymarked) break;
      if (!pres::CAM_holding()) pres::CAM_startflowhold(15);
      dropobject();
      cartstate = 8;
      injuredplayer = nullptr;
      injurymarked = 0;
      break;
    default:
      break;
  }
}

// Takes only the display object away; state, timer and injured player stay in place for
// FLOW_restorecart. With no object, the saved rotation is zero.
void FLOW_savecart() {
  if (cartstate == 8) return;
  saved.x = cartbody.x;
  saved.y = cartbody.y;
  saved.z = cartbody.z;
  saved.rotation[0] = saved.rotation[1] = saved.rotation[2] = 0;
  if (cartobject) MODEL_getrotation(cartobject, saved.rotation);
  dropobject();
  pres::CAM_setfocuscode(2);
}

void FLOW_restorecart() {
  if (cartstate == 8) return;
  cartbody.x = saved.x;
  cartbody.y = saved.y;
  cartbody.z = saved.z;
  // Set as shown first; states 0 and 1 hide the cart again below, since it has not yet driven in.
  cartbody.flags = kCartFlags | DF_SHOWN;
  makeobject(saved.rotation);
  FieldPlayer* p = injuredplayer;
  switch (cartstate) {
    case 0:
    case 1:
      setshown(false);
      show(p);
      break;
    case 2:
    case 3:
      pres::CAM_setfocusobject(14, cartobject);
      if (cartstate == 2)
        show(p);
      else
        hide(p);
      break;
    case 4:
      hide(p);
      break;
    case 5:
      hide(p);
      pres::CAM_setfocusobject(14, cartobject);
      break;
    case 6:
      pres::CAM_setfocuscode(2);
      break;
    case 7:
      show(p);
      break;
    default:
      break;
  }
}

void FLOW_hideinjured() {
  if (cartstate != 8) hide(injuredplayer);
}
void FLOW_showinjured() {
  if (cartstate != 8) show(injuredplayer);
}

void FLOW_markinjury() { injurymarked = 1; }

void INJ_lookatinjured() {
  if (injurymarked && injuredplayer && injuredplayer->model) pres::CAM_focusshot(14, injuredplayer);
}
int FLOW_injurycartidle() { return cartstate == 8 ? 1 : 0; }
FieldPlayer* FLOW_injuredplayer() { return injuredplayer; }
DisplayObject* FLOW_cartobject() { return cartobject; }
void FLOW_cartposition(std::int32_t xyz[3]) {
  xyz[0] = cartbody.x;
  xyz[1] = cartbody.y;
  xyz[2] = cartbody.z;
}

// Destroys the object before the reset, which merely forgets the pointer.
void FLOW_endcart() {
  dropobject();
  FLOW_resetcart();
}

// Also drops the layer and pack, so FLOW_setcartscene is needed again before the next visible
// cart.
void FLOW_resetcart() {
  cartstate = 8;
  injurymarked = 0;
  cartoffset = 0;
  carttimer = 0;
  injuredplayer = nullptr;
  cartobject = nullptr;
  cartbody = DisplayObject{};
  cartdriver = FieldPlayer{};
  saved = Saved{};
  cartlayer = nullptr;
  cartpack = 0;
  cartentry = CART_MODELENTRY;
}
