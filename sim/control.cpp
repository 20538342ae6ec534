/*
 * Gives human controllers their field players and keeps the markers, icons and name plates that
 * show who is controlled. The list matchcontrollers, ended by 0xFF, drives nearly all of it: a
 * change waits in the pending arrays until UCTL_applycontrollerchange copies it, and
 * UCTL_assigncontrolfrom then hands out players in list order. UCTL_initicons must run before
 * UCTL_drawicons does anything, and UCTL_drawicons rebuilds the markers from the current players
 * on each call. In a network game the host broadcasts show and hide steps, and
 * UCTL_netreceiveicons replays them through the same functions, which send nothing on a client.
 */
#include "sim/control.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "net/netgame.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/overlay.h"
#include "sim/switching.h"
#include "sim/vocab.h"
#include "sim/lineup.h"
#include "sim/presentation.h"

// The first 0xFF ends the list, so it starts out empty; the extra entry leaves room for the end
// mark. pendingteam goes by controller number, not by list position.
std::uint8_t pendingcontrollers[17] = {0xFF};
std::uint8_t pendingteam[16] = {};
std::uint8_t controllerchange = 0;
std::uint8_t playercamera = 0;

// Indexed by position in the controller list; the ninth entry serves markers without a controller.
const std::array<std::array<std::uint8_t, 3>, 9> controllercolours = {{{240, 10, 10},
                                                                       {47, 59, 195},
                                                                       {21, 177, 0},
                                                                       {239, 239, 26},
                                                                       {161, 0, 255},
                                                                       {102, 21, 5},
                                                                       {255, 83, 0},
                                                                       {156, 130, 42},
                                                                       {143, 143, 143}}};

std::array<ControlSprite, 5> receivericons;
ControlSprite passcursor;
std::array<ControlSprite, 2> cursortemplates;
std::array<ControlSprite, UCTL_MARKERS> markers;
std::array<ControlSprite, 8> markercompanions;
// Each entry is team x 11 + slot, so 15 is team 1, slot 4; 255 means nobody.
std::uint8_t markerplayer[UCTL_MARKERS] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
// The list position of the controller that holds the ball carrier; 8 means none.
std::uint8_t carriermarkerowner = 8;
std::uint8_t markersshown = 0;
std::uint8_t iconsready = 0;
std::array<std::uint8_t, 10> playassignments{};

namespace {
// The icons of this play follow the one-button passer's stick (the pass
// cursor) instead of showing every receiver.
bool iconpassing = false;
// The receiver slot the one-button pass cursor sits over (-1 none).
int cursorreceiver = -1;

constexpr int kCursorValue = 1536;
constexpr std::uint8_t kNamesOverlay = 9;

bool namesoverlay() { return overlaytype == kNamesOverlay; }
bool validslot(int c) { return c >= 0 && c < CTL_SLOTS; }

template <typename F>
void formatchcontrollers(F f) {
  // f receives the list position and the controller number, which differ as soon as the list is
  // not 0, 1, 2 and so on.
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF; i++) f(i, matchcontrollers[i]);
}

// Null for a team or slot out of range, so a slot of 11 from UCTL_findformationslot needs no check
// of its own.
FieldPlayer* fieldplayer(int team, int slot) { return team >= 0 && team < 2 && slot >= 0 && slot < 11 ? fieldplayers[team][slot] : nullptr; }

// The formation position of a slot (its position byte), or the slot itself
// when the record is too short.
int positionof(std::span<const std::uint8_t> formation, int slot) {
  // The remainder keeps a stray byte within 0 to 10.
  const std::size_t at = static_cast<std::size_t>(UCTL_POSITIONBYTES + slot);
  return at < formation.size() ? formation[at] % 11 : slot;
}

// The player at formation position p of the team.
FieldPlayer* playerat(int team, std::span<const std::uint8_t> formation, int p) {
  // The reverse of positionof. With too short a record the position itself serves as the slot.
  const int slot = formation.size() >= UCTL_FORMATIONBYTES ? UCTL_findformationslot(p, formation) : p;
  return fieldplayer(team, slot);
}

void place(ControlSprite& s, const DisplayObject* o) {
  // Without a model the sprite keeps its last place. Otherwise z is set to 0, which leaves the
  // mark on the ground while the player is in the air.
  if (!o) return;
  s.x = o->x;
  s.y = o->y;
  s.z = 0;
}

const DisplayObject* modelof(const FieldPlayer* p) { return p ? p->model : nullptr; }

FieldPlayer* receiverplayer(int i) {
  if (i < 0 || i >= receiverlist.count || i >= 5) return nullptr;
  return fieldplayer(offenseteam, receiverlist.slot[static_cast<std::size_t>(i)]);
}

bool eligible(int slot) {
  for (int k = 0; k < eligiblereceivers.count && k < 5; k++)
    if (eligiblereceivers.slots[k] == slot) return true;
  return false;
}

// The offensive human's controller, or -1.
int offensecontroller() {
  // The first matching controller in the list wins; later ones on the same side are ignored.
  int found = -1;
  formatchcontrollers([&](int, int c) {
    if (found < 0 && validslot(c) && controllerteam[c] == offenseteam) found = c;
  });
  return found;
}
}  // namespace

// ---- The controller list ---------------------------------------------------------------------
int UCTL_countcontrollers() {
  int n = 0;
  while (n < CTL_SLOTS && matchcontrollers[n] != 0xFF) n++;
  return n;
}

void UCTL_requestcontrollerchange() { controllerchange = 1; }

void UCTL_applycontrollerchange() {
  if (!controllerchange) return;
  controllerchange = 0;
  int n = 0;
  for (; n < CTL_SLOTS && pendingcontrollers[n] != 0xFF; n++) {
    matchcontrollers[n] = pendingcontrollers[n];
    if (validslot(pendingcontrollers[n])) controllerteam[pendingcontrollers[n]] = pendingteam[pendingcontrollers[n]];
  }
  // n can reach CTL_SLOTS, so the list needs one entry beyond the slots for the end mark.
  matchcontrollers[n] = 0xFF;
  // The player camera follows one human only, so with no controller or several the view goes back
  // to the ball.
  if (n != 1) {
    playercamera = 0;
    pres::CAM_clearlock();
    pres::CAM_setbasefocus(ballobject);
  }
  UCTL_sethumansides();
  UCTL_clearplayerlocks();
  UCTL_buildcontrollermap();
  // Reads matchcontrollers, so it has to come after the copy above.
  UCTL_colourmarkers();
  CTRL_saveconfigs();
}

// ---- Assignment -------------------------------------------------------------------------------
std::span<const std::uint8_t> UCTL_currentformation(int team) {
  // A read-only view of the formation's bytes; nothing is copied.
  const std::span<std::uint8_t> f = pres::PBOOK_teamformation(team, PCALL_currentformation(team));
  return {f.data(), f.size()};
}

int UCTL_findformationslot(int number, std::span<const std::uint8_t> formation) {
  // 11, one past the last slot, stands both for a position not found and for a record too short to
  // search.
  if (formation.size() < static_cast<std::size_t>(UCTL_POSITIONBYTES + 11)) return 11;
  for (int slot = 0; slot < 11; slot++)
    if (formation[static_cast<std::size_t>(UCTL_POSITIONBYTES + slot)] == number) return slot;
  return 11;
}

void UCTL_assigncontrol(int team) {
  if (team < 0 || team > 1) return;
  UCTL_assigncontrolfrom(team, UCTL_currentformation(team));
}

void UCTL_assigncontrolfrom(int team, std::span<const std::uint8_t> formation) {
  if (team < 0 || team > 1) return;
  // The whole team is released first, since the search below passes over players who are still
  // marked as human.
  for (int slot = 0; slot < 11; slot++)
    if (FieldPlayer* p = fieldplayer(team, slot)) PLYR_releasecontrol(p);
  if (team == offenseteam) pres::CAM_setbasefocus(ballobject);
  if (playflags & PF_KICKPLAY) pres::CAM_clearlock();
  const int humanpos = formation.size() > UCTL_HUMANPOSBYTE ? formation[UCTL_HUMANPOSBYTE] : 0;
  const bool kickoff = down == -1;
  formatchcontrollers([&](int index, int e) {
    if (!validslot(e) || controllerteam[e] != team) return;
    int wanted = UCTL_NOSLOT;
    // With the player lock on, each list position goes back to the slot it remembers, kept apart
    // for offense (0) and defense (1). Kickoffs ignore it.
    if (UCTL_playerlock() && !kickoff) {
      if (index < UCTL_MAPSIZE)
        wanted = rememberedslots[index][team == offenseteam ? 0 : 1];
      else
        errorf("UCTL_assigncontrol - controller %d at list position %d has no remembered slot\n", e, index);
    }
    FieldPlayer* start = nullptr;
    // The player camera chooses the man and takes him as its focus, except for the defense on an
    // ordinary down.
    if (playercamera && !(team == defenseteam && !kickoff)) {
      const int locked = pres::CAM_lockedslot();
      start = locked >= 0 ? fieldplayer(team, locked) : fieldplayer(team, humanpos);
      if (start) pres::CAM_setbasefocus(start->model);
    } else if (wanted != UCTL_NOSLOT) {
      start = fieldplayer(team, wanted);
    } else {
      start = playerat(team, formation, humanpos);
    }
    // Slot 0 is the last resort; if that is empty as well, the controller gets nobody.
    if (!start) start = fieldplayer(team, 0);
    if (!start) return;
    int p = positionof(formation, start->slot);
    FieldPlayer* chosen = start;
    // If an earlier controller has the wanted man, the search goes up the formation positions and
    // wraps after 10: from 9, with 9 and 10 taken, it ends at 0. A missing player stops it and
    // leaves this controller without one.
    for (int tries = 0; tries < 11 && chosen && (chosen->controller & CTL_HUMAN); tries++) {
      p = p >= 10 ? 0 : p + 1;
      chosen = playerat(team, formation, p);
    }
    if (chosen && !(chosen->controller & CTL_HUMAN)) PLYR_givecontrol(chosen, e);
  });
  UCTL_showbuttonicons();
}

// ---- Display records ---------------------------------------------------------------------
void UCTL_initicons() {
  for (int i = 0; i < 5; i++) {
    receivericons[static_cast<std::size_t>(i)] = ControlSprite{};
    receivericons[static_cast<std::size_t>(i)].row = static_cast<std::uint16_t>(256 + i);
  }
  passcursor = ControlSprite{};
  passcursor.row = 268;
  passcursor.value = kCursorValue;
  passcursor.level = 148;
  cursortemplates[0] = ControlSprite{};
  cursortemplates[0].row = 266;
  cursortemplates[0].level = 150;
  cursortemplates[1] = ControlSprite{};
  cursortemplates[1].row = 265;
  cursortemplates[1].level = 150;
  for (int i = 0; i < UCTL_MARKERS; i++) {
    ControlSprite& m = markers[static_cast<std::size_t>(i)];
    m = ControlSprite{};
    m.row = i == UCTL_CARRIERMARKER ? 267 : 265;
    m.level = i == UCTL_CARRIERMARKER ? 170 : 150;
    markerplayer[i] = 255;
  }
  for (int i = 0; i < 8; i++) {
    ControlSprite& c = markercompanions[static_cast<std::size_t>(i)];
    c = ControlSprite{};
    // The strips step back by 3 and 2 for each marker, from 136, 96 for the first to 115, 82 for
    // the eighth.
    c.x = 136 - 3 * i;
    c.y = 96 - 2 * i;
  }
  carriermarkerowner = 8;
  markersshown = 0;
  iconsready = 1;
  // Has to follow the resets above, which wiped the colours and rows.
  UCTL_colourmarkers();
}

void UCTL_seticon(int marker, int controllerindex) {
  if (marker < 0 || marker >= UCTL_MARKERS) return;
  ControlSprite& m = markers[static_cast<std::size_t>(marker)];
  // Positions outside the map share the neutral colour at index 8.
  const int c = controllerindex >= 0 && controllerindex < UCTL_MAPSIZE ? controllerindex : 8;
  m.colour = controllercolours[static_cast<std::size_t>(c)];
  if (marker == UCTL_CARRIERMARKER) {
    m.row = 267;
    return;
  }
  const int slot = c < 8 && c < UCTL_countcontrollers() ? matchcontrollers[c] : -1;
  // A mouse gets the pointer row instead of the usual marker, but not while PF_WINDSHOWN is set.
  const bool pointer = validslot(slot) && CTRL_devicekind(slot) == INPUT_MOUSE && !(playflags & PF_WINDSHOWN);
  m.row = pointer ? 266 : 265;
}

void UCTL_colourmarkers() {
  const int n = UCTL_countcontrollers();
  for (int i = 0; i < 8; i++) UCTL_seticon(i, i < n ? i : 8);
  if (n > UCTL_MAPSIZE)
    errorf("UCTL_colourmarkers - %d controllers; those at list position 8 or beyond get no marker\n", n);
  UCTL_seticon(UCTL_CARRIERMARKER, 8);
}

void UCTL_showicons() {
  // PF_ICONS makes a second call harmless: no new broadcast, and the cursor choice is not reset.
  if (playflags & PF_ICONS) return;
  UCTL_sendicons(0, 1);
  const int c = (playflags & PF_HUMANOFFENSE) ? offensecontroller() : -1;
  const std::uint8_t* one = c >= 0 ? UCTL_findcontroller(c) : nullptr;
  // A mapped value of 1 selects one-button passing. Without an offensive human, or without an
  // entry for him, the ordinary icons are used.
  iconpassing = one && *one == 1;
  cursorreceiver = -1;
  for (int i = 0; i < 5; i++) {
    ControlSprite& icon = receivericons[static_cast<std::size_t>(i)];
    const FieldPlayer* r = receiverplayer(i);
    if (!r) continue;
    // Set before the skip below, so the icon knows its receiver's slot even when it stays hidden.
    icon.value = r->slot;
    if (iconpassing && !namesoverlay()) continue;  // the pass cursor shows the choice instead
    // An icon whose button has no picture (row 0) stays hidden.
    icon.shown = icon.row != 0 && (eligible(r->slot) || (playflags & PF_ATLINE));
  }
  if (namesoverlay()) UCTL_placemarkers();
  playflags |= PF_ICONS;
}

void UCTL_hideicons() {
  if (!(playflags & PF_ICONS)) return;
  UCTL_sendicons(0, 0);
  for (ControlSprite& icon : receivericons) icon.shown = false;
  for (OverlayLabel& l : overlaylabels)
    if (l.slot >= 0 && l.slot / 11 == offenseteam) {
      l.shown = false;
      l.text.clear();
      l.slot = -1;
    }
  iconpassing = false;
  cursorreceiver = -1;
  playflags &= ~PF_ICONS;
  UCTL_syncoverlay();
}

void UCTL_setcursorreceiver(int slot) { cursorreceiver = slot; }

int UCTL_cursorreceiver() { return cursorreceiver; }

void UCTL_showplayermarkers() {
  UCTL_sendicons(1, 1);
  markersshown = 1;
}

void UCTL_hideplayermarkers() {
  UCTL_sendicons(1, 0);
  // UCTL_drawicons reads this too, otherwise the markers would be back at the next draw.
  markersshown = 0;
  for (ControlSprite& m : markers) m.shown = false;
  for (ControlSprite& c : markercompanions) c.shown = false;
  UCTL_syncoverlay();
}

// The cursor changes as the ball comes down: 25 left gives 269, and below 10 it stays at 271.
int UCTL_cursorrow(int flightleft) {
  if (flightleft >= 30) return 268;
  if (flightleft >= 20) return 269;
  if (flightleft >= 10) return 270;
  return 271;
}

void UCTL_drawicons() {
  if (!iconsready) return;
  // Receiver icons on their receivers.
  for (int i = 0; i < 5; i++) {
    ControlSprite& icon = receivericons[static_cast<std::size_t>(i)];
    if (icon.shown) place(icon, modelof(receiverplayer(i)));
  }
  // A one-button passer's stick chooses his receiver every frame while the
  // icons are up; the host (or a local game) decides, a client shows what
  // the host's messages say.
  if (iconpassing && (playflags & PF_ICONS) && !namesoverlay() && ballcarrier && (!NETG_localplayer() || NETG_ishost(1)))
    UCTL_pickreceiver(ballcarrier);
  // The pass cursor: over a flight's landing spot, else over the receiver
  // a one-button passer's stick chose.
  const bool flying = ballstate >= BS_PASS && ballstate <= BS_KICKOFF && landingspot.x != LANDING_NONE;
  // A ball in flight comes before the stick's choice. The range test needs the ball states from
  // BS_PASS to BS_KICKOFF to stay next to each other, and without a known landing spot the cursor
  // falls through to the receiver.
  if (flying) {
    passcursor.shown = true;
    passcursor.x = landingspot.x;
    passcursor.y = landingspot.y;
    passcursor.z = 0;
    passcursor.row = static_cast<std::uint16_t>(UCTL_cursorrow(flightleft));
  } else if (iconpassing && (playflags & PF_ICONS) && !namesoverlay() && cursorreceiver >= 0) {
    passcursor.shown = true;
    passcursor.row = 268;
    place(passcursor, modelof(fieldplayer(offenseteam, cursorreceiver)));
  } else {
    passcursor.shown = false;
  }
  // Controller markers under their players; the carrier's marker.
  ControlSprite& carrier = markers[UCTL_CARRIERMARKER];
  carrier.shown = false;
  carriermarkerowner = 8;
  markerplayer[UCTL_CARRIERMARKER] = 255;
  for (int i = 0; i < 8; i++) {
    ControlSprite& m = markers[static_cast<std::size_t>(i)];
    // Cleared on every draw, so a marker does not stay behind when its controller switches
    // players.
    m.shown = false;
    markerplayer[i] = 255;
    if (!markersshown || i >= UCTL_countcontrollers()) continue;
    const int c = matchcontrollers[i];
    const FieldPlayer* p = validslot(c) ? controlledplayers[c] : nullptr;
    if (!p) continue;
    markerplayer[i] = static_cast<std::uint8_t>(p->team * 11 + p->slot);
    // The carrier's marker replaces the controller's own, except in animation 43, where both
    // appear. markerplayer is already set by then, so the companion strip still follows him.
    if (p == ballcarrier && p->animid != 43) {
      carriermarkerowner = static_cast<std::uint8_t>(i);
      continue;
    }
    m.shown = true;
    place(m, modelof(p));
  }
  if (markersshown && ballcarrier) {
    carrier.shown = true;
    // A carrier without a controller has no owner's colour to borrow and takes that of the pass
    // cursor.
    carrier.colour = carriermarkerowner < 8 ? markers[carriermarkerowner].colour : passcursor.colour;
    markerplayer[UCTL_CARRIERMARKER] = static_cast<std::uint8_t>(ballcarrier->team * 11 + ballcarrier->slot);
    place(carrier, modelof(ballcarrier));
  }
  // The sprite-strip companions follow their marked players.
  const bool hideall = !markersshown || (pres::CAM_getpreset() == 5 && !namesoverlay());
  for (int i = 0; i < 8; i++) {
    ControlSprite& comp = markercompanions[static_cast<std::size_t>(i)];
    comp.shown = false;
    if (hideall || markerplayer[i] == 255) continue;
    const int team = markerplayer[i] / 11;
    // On a kickoff the kicking side's companions stay hidden until PF_PASTLINE is set.
    if (down == -1 && !(playflags & PF_PASTLINE) && team == offenseteam) continue;
    comp.shown = true;
  }
  UCTL_syncoverlay();  // the edge pointers follow the markers
}

std::string UCTL_platetext(const FieldPlayer* p, int type) {
  if (!p || p->team > 1 || p->slot >= FIELD_PLAYERS) return {};
  // The roster slot seated at his field position.
  const std::uint16_t seat = matchteams[p->team].seat[p->slot];
  if (seat >= ROSTER_SLOTS) return {};
  const PlayerRecord& r = matchteams[p->team].records[seat];
  // The length is limited to one less than the array, so a name without an end mark cannot be read
  // past its end.
  if (type == 0) return std::string(r.name.data(), strnlen(r.name.data(), r.name.size() - 1));
  if (type == 1 && r.jersey <= 99) return std::to_string(r.jersey);
  return {};
}

void UCTL_placemarkers() {
  int used = 0;
  auto label = [&](const FieldPlayer* p) {
    if (!p || used >= UCTL_LABELS) return;
    const std::int16_t ref = static_cast<std::int16_t>(p->team * 11 + p->slot);
    // A receiver under human control would come up twice; the second request finds his plate and
    // adds none.
    for (int k = 0; k < used; k++)
      if (overlaylabels[static_cast<std::size_t>(k)].slot == ref) return;
    OverlayLabel& l = overlaylabels[static_cast<std::size_t>(used++)];
    l.slot = ref;
    if (p->model) {
      l.x = p->model->x;
      l.y = p->model->y;
    }
    switch (overlaytype) {
      case 0:
      case 1:
        l.text = UCTL_platetext(p, overlaytype);
        l.shown = !l.text.empty();
        break;
      case 3:
        l.text = REC_positionname(p->position & POS_CODEMASK);
        l.shown = true;
        break;
      // Other overlay types still use up a plate here, but it stays blank and hidden.
      default:
        l.text.clear();
        l.shown = false;
        break;
    }
  };
  // Plates are filled from the front, so clearing them all first removes those of players no
  // longer shown.
  for (OverlayLabel& l : overlaylabels) l = OverlayLabel{};
  // The humans' players (9 plates), then the receivers while the icons are up.
  formatchcontrollers([&](int i, int c) {
    if (i < UCTL_MARKERS && validslot(c)) label(controlledplayers[c]);
  });
  if (playflags & PF_ICONS)
    for (int i = 0; i < 5; i++) label(receiverplayer(i));
  UCTL_syncoverlay();
}

// ---- Message 45 -------------------------------------------------------------------------------
void UCTL_sendicons(int type, int on) {
  // Only the host of a network game tells its peers.
  if (!NETG_localplayer() || !NETG_ishost(1)) return;
  std::uint8_t m[14] = {NETM_ICONS, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(on ? 1 : 0)};
  // The length depends on the type: 2 bytes for type 2, 3 for type 1 or for hiding, 4 for showing,
  // and 14 when the ten assignment bytes follow. UCTL_netreceiveicons accepts exactly these
  // lengths, so both ends must change together.
  int length = 3;
  if (type == 2) length = 2;
  if (type == 0 && on) {
    length = 4;
    if (namesoverlay()) {
      m[3] = 1;
      std::copy(playassignments.begin(), playassignments.end(), m + 4);
      length = 14;
    }
  }
  NETG_broadcast(m, length, 2);
}

int UCTL_netreceiveicons(std::span<const std::uint8_t> m) {
  if (m.size() < 2 || m[0] != NETM_ICONS) {
    errorf("UCTL_netreceiveicons - message 45 of %zu bytes, dropped\n", m.size());
    return 0;
  }
  const std::uint8_t type = m[1];
  bool good = false;
  switch (type) {
    case 0:
      // Hiding must be 3 bytes with a 0, showing 4 or 14 bytes with a 1; a mix such as 3 bytes
      // with a 1 is dropped.
      good = m.size() == 3 ? m[2] == 0 : (m.size() == 4 || m.size() == 14) && m[2] == 1;
      break;
    case 1:
      good = m.size() == 3 && m[2] <= 1;
      break;
    case 2:
      good = m.size() == 2;
      break;
    default:
      break;
  }
  // Nothing has been changed up to here, so a bad message leaves the display as it was.
  if (!good) {
    errorf("UCTL_netreceiveicons - message 45 of type %u and %zu bytes, dropped\n", type, m.size());
    return 0;
  }
  if (type == 2) {
    UCTL_showbuttonicons();
    return 1;
  }
  if (type == 1) {
    if (m[2])
      UCTL_showplayermarkers();
    else
      UCTL_hideplayermarkers();
    return 1;
  }
  if (!m[2]) {
    UCTL_hideicons();
    return 1;
  }
  // The 4-byte form brings no assignments, and those already held stay in force.
  if (m.size() == 14 && m[3] == 1) {
    // Only the quarterback's byte and those of the receivers this play has.
    playassignments[0] = m[4];
    const int receivers = std::min<int>(receiverlist.count, 5);
    // With three receivers, bytes 5 to 7 go to entries 1 to 3, and the later entries keep their
    // old values.
    for (int i = 0; i < receivers; i++) playassignments[static_cast<std::size_t>(1 + i)] = m[5 + static_cast<std::size_t>(i)];
  }
  // Returns at once if the icons are up already, but the new assignments have been stored by then.
  UCTL_showicons();
  return 1;
}

void UCTL_controlshutdown() {
  for (ControlSprite& s : receivericons) s = ControlSprite{};
  passcursor = ControlSprite{};
  for (ControlSprite& s : cursortemplates) s = ControlSprite{};
  for (ControlSprite& s : markers) s = ControlSprite{};
  for (ControlSprite& s : markercompanions) s = ControlSprite{};
  std::fill(std::begin(markerplayer), std::end(markerplayer), std::uint8_t{255});
  carriermarkerowner = 8;
  markersshown = 0;
  // Turns UCTL_drawicons into a no-op until UCTL_initicons runs again.
  iconsready = 0;
  playassignments = {};
  iconpassing = false;
  cursorreceiver = -1;
  // An end mark in front empties the pending list, and clearing controllerchange drops a request
  // not yet applied.
  pendingcontrollers[0] = 0xFF;
  controllerchange = 0;
}
