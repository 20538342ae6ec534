/*
 * Mirrors the label and marker records into display objects that stand under one group object in
 * the field layer, and keeps the per-controller tables for icons, player locks and one-button
 * play. UCTL_initoverlay clears the label records and opens the display side; from then on the
 * group's routine runs once a frame, and UCTL_syncoverlay copies text, place, colour and
 * visibility from the records to the objects. Other code changes the records, not the objects. The
 * controller tables are indexed by a controller's position in matchcontrollers, a list ended by
 * 0xFF, so they depend on that list's order. UCTL_closeoverlay releases the objects and the
 * archive locks, and UCTL_overlayshutdown also returns the options and tables to their start
 * values.
 */
#include "sim/overlay.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/input/padwords.h"
#include "core/seams/gamemenus_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

std::array<OverlayLabel, UCTL_LABELS> overlaylabels;
std::uint8_t overlaytype = 0;
std::uint8_t overlayready = 0;
// One pair for each position in the controller list: [0] is the player slot remembered while that
// controller's team had the ball, [1] the slot while it defended. 255 means nothing is remembered.
std::uint8_t rememberedslots[UCTL_MAPSIZE][2] = {{255, 255}, {255, 255}, {255, 255}, {255, 255},
                                                  {255, 255}, {255, 255}, {255, 255}, {255, 255}};
std::uint8_t onebuttonmap[UCTL_MAPSIZE] = {};
std::uint8_t onebuttonused = 0;
std::array<ButtonIcon, 5> buttonicons{};
std::array<std::uint8_t, 3> cursorcolour{143, 143, 143};

// Indexed by the four direction bits of a pad word, in units of 4096 to a full turn; -1 stands for
// no direction. Where opposite bits are set together the lower one wins: 5 (bits 1 and 4) gives 0,
// the same as bit 1 alone.
const std::array<std::int16_t, 16> UCTL_directiontable = {-1,   0,    1024, 512,  2048, 0,    1536, 512,
                                                          3072, 3584, 1024, 512,  2560, 3584, 1536, 512};

namespace {
std::uint8_t aimoption = 0;
int playerlock = 0;

// The pad-model-1 renumbering of the configuration's button numbers.
constexpr std::array<std::uint8_t, 16> kRenumber = {1, 2, 7, 0, 3, 6, 4, 5, 9, 8, 0, 0, 97, 4, 12, 0};
constexpr std::array<std::uint16_t, 5> kKeyPictures = {256, 257, 258, 260, 261};
constexpr std::array<std::uint8_t, 5> kKeySymbols = {0, 1, 2, 4, 5};

void forgetslots() {
  for (auto& pair : rememberedslots) pair[0] = pair[1] = UCTL_NOSLOT;
}

// The index of a controller in the 8-entry tables, or -1 (with a
// diagnostic when the controller sits beyond them).
int tableindex(int controller, const char* who) {
  // The result can be negative, so callers have to test it before indexing, as
  // UCTL_storeplayerlocks does.
  const int i = UCTL_controllerindex(controller);
  if (i >= UCTL_MAPSIZE) {
    errorf("%s - controller %d at list position %d has no entry, refused\n", who, controller, i);
    return -1;
  }
  return i;
}

// The picture of a button number 0-15: 256 + n for 0-8, else none.
std::uint16_t buttonpicture(int n) { return n >= 0 && n <= 8 ? static_cast<std::uint16_t>(256 + n) : 0; }
}  // namespace

// ---- Overlay labels ----------------------------------------------------------------------
namespace {

// The overlay's display objects and the archive entries they draw with.
struct OverlayDisplay {
  DisplayLayer* layer = nullptr;   // the layer the group sits in
  DisplayObject* group = nullptr;  // the overlay layer's group object
  std::array<DisplayObject*, UCTL_LABELS> labels{};
  // Compared with the record on each sync, so that a label's text is set again only when it has
  // changed.
  std::array<std::string, UCTL_LABELS> texts;  // the text each label's texture holds
  std::array<DisplayObject*, UCTL_POINTERS> pointers{};
  // The strips are handed the addresses of these bytes when they are made, so the array must stay
  // where it is; UCTL_syncoverlay changes the values in place.
  std::array<std::uint8_t, UCTL_POINTERS> wanted{};  // the pointers' source bytes
  std::uint16_t pack = PACK_NONE;
  // Same index as kOverlayEntries. A flag is set only after a lock succeeded, so closing unlocks
  // exactly what was locked.
  std::array<bool, 3> locked{};  // 69, 70, 73
};
OverlayDisplay display;

constexpr std::array<std::uint32_t, 3> kOverlayEntries = {UCTL_LABELFONT1, UCTL_LABELFONT2, UCTL_LABELIMAGE};

// A failure gives an empty span and leaves the lock flag clear, and the caller carries on without
// that entry. The bytes of a good span are held by the lock until UCTL_closeoverlay drops it.
std::span<const std::uint8_t> lockoverlayentry(std::size_t k) {
  const std::uint32_t entry = kOverlayEntries[k];
  if (display.pack == PACK_NONE || entry >= PACK_entrycount(display.pack)) {
    errorf("UCTL_initoverlay - no entry %u for the labels\n", entry);
    return {};
  }
  const void* p = PACK_lockentry(display.pack, entry);
  if (!p) {
    errorf("UCTL_initoverlay - entry %u for the labels did not load\n", entry);
    return {};
  }
  display.locked[k] = true;
  return {static_cast<const std::uint8_t*>(p), PACK_entrysize(display.pack, entry)};
}

// Whether the group is still an object of its layer: a match whose
// display objects were shut down without UCTL_closeoverlay (a test's own
// reset) leaves nothing to destroy.
bool groupalive() { return OBJ_alive(display.layer, display.group, OBJ_GROUPCLASS); }

// The group's routine, once a frame: the markers are placed as their own
// routines would, and the display objects follow the records.
void overlayframe(DisplayObject*) { UCTL_drawicons(); }

}  // namespace

void UCTL_initoverlay() {
  // The fonts and the image live as long as the match; the labels start
  // hidden and belong to nobody.
  overlayready = 1;
  for (OverlayLabel& l : overlaylabels) l = OverlayLabel{};
  overlaytype = 0;
  UCTL_openoverlay(pres::GAME_fieldlayer(), pres::GAME_holdingpack());
}

void UCTL_openoverlay(DisplayLayer* layer, std::uint16_t pack) {
  // Has to come before the new layer and pack are stored: closing destroys the old group and
  // unlocks the old entries through the values still held in `display`.
  UCTL_closeoverlay();
  if (!layer) return;
  display.layer = layer;
  display.pack = pack;
  const std::span<const std::uint8_t> fontb = lockoverlayentry(0);
  const std::span<const std::uint8_t> fonta = lockoverlayentry(1);
  const std::span<const std::uint8_t> image = lockoverlayentry(2);
  pres::LABEL_init(fonta, fontb);
  display.group = OBJ_create(layer, OBJ_GROUPCLASS, nullptr);
  // The entries locked above stay locked on this path; `display` still holds the pack and the
  // flags, so the next close releases them.
  if (!display.group) {
    errorf("UCTL_initoverlay - no overlay layer: no labels or pointers\n");
    return;
  }
  display.group->routine = overlayframe;
  OBJ_show(display.group);
  // The group carries a layer of its own. Labels and pointers are made in that inner layer, and
  // closing destroys only the group.
  auto* overlay = static_cast<DisplayLayer*>(display.group->instance);
  std::array<std::uint16_t, 16> colours{};
  const bool coloured = image.size() >= 32;
  if (!coloured && !image.empty()) errorf("UCTL_initoverlay - label image of %zu bytes: labels uncoloured\n", image.size());
  // The first 32 bytes are 16 colours, low byte first, with the top bit forced on: the bytes 1F 7C
  // become 0xFC1F.
  for (std::size_t i = 0; i < colours.size() && coloured; i++)
    colours[i] = static_cast<std::uint16_t>(0x8000 | image[2 * i] | (image[2 * i + 1] & 0x7F) << 8);
  for (int i = 0; i < UCTL_LABELS; i++) {
    DisplayObject* o = pres::LABEL_newobject(overlay);
    display.labels[static_cast<std::size_t>(i)] = o;
    if (!o) continue;
    OBJ_hide(o);
    pres::LABEL_setobject(o, o);  // the label stands at its own point
    // Label 0 is the one that gets the colours; the others copy from it, so it has to be made
    // first.
    if (i == 0) {
      if (coloured) pres::LABEL_setimage(o, colours);
    } else {
      pres::LABEL_copy(o, display.labels[0]);
    }
  }
  for (int i = 0; i < UCTL_POINTERS; i++) {
    DisplayObject* o = pres::POINTER_newobject(overlay);
    display.pointers[static_cast<std::size_t>(i)] = o;
    if (!o) continue;
    OBJ_hide(o);
    // Each pointer starts a little up the list from the last: pointer 0 at (136, 96), pointer 1 at
    // (133, 94).
    pres::GFX_strippos(o, static_cast<std::int16_t>(136 - 3 * i), static_cast<std::int16_t>(96 - 2 * i));
    pres::GFX_stripsource(o, &display.wanted[static_cast<std::size_t>(i)]);
  }
}

void UCTL_syncoverlay() {
  // UCTL_resetoverlay may call this while no overlay is open; the records are then changed and
  // nothing is drawn.
  if (!display.group) return;
  for (std::size_t i = 0; i < display.labels.size(); i++) {
    DisplayObject* o = display.labels[i];
    if (!o) continue;
    const OverlayLabel& l = overlaylabels[i];
    if (!l.shown || l.text.empty()) {
      OBJ_hide(o);
      continue;
    }
    // The held text starts empty and an empty record never gets this far, so the first real text
    // is always set. Hiding a label keeps its held text, and showing the same words again costs no
    // new texture.
    if (l.text != display.texts[i]) {
      pres::LABEL_settextb(o, l.text.c_str());
      display.texts[i] = l.text;
    }
    o->x = l.x;
    o->y = l.y;
    o->z = 0;
    OBJ_show(o);
  }
  for (std::size_t i = 0; i < display.pointers.size(); i++) {
    DisplayObject* o = display.pointers[i];
    if (!o) continue;
    // A marker holds team * 11 + slot, with 255 for nobody: 14 is team 1, slot 3.
    const int marked = markerplayer[i];
    const FieldPlayer* p = marked == 255 ? nullptr : PLYR_get(marked / 11, marked % 11);
    DisplayObject* model = p ? p->model : nullptr;
    // The pointer needs both a shown companion record and a player with a model; without either
    // the byte is 0 and the strip is hidden below.
    display.wanted[i] = markercompanions[i].shown && model ? 1 : 0;
    pres::GFX_strippicture(o, model);
    const std::array<std::uint8_t, 3>& c = markers[i].colour;
    pres::GFX_stripcolour(o, c[0], c[1], c[2]);
    if (display.wanted[i])
      OBJ_show(o);
    else
      OBJ_hide(o);
  }
}

void UCTL_closeoverlay() {
  if (groupalive()) OBJ_destroy(display.layer, display.group);
  for (std::size_t k = 0; k < kOverlayEntries.size(); k++)
    if (display.locked[k]) PACK_unlock(display.pack, kOverlayEntries[k]);
  // Only a successful store of a layer in UCTL_openoverlay leads to LABEL_init, so the label
  // module is reset only in that case.
  if (display.layer) pres::LABEL_reset();
  // Last, since the steps above still need the layer, pack and flags. It also makes a second close
  // do nothing.
  display = OverlayDisplay{};
}

DisplayObject* UCTL_labelobject(int i) {
  return i >= 0 && i < UCTL_LABELS ? display.labels[static_cast<std::size_t>(i)] : nullptr;
}

DisplayObject* UCTL_pointerobject(int i) {
  return i >= 0 && i < UCTL_POINTERS ? display.pointers[static_cast<std::size_t>(i)] : nullptr;
}

// Drops owner, text and visibility but leaves each label's position, unlike UCTL_initoverlay,
// which replaces the whole record. The sync at the end hides the objects at once instead of a
// frame later.
void UCTL_resetoverlay() {
  for (OverlayLabel& l : overlaylabels) {
    l.slot = -1;
    l.text.clear();
    l.shown = false;
  }
  UCTL_syncoverlay();
}

void UCTL_setoverlaytype(int type) {
  overlaytype = static_cast<std::uint8_t>(type);
  UCTL_resetoverlay();
  UCTL_placemarkers();
}

// ---- The aiming option --------------------------------------------------------------------
void UCTL_setnetbyte(std::uint8_t value) { aimoption = value; }
std::uint8_t UCTL_getnetbyte() { return aimoption; }

// ---- Player locks ----------------------------------------------------------------------------
void UCTL_setplayerlock(int on) {
  playerlock = on ? 1 : 0;
  forgetslots();
}
int UCTL_playerlock() { return playerlock; }
void UCTL_clearplayerlocks() { forgetslots(); }

// Records which slot each controller has now, under the side its team is on. It does nothing with
// the lock off or while `down` is -1. A controller without a player keeps what was remembered
// before.
void UCTL_storeplayerlocks() {
  if (playerlock != 1 || down == -1) return;
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    if (c >= CTL_SLOTS) continue;
    const int index = tableindex(c, "UCTL_storeplayerlocks");
    if (index < 0) continue;
    const FieldPlayer* p = controlledplayers[c];
    if (!p) continue;
    const int side = controllerteam[c] == offenseteam ? 0 : 1;
    rememberedslots[index][side] = p->slot;
  }
}

// ---- Controller indexes and the one-button map ---------------------------------------------
int UCTL_controllerindex(int controller) {
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF; i++)
    if (matchcontrollers[i] == controller) return i;
  return -1;
}

void UCTL_buildcontrollermap() {
  for (std::uint8_t& b : onebuttonmap) b = 0;
  onebuttonused = 0;
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    // Game style 2 puts every listed controller on one button. Otherwise the device kind or the
    // slot's own style decides, and the range test keeps larger numbers out of slotstyles.
    bool one = gamestyle == 2;
    if (!one && c < CTL_SLOTS)
      one = CTRL_devicekind(c) == INPUT_JOYSTICK || slotstyles[c] == 1 || slotstyles[c] == 253;
    if (!one) continue;
    if (i >= UCTL_MAPSIZE) {
      errorf("UCTL_buildcontrollermap - controller %d at list position %d has no entry, refused\n", c, i);
      continue;
    }
    onebuttonmap[i] = 1;
    onebuttonused = 1;
  }
}

// The pointer leads into the live map, so a caller that keeps it sees the values change when
// UCTL_buildcontrollermap runs again. Null means the controller is not listed or lies beyond the
// table.
const std::uint8_t* UCTL_findcontroller(int slot) {
  const int i = UCTL_controllerindex(slot);
  if (i < 0 || i >= UCTL_MAPSIZE) return nullptr;
  return &onebuttonmap[i];
}

// ---- Button icons ---------------------------------------------------------------------------
std::array<ButtonIcon, 5> UCTL_buttoniconsfor(int slot) {
  std::array<ButtonIcon, 5> out{};
  const int kind = CTRL_devicekind(slot);
  if (kind == INPUT_KEYBOARD || kind == INPUT_MOUSE) {
    for (std::size_t k = 0; k < out.size(); k++) out[k] = {kKeyPictures[k], kKeySymbols[k]};
    return out;
  }
  // Without a configuration all five icons stay at picture 0, which is no picture.
  const ControlConfig* config = CTRL_config(slot, 0);
  return config ? UCTL_padbuttonicons(*config, CTRL_padmodel(slot)) : out;
}

std::array<ButtonIcon, 5> UCTL_padbuttonicons(const ControlConfig& config, int model) {
  std::array<ButtonIcon, 5> out{};
  for (std::size_t k = 0; k < out.size(); k++) {
    int j = -1;
    // The first binding that matches an icon's mask wins, so the order of the bindings matters.
    // The limit of 16 keeps the bit inside kRenumber.
    for (const ControlBinding& b : config.bindings)
      if (b.source == BIND_BUTTON && (b.flag & UCTL_ICONMASKS[k]) && b.bit < 16) {
        j = static_cast<int>(b.bit);
        break;
      }
    if (j < 0) continue;
    // On this pad model bit 2 becomes 7 and shows picture 263, while bit 12 becomes 97, which has
    // no picture (0) but still goes out as the symbol.
    const int n = model == PAD_SIDEWINDER ? kRenumber[static_cast<std::size_t>(j)] : j;
    out[k] = {buttonpicture(n), static_cast<std::uint8_t>(n)};
  }
  return out;
}

void UCTL_showbuttonicons() {
  UCTL_sendicons(2, 1);
  COACH_findhumans();
  if (!(playflags & PF_HUMANOFFENSE)) return;
  // The first listed controller on the offence supplies the icons and ends the search; a team mate
  // with another layout does not change them.
  for (int i = 0; i < CTL_SLOTS && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    if (c >= CTL_SLOTS || controllerteam[c] != offenseteam) continue;
    buttonicons = UCTL_buttoniconsfor(c);
    for (std::size_t k = 0; k < buttonicons.size(); k++) {
      pres::PART_setsymbol(static_cast<int>(k), buttonicons[k].symbol);
      // Receiver k's icon shows the button that throws to him (0: none).
      receivericons[k].row = buttonicons[k].picture;
    }
    return;
  }
}

// ---- Pointer cursor colour --------------------------------------------------------------------
void UCTL_setcursorcolour(int index) {
  // An index outside the table takes colour 8, the entry after the per-controller ones.
  const int i = index >= 0 && index < UCTL_MAPSIZE ? index : 8;
  cursorcolour = controllercolours[static_cast<std::size_t>(i)];
}

// ---- The stick lead ------------------------------------------------------------------------------
void UCTL_leadtarget(FieldPlayer* passer, std::int32_t offset[2]) {
  if (!passer || !offset || !aimoption || !(passer->controller & CTL_HUMAN) || CTRL_keepconfigs()) return;
  const int slot = passer->controller & CTL_SLOTMASK;
  if (slot >= CTL_SLOTS) return;
  const std::uint32_t word = padinput[slot];
  // These four bits gate the analog stick as well: a tilt that sets none of them gives no lead.
  // Returning on 0 also keeps the table's -1 out of the sum below.
  const int bits = static_cast<int>((word >> 20) & 15);
  if (bits == 0) return;
  std::uint16_t angles[3] = {0, 0, 0};
  // Without a view the angles stay zero and the direction is taken as not reversed.
  if (fieldview) VIEW_getangles(fieldview, angles);
  const bool reversed = fieldview && VIEW_isreversed(fieldview);
  std::uint8_t x = 16, y = 16;
  if (CTRL_hasaxes(slot)) CTRL_analog(slot, &x, &y);
  std::int32_t direction = 0;
  std::int64_t e = 0;
  if (CTRL_hasaxes(slot) && (x != 16 || y != 16)) {
    const int dx = x - 16, dy = 16 - y;
    direction = FIXED_atan2(dx, dy) + angles[1] - (reversed ? 2047 : 0);
    direction &= 4095;
    // The tilt is measured from the centre at 16 and limited to 15. A full tilt gives 0x28000 +
    // 0x8000 = 0x30000 and a tilt of 1 gives 0x5000 + 0x8000 = 0xD000.
    int m = static_cast<int>(std::lround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
    if (m > 15) m = 15;
    e = 0x28000LL * ((m + 1) * 4096) / 65536 + 0x8000;
  } else {
    // With the view not reversed, 2047 + 1 here and 2048 on the next line make a full turn, so the
    // table's heading plus the view angle stands. Reversed, the sum is half a turn and one unit
    // more.
    direction = (UCTL_directiontable[static_cast<std::size_t>(bits)] + angles[1] + (reversed ? 0 : 2047) + 1) & 4095;
    direction += 2048;
    const Vector v{offset[0], offset[1]};
    // Direction bits carry no strength, so the lead grows with the length of the throw's offset: a
    // length of 20971520 gives 51200, inside the limits below.
    e = static_cast<std::int64_t>(VEC_length(&v)) / 16 * 2560 / 65536;
  }
  // The limits matter for the direction-bit case, where a short or long offset can fall outside
  // them; a stick tilt already yields 0xD000 to 0x30000.
  if (e < 0x8000) e = 0x8000;
  if (e > 0x30000) e = 0x30000;
  direction += 1024;
  const std::int64_t s = FIXED_sin(direction), c = FIXED_cos(direction);
  offset[0] += static_cast<std::int32_t>(e * s / 65536 * 16);
  offset[1] += static_cast<std::int32_t>(-e * c / 65536 * 16);
}

// Goes further than UCTL_closeoverlay: the aiming option, the player lock, the remembered slots
// and the one-button map are cleared too. UCTL_initoverlay does not touch those, so they carry
// over a reopened overlay until this runs.
void UCTL_overlayshutdown() {
  UCTL_closeoverlay();
  for (OverlayLabel& l : overlaylabels) l = OverlayLabel{};
  overlaytype = 0;
  overlayready = 0;
  aimoption = 0;
  playerlock = 0;
  forgetslots();
  for (std::uint8_t& b : onebuttonmap) b = 0;
  onebuttonused = 0;
  buttonicons = {};
  cursorcolour = {143, 143, 143};
}
