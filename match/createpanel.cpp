/*
 * Edits the practice play record one player at a time and repacks the play after each step of the
 * panel's input. Buttons and hot spots lead to PCALL_stepcategory and PCALL_stepvariant, which
 * change byte 15 + slot (category) and byte 26 + slot (variant); the captions and
 * PCALL_rebuildplay then read the record again. Byte 3 holds the ball carrier and byte 37 the
 * formation code that decides which categories a slot has. PCALL_fieldpanel has to open the panel
 * first, as it sets the team, the slot and the row table. A category step is followed by a variant
 * step of 0, because the new row may be shorter.
 */
#include "match/createpanel.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "core/input/ctrl.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "match/fieldtext.h"
#include "match/playbook.h"
#include "match/playbyplay.h"
#include "match/playdiagram.h"
#include "match/playpack.h"
#include "match/playselect.h"
#include "render/2d/presenthelp.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/switching.h"
#include "sim/vocab.h"
#include "ui/pointer.h"
#include "ui/popup.h"
#include "match/practicestate.h"

CreatePanel pcallcreate;
PlayCaption pcallplaycaptionrecord;

namespace {

constexpr std::uint16_t kPassRoute = 0xFFFE;
constexpr std::uint8_t kAsCatalogue = 0xFF;
constexpr int kPopupPanel = 640, kPopupCursor = 648;
constexpr std::uint8_t kCategoryItems = 1u << 6, kVariantItems = (1u << 5) | (1u << 7);

CreatePanel& P = pcallcreate;

std::uint8_t* rec() { return practiceplayrecord; }
// Signed, so a byte of 0xFF reads as -1 and counts as no hand-off; 0 is the quarterback himself.
int carrier() { return static_cast<std::int8_t>(rec()[3]); }
bool handsoff() { return carrier() >= 1 && carrier() <= 10; }
// A partner of 0 or more is a catalogue row and marks a category that carries the ball. Values
// with the top bit set, such as kPassRoute (-2 when signed), do not.
bool carriesball(std::uint16_t partner) { return static_cast<std::int16_t>(partner) >= 0; }
bool nonecarrier(std::uint16_t partner) { return static_cast<std::int16_t>(partner) < 0; }

int positionof(int slot) { return PCALL_positioncode(rec()[37], slot); }

// The slot's catalogue item (its chosen category); false when outside.
bool itemof(int slot, PcallCategory* out) { return PCALL_category(positionof(slot), rec()[15 + slot], out); }

// The row's variant count as the panel keeps it (shortened or not).
int rowlength(int row) {
  // The catalogue is asked first, so a row it refuses returns -1 before it is used as an index.
  const int n = PCALL_variantcount(row);
  if (n < 0) return -1;
  const auto r = static_cast<std::size_t>(row);
  if (r < P.rowcounts.size() && P.rowcounts[r] != kAsCatalogue) return P.rowcounts[r];
  return n;
}

// The first variant equal to the last one, from the second-to-last
// backwards, ends a padded row.
void shortenrow(int row) {
  // Starts from the length already kept, not the catalogue's. With blocks A, B, C, C the last C
  // matches index 2, so the row is kept as 3 long; on the next call A and B do not match C and it
  // stays 3.
  const int n = rowlength(row);
  if (n < 2) return;
  const int last = PCALL_variantblock(row, n - 1);
  for (int i = n - 2; i >= 0; i--)
    if (PCALL_variantblock(row, i) == last) {
      // The table may be empty if the panel was not opened since a reset. New entries get 0xFF,
      // which makes rowlength use the catalogue's count.
      if (P.rowcounts.size() < static_cast<std::size_t>(PCALL_rowcount()))
        P.rowcounts.resize(static_cast<std::size_t>(PCALL_rowcount()), kAsCatalogue);
      P.rowcounts[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(i + 1);
      return;
    }
}

void click() { GFX_selectsound(); }

void setmode(int mode) {
  P.mode = static_cast<std::uint8_t>(mode);
  P.captiony = mode == PCPANEL_VARIANT ? PCPANEL_VARIANTY : PCPANEL_CATEGORYY;
  P.items = mode == PCPANEL_VARIANT ? kVariantItems : kCategoryItems;
}

// The controller of the match that plays for the team, or -1.
int humanof(int team) {
  // The list of controllers ends at the first 0xFF or after 16 entries.
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    if (c < 16 && controllerteam[c] == team) return c;
  }
  return -1;
}

// The order index of a slot in the formation's slot order, and the slot at
// an order index (slot order itself without a formation record).
std::span<const std::uint8_t> formation() { return UCTL_currentformation(P.team); }
int orderof(int slot) {
  const auto f = formation();
  if (f.size() < static_cast<std::size_t>(UCTL_FORMATIONBYTES)) return slot;
  // An order index above 10 is not usable, so the slot number stands in for it; slotat falls back
  // in the same way.
  const int i = f[static_cast<std::size_t>(UCTL_POSITIONBYTES + slot)];
  return i <= 10 ? i : slot;
}
int slotat(int index) {
  const auto f = formation();
  if (f.size() < static_cast<std::size_t>(UCTL_FORMATIONBYTES)) return index;
  const int s = UCTL_findformationslot(index, f);
  return s <= 10 ? s : index;
}

void givecontrol(int slot) {
  const int c = humanof(P.team);
  FieldPlayer* p = PLYR_get(P.team, slot);
  if (c >= 0 && p) PLYR_givecontrol(p, c);
}

void focusselected() {
  // For slot 0 of the offense the camera looks at the ball instead of the player. Without a ball
  // or model the focus stays as it was.
  FieldPlayer* p = PLYR_get(P.team, P.slot);
  if (P.slot == 0 && P.team == offenseteam && ballobject)
    CAM_setbasefocus(ballobject);
  else if (p && p->model)
    CAM_setbasefocus(p->model);
}

void gotoplayer(int step) {
  if (!P.open) return;
  // Steps through the formation's order, not the slot numbers, and wraps at both ends: from order
  // index 10 the next is 0.
  int i = orderof(P.slot) + step;
  if (i > 10) i = 0;
  if (i < 0) i = 10;
  const int slot = slotat(i);
  givecontrol(slot);
  // The slot has to be set before the calls below, which all read the selected player from P.slot.
  P.slot = static_cast<std::uint8_t>(slot);
  focusselected();
  PCALL_showdetails();
  PCALL_fillcaptions();
  CAM_setpreset(&matchcamera, CAM_getpreset());
  click();
}

void format(std::string& out, const char* f, int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, f, v);
  out = buf;
}

// These four wrap the panel's actions in the signature that pop-up entries need.
EventCode entrygotomenu(EventCode) {
  PCALL_gotomenu();
  return 0;
}
EventCode entrynextplayer(EventCode) {
  PCALL_nextplayer();
  return 0;
}
EventCode entryprevplayer(EventCode) {
  PCALL_prevplayer();
  return 0;
}
EventCode entrynextcamera(EventCode) {
  PCALL_nextcamera();
  return 0;
}

}  // namespace

void PCALL_stepcategory(int delta) {
  const int s = P.slot;
  PcallCategory now;
  const bool valid = itemof(s, &now);
  // 1. The carrier's own slot leaving a carrier category gives the ball
  //    back to the quarterback.
  if (valid && carriesball(now.partner) && carrier() == s) {
    // Done before the offers are gathered: with carrierchosen cleared, this slot is offered
    // ball-carrying categories again, and landing on one below makes it the carrier once more.
    rec()[3] = 0;
    P.carrierchosen = 0;
  }
  // 2. The quarterback of a hand-off keeps his hand-off.
  if (s == 0 && handsoff()) return;
  // 3. The categories offered, in catalogue order.
  const int code = positionof(s);
  const int n = PCALL_categorycount(code);
  if (n <= 0) return;
  // A pass play offers no ball-carrying category at all. In other plays, once a carrier is chosen
  // the other slots lose them too, so a second carrier cannot be picked; slot 0 is exempt from
  // that second rule.
  const bool onlyplain = practicecreatekind == 1 || (s != 0 && P.carrierchosen);
  const bool noroutes = practicecreatekind == 2;
  int offered[256];
  int count = 0, at = -1;
  for (int c = 0; c < n; c++) {
    PcallCategory k;
    if (!PCALL_category(code, c, &k)) continue;
    if (onlyplain && !nonecarrier(k.partner)) continue;
    if (noroutes && k.partner == kPassRoute) continue;
    // The position among the offers, not in the catalogue; it stays -1 when the present category
    // is filtered out.
    if (c == rec()[15 + s]) at = count;
    offered[count++] = c;
  }
  // 4. Move within them.
  if (count == 0) return;
  const int before = rec()[15 + s];
  // A category that is no longer offered falls back to the first offer, whatever the direction.
  if (at < 0 || count == 1) {
    rec()[15 + s] = static_cast<std::uint8_t>(offered[0]);
  } else {
    // Adding count keeps a step back from going negative: with 5 offers, from 0 by -1 gives 4.
    at = (at + delta + count) % count;
    rec()[15 + s] = static_cast<std::uint8_t>(offered[at]);
    PcallCategory k;
    if (PCALL_category(code, offered[at], &k) && carriesball(k.partner) && !P.carrierchosen && s != 0) {
      rec()[3] = static_cast<std::uint8_t>(s);
      P.carrierchosen = 1;
    }
  }
  // Silent for a delta of 0, which only brings the record into line when the panel opens.
  if (rec()[15 + s] != before && delta != 0) click();
}

void PCALL_stepvariant(int delta) {
  const int s = P.slot;
  if (s == 0 && handsoff()) return;
  PcallCategory k;
  if (!itemof(s, &k)) return;
  // Shortened before the length is read, so that stepping does not run through the repeated blocks
  // at the row's end.
  shortenrow(k.row);
  const int n = rowlength(k.row);
  if (n <= 0) return;
  int v = rec()[26 + s] + delta;
  // Wraps both ways: in a row of 3, 2 goes on to 0 and 0 goes back to 2. A delta of 0 also turns a
  // variant too high for a new row into 0.
  if (v >= n) v = 0;
  if (v < 0) v = n - 1;
  rec()[26 + s] = static_cast<std::uint8_t>(v);
}

bool PCALL_fillcaptions() {
  const int s = P.slot;
  auto blockname = [](int block) { return PCALL_cataloguetext(PCALL_blockname(block)); };
  // In a hand-off the quarterback has no choice of his own. His caption names the block in the
  // carrier's partner row at the carrier's variant, or PITCH when that has no name.
  if (s == 0 && handsoff()) {
    const int c = carrier();
    PcallCategory k;
    std::string_view name;
    if (itemof(c, &k)) name = blockname(PCALL_variantblock(k.partner, rec()[26 + c]));
    P.line1 = "QB DEFAULTED TO";
    P.line2 = name.empty() ? "PITCH" : std::string(name);
    P.number = "1.";
    P.captionsbuilt = 1;
    return true;
  }
  PcallCategory k;
  if (!itemof(s, &k) || PCALL_rowcount() == 0) return false;
  // Row and variant are limited for the display only; the record is not changed. The number shown
  // counts from 1, so variant 0 reads "1.".
  const int row = k.row < PCALL_rowcount() ? k.row : PCALL_rowcount() - 1;
  const int n = rowlength(row);
  if (n <= 0) return false;
  int v = rec()[26 + s];
  if (v >= n) v = n - 1;
  P.line2 = std::string(blockname(PCALL_variantblock(row, v)));
  format(P.number, "%d.", v + 1);
  P.line1 = std::string(PCALL_cataloguetext(PCALL_rowcaption(row)));
  P.captionsbuilt = 1;
  return true;
}

void PCALL_showdetails() {
  // The seat table maps the slot to a roster seat; a slot without a usable seat or record shows
  // "-" and no name.
  const int seat = P.team <= 1 && P.slot < matchteams[P.team].seat.size() ? matchteams[P.team].seat[P.slot] : -1;
  const PlayerRecord* r = seat >= 0 && seat < ROSTER_SLOTS ? ROSTER_playerrec(P.team, seat) : nullptr;
  if (!r) {
    P.position = "-";
    P.jersey.clear();
    P.name.clear();
    return;
  }
  format(P.jersey, "%d", r->jersey);
  // The name may fill its array without a terminating zero, so the length is bounded by the array.
  P.name.assign(r->name.data(), strnlen(r->name.data(), r->name.size()));
  const char* abbreviation = REC_positionname(REC_code(*r));
  P.position = *abbreviation ? abbreviation : "-";
}

bool PCALL_rebuildplay() {
  const int team = P.team;
  if (team < 0 || team > 1 || !matchteams[team].playrecord) return false;
  const int side = practicecreateside == 1 ? PCALL_OFFENSE : PCALL_DEFENSE;
  // The low 13 bits are the formation and the top bit is set: 0x0123 becomes 0x8123, stored as
  // bytes 0x23, 0x81. These bytes must be in the record before it is packed.
  const std::uint16_t word = static_cast<std::uint16_t>((pcallformation[side] & 0x1FFF) | 0x8000);
  rec()[0] = static_cast<std::uint8_t>(word);
  rec()[1] = static_cast<std::uint8_t>(word >> 8);
  std::span<std::uint8_t> buffer(PCALL_customscript(0, 1, 0), PCALL_SCRIPTBYTES);
  const std::span<const std::uint8_t> record(practiceplayrecord, PCALL_PLAYBYTES);
  // On a refusal both teams keep the play they had, although the formation bytes in the record are
  // already changed.
  if (!PCALL_packplay(record, buffer, practicecreateside == 1)) return false;
  matchteams[0].playrecord = buffer.data();
  matchteams[1].playrecord = buffer.data();
  const int offense = practicecreateside == 1 ? 1 : 0;
  PBOOK_hidediagram(offense);
  PBOOK_showdiagram(offense, P.slot);
  if (team == 0 && practicecreatekind == 1) {
    buffer[2] = rec()[0];
    buffer[3] = rec()[1];
    rec()[1] |= 0x20;
    PCALL_matchformation(record, buffer);
    // The formation is kept in the low 13 bits, now with bits 13 and 15 set: 0x0123 becomes
    // 0xA123.
    const std::uint16_t packed = static_cast<std::uint16_t>(((buffer[2] | buffer[3] << 8) & 0x1FFF) | 0xA000);
    buffer[2] = static_cast<std::uint8_t>(packed);
    buffer[3] = static_cast<std::uint8_t>(packed >> 8);
  }
  return true;
}

void PCALL_fieldpanel(int on, int team) {
  if (on) {
    // Opening an open panel is ignored, so the pointer mode is not pushed twice.
    if (P.open || team < 0 || team > 1) return;
    FTXT_closemessage();
    FTXT_hidelayer();
    P.open = 1;
    P.team = static_cast<std::uint8_t>(team);
    P.captionsbuilt = 0;
    P.rowcounts.assign(static_cast<std::size_t>(PCALL_rowcount()), kAsCatalogue);
    setmode(PCPANEL_CATEGORY);
    UCTL_cycleplayer(team, 0);
    UCTL_cycleplayer(team, 1);
    // The panel starts on the player the user controls. If there is none, the slot selected before
    // is kept.
    const int c = humanof(team);
    if (c >= 0 && c < CTL_SLOTS && controlledplayers[c] && controlledplayers[c]->slot <= 10)
      P.slot = controlledplayers[c]->slot;
    if (P.slot > 10) P.slot = 0;
    PCALL_showdetails();
    CTRL_setedgemask(PCPANEL_EDGEMASK);
    const auto f = formation();
    // Must come before the steps below, because the formation code decides which categories and
    // rows a slot has.
    if (f.size() > 3) rec()[37] = f[3];
    givecontrol(P.slot);
    // Steps of 0 move nothing but replace a category that is not offered, or a variant past its
    // row's end, before the play is packed.
    PCALL_stepcategory(0);
    PCALL_stepvariant(0);
    PCALL_rebuildplay();
    PCALL_fillcaptions();
    // A run play that already has a carrier counts as chosen, so the other slots are not offered
    // the ball.
    if (practicecreatekind == 2 && carrier() >= 1 && carrier() <= 10) P.carrierchosen = 1;
    PTR_pushmode(1, PTRM_EDITOR);
    return;
  }
  if (!P.open) return;
  P.open = 0;
  P.captionsbuilt = 0;
  P.items = 0;
  PBOOK_hidediagram(0);
  PBOOK_hidediagram(1);
  CTRL_setedgemask(PCPANEL_PLAINEDGEMASK);
  if (PTR_mode() == PTRM_EDITOR) {
    PTR_popmode(PTRM_EDITOR);
  } else {
    // Another pointer mode lies on top of the editor's. It is remembered, two modes are popped to
    // take the editor's out from under it, and it is pushed back.
    const int mode = PTR_mode();
    PTR_popmode(PTRM_ANY);
    PTR_popmode(PTRM_ANY);
    if (mode >= 0) PTR_pushmode(1, mode);
  }
}

std::uint8_t PCALL_panelopen() { return P.open; }

void PCALL_panelinput(std::uint32_t buttons, int team) {
  if (!P.open || team != P.team) return;
  // There are two modes, so up and down both simply switch to the other one.
  if (buttons & (PCPANEL_UP | PCPANEL_DOWN)) {
    setmode(P.mode == PCPANEL_CATEGORY ? PCPANEL_VARIANT : PCPANEL_CATEGORY);
    click();
  }
  if (buttons & (PCPANEL_LEFT | PCPANEL_RIGHT)) {
    // Left wins when both directions are down.
    const int delta = (buttons & PCPANEL_LEFT) ? -1 : 1;
    if (P.mode == PCPANEL_CATEGORY) {
      PCALL_stepcategory(delta);
      // The old variant may not exist in the new category's row; this has to happen before the
      // captions and the packing read it.
      PCALL_stepvariant(0);
    } else {
      PCALL_stepvariant(delta);
      click();
    }
    PCALL_fillcaptions();
    PCALL_rebuildplay();
  }
  if (buttons & PCPANEL_PREVIOUS) PCALL_prevplayer();
  if (buttons & PCPANEL_NEXT) PCALL_nextplayer();
  if (buttons & PCPANEL_CAMERA) PCALL_nextcamera();
}

void PCALL_panelspot(int item) {
  if (!P.open) return;
  switch (item) {
    case 1:
    case 2:
    case 3:
    case 4: {
      const bool variant = item >= 3;
      if (P.mode != (variant ? PCPANEL_VARIANT : PCPANEL_CATEGORY)) setmode(variant ? PCPANEL_VARIANT : PCPANEL_CATEGORY);
      // Odd items step back and even ones forward: item 3 is the variant to the left, item 2 the
      // category to the right.
      PCALL_panelinput(item % 2 ? PCPANEL_LEFT : PCPANEL_RIGHT, P.team);
      break;
    }
    case 5: setmode(PCPANEL_CATEGORY); break;
    case 6: setmode(PCPANEL_VARIANT); break;
    case 7: PCALL_prevplayer(); break;
    case 8: PCALL_nextplayer(); break;
    default: break;
  }
}

void PCALL_nextplayer() { gotoplayer(1); }
void PCALL_prevplayer() { gotoplayer(-1); }

int PCALL_nextpreset(int preset) {
  int p = preset + 1;
  // Preset 4 is followed by 6, and 8 by 0.
  if (p == 5) p = 6;
  if (p > 8 || p < 0) p = 0;
  return p;
}

void PCALL_nextcamera() {
  CAM_setpreset(&matchcamera, PCALL_nextpreset(CAM_getpreset()));
  CAM_setfocuscode(2);
  // The selected player is put back in focus after the preset and the focus code have been set.
  if (P.open) focusselected();
  click();
}

void PCALL_gotomenu() {
  const int slot = PCALL_controller(practicecreateside == 1 ? PCALL_OFFENSE : PCALL_DEFENSE) & 0x3F;
  // Adds the start button to the controller's button word, so the menu is reached as if the user
  // had pressed it.
  if (slot < CTL_SLOTS) CTRL_setbuttons(slot, CTRL_buttons(slot) | PCPANEL_START);
}

void PCALL_practicemenu() {
  if (!PCALL_inpractice() || practicemode != 1 || !P.open) return;
  OptionPopup* list = POPUP_openlist(kPopupPanel, kPopupCursor);
  if (!list) return;
  POPUP_addentry(list, "GO TO MENU", entrygotomenu);
  POPUP_addentry(list, "NEXT PLAYER", entrynextplayer);
  POPUP_addentry(list, "PREVIOUS PLAYER", entryprevplayer);
  POPUP_addentry(list, "NEXT CAMERA", entrynextcamera);
}

std::uint32_t PCALL_framehook(std::uint32_t value) { return value; }

void PCALL_playcaption(int on, int team) {
  PlayCaption& c = pcallplaycaptionrecord;
  if (!on) {
    c = PlayCaption{};
    return;
  }
  // A caption already shown is left alone; to change its text it has to be switched off first.
  if (c.shown || team < 0 || team > 1) return;
  const int side = team == offenseteam ? 0 : 1;
  c.formation = std::string(PBOOK_formationname(side, PCALL_currentformation(team)));
  if (practicemode == 2) {
    // In practice mode 2 the play's name is in the record itself from byte 4, at most 11
    // characters and perhaps without a terminating zero.
    const char* name = reinterpret_cast<const char*>(practiceplayrecord + 4);
    c.play.assign(name, strnlen(name, 11));
  } else {
    const std::uint8_t* p = matchteams[team].playrecord;
    // The play's first two bytes, low byte first, are its text number; without a play the caption
    // stays empty.
    c.play = p ? std::string(PBOOK_text(side, p[0] | p[1] << 8)) : std::string();
  }
  c.shown = 1;
}

void PCALL_resetpanel() {
  pcallcreate = CreatePanel{};
  pcallplaycaptionrecord = PlayCaption{};
}

// Button 2 of the pointer opens the practice items through the pointer's
// table (ui/pointer.h), filled when this module starts.
namespace {
// The initialiser runs when the program's static objects are set up, so no start function has to
// be called; the constant itself is not read.
[[maybe_unused]] const bool createpanel_pointerfilled = [] {
  pointermatchroutines.practicemenu = PCALL_practicemenu;
  return true;
}();
}  // namespace
