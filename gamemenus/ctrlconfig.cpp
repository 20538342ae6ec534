/*
 * Edits the button and key bindings of a controller configuration, supplies their labels and
 * checks them before the player leaves. A binding joins a flag (the action) to a source and a bit
 * (the button or key). Buttons are edited in two ways: CTLCFG_seteffect keeps the button and moves
 * the flags, while CTLCFG_assignbutton keeps the flag and moves the button numbers. The exit check
 * follows the same split. CTLCFG_store turns a slot's finished configuration into bytes and hands
 * them to the installed handler.
 */
#include "gamemenus/ctrlconfig.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/seams/gamemenus_seam.h"

namespace {

CtlCfgStore cfgstore = nullptr;

// Indexed by effect number less 1. The order is not a plain run of shifts (effects 5 and 6 are
// 0x04000000 and 0x08000000), so a flag has to be looked up, not computed.
constexpr std::uint32_t kCfgEffectFlags[CTLCFG_EFFECTS] = {0x80000000, 0x40000000, 0x20000000, 0x10000000,
                                                           0x04000000, 0x08000000, 0x01000000, 0x02000000};
// Screen row to binding index: rows 0-7 are bindings 8-15, and the last four rows are bindings 3,
// 1, 0 and 2. Reordering the rows on screen means reordering this table too.
constexpr int kCfgKeyRows[CTLCFG_KEYROWS] = {8, 9, 10, 11, 12, 13, 14, 15, 3, 1, 0, 2};
constexpr int kCfgEscape = 1;
// A list and not a range, because F11 and F12 (0x57, 0x58) do not follow on from F10 (0x44).
constexpr int kCfgFunctionKeys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

constexpr const char* kCfgPad[CTLCFG_CONTEXTS][9] = {
    {"1- AUDIBLE/DIVE", "2- SNP/PASS/ONE BTN", "3- FKE SNAP/SPN", "4- TRW AWY/JMP", "5- VIEW REC LFT",
     "6- VIEW REC RGT", "7- PITCH", "8- PUMP FAKE", "-"},
    {"1- DIVE", "2- CLOSEST/ONE BTN", "3- SPIN", "4- JUMP", "5- STIFF ARM LT", "6- STIFF ARM RT", "7- LATERAL",
     "8- JUKE", "-"},
    {"1- DIVE", "2- SPEED/ONE BTN", "3- SPIN", "4- HURDLE", "5- STIFF ARM LT", "6- STIFF ARM RT", "7- LATERAL",
     "8- JUKE", "-"},
    {"1- DIVE TACKLE", "2- CLOSEST/ONE BTN", "3- PWER TCKLE", "4- JUMP", "5- LINE SHIFT", "6- SWIM/BUMP", "-"},
};
// The fourth context has seven names and null pointers after them; the count keeps those out of
// the span CTLCFG_padnames returns.
constexpr int kCfgPadCount[CTLCFG_CONTEXTS] = {9, 9, 9, 7};

constexpr const char* kCfgRows[CTLCFG_CONTEXTS][9] = {
    {"AUDIBLE/DIVE", "SNAP/PASS/ONE BTN", "FAKE SNAP", "THROW AWAY", "VIEW LEFT", "VIEW RIGHT", "PITCH",
     "PUMP FAKE", "START"},
    {"DIVE", "CLOSEST/ONE BTN", "SPIN", "JUMP", "STIFF ARM LEFT", "STIFF ARM RIGHT", "LATERAL", "JUKE", "START"},
    {"DIVE", "SPEED/ONE BTN", "SPIN", "HURDLE", "STIFF ARM LEFT", "STIFF ARM RIGHT", "LATERAL", "JUKE", "START"},
    {"AUDIBLE/DIVE", "CLOSEST/ONE BTN", "POWER TACKLE", "JUMP", "LINE SHIFT", "SWIM/BUMP", "-", "-", "START"},
};

constexpr const char* kCfgKeys[CTLCFG_CONTEXTS][8] = {
    {"1- AUD/DIVE", "2- SNP/PASS/1 BTN", "3- FAKE SNAP", "4- THRW AWY", "5- VIEW LFT", "6- VIEW RGT", "7- PITCH",
     "8- PUMP FKE"},
    {"1- DIVE", "2- CLOSEST/1 BTN", "3- SPIN", "4- JUMP", "5- STF ARM L", "6- STF ARM R", "7- LATERAL", "8- JUKE"},
    {"1- DIVE", "2- SPEED/1 BTN", "3- SPIN", "4- HURDLE", "5- STF ARM L", "6- STF ARM R", "7- LATERAL", "8- JUKE"},
    {"1- AUD/DIVE", "2- CLOSEST/1 BTN", "3- PWR TCKL", "4- JUMP", "5- LINE SHFT", "6- SWIM/BMP", "-", "-"},
};

// An unknown context falls back to 0, so the name tables are never indexed outside their bounds.
int cfgcontext(int context) { return context >= 0 && context < CTLCFG_CONTEXTS ? context : 0; }
bool cfgbutton(int n) { return n >= 0 && n < CTLCFG_EFFECTS; }

const CtlCfgQuestion kCfgStartQuestion{{"THE START EFFECT DOES NOT HAVE A BUTTON", "ASSIGNMENT.  THIS CONTROLLER IS UNABLE",
                                        "TO PAUSE THE GAME.  EXIT ANYWAY?"}};
const CtlCfgQuestion kCfgNineOneButton{{"'ONE BUTTON' EFFECT DOES NOT HAVE A BUTTON",
                                        "ASSIGNMENT.  THE CONTROLLER WILL NOT WORK",
                                        "PROPERLY IN ONE BUTTON MODE.  EXIT ANYWAY?"}};
const CtlCfgQuestion kCfgSomeButtons{{"SOME BUTTONS HAVE NOT BEEN ASSIGNED.", "THE CONTROLLER WILL NOT BE FULLY",
                                      "FUNCTIONAL IN GAME.  EXIT ANYWAY?"}};
const CtlCfgQuestion kCfgPadOneButton{{"A BUTTON HAS NOT BEEN ASSIGNED TO THE", "'ONE BUTTON' ACTION.  ONE BUTTON MODE",
                                       "WILL NOT FUNCTION PROPERLY.  EXIT ANYWAY?"}};

}  // namespace

// Effects count from 1. Other numbers give 0, which CTLCFG_seteffect takes as "clear this button".
std::uint32_t CTLCFG_effectflag(int effect) {
  return effect >= 1 && effect <= CTLCFG_EFFECTS ? kCfgEffectFlags[effect - 1] : 0;
}

// Buttons count from 0 here, effects from 1. If a binding carries several effect flags the lowest
// effect number wins; 0 means no effect or a bad button.
int CTLCFG_effectofbutton(const ControlConfig& config, int n) {
  if (!cfgbutton(n)) return 0;
  const std::uint32_t flag = config.bindings[static_cast<std::size_t>(CTLCFG_FIRSTBUTTON + n)].flag;
  for (int e = 1; e <= CTLCFG_EFFECTS; e++)
    if (flag & CTLCFG_effectflag(e)) return e;
  return 0;
}

// Swaps effects so that one is not held twice. If button 0 has effect 1 and button 2 has effect 3,
// giving effect 3 to button 0 leaves effect 1 on button 2. If button 0 had none, button 2 ends up
// with none.
void CTLCFG_seteffect(ControlConfig& config, int n, int effect) {
  if (!cfgbutton(n)) return;
  ControlBinding& own = config.bindings[static_cast<std::size_t>(CTLCFG_FIRSTBUTTON + n)];
  const std::uint32_t f = CTLCFG_effectflag(effect);
  if (!f) {
    own.flag = 0;
    return;
  }
  // Saved before the loop, which may overwrite this binding as well when it already carries the
  // flag.
  const std::uint32_t old = own.flag;
  for (ControlBinding& b : config.bindings)
    if (b.flag & f) b.flag = old;
  own.flag = f;
}

// Bits count from 0 and buttons from 1, so bit 4 is button 5. That leaves 0 free to mean that no
// binding carries the flag.
int CTLCFG_buttonofflag(const ControlConfig& config, std::uint32_t flag) {
  for (int i = CTLCFG_FIRSTBUTTON; i <= CTLCFG_LASTBINDING; i++) {
    const ControlBinding& b = config.bindings[static_cast<std::size_t>(i)];
    if (b.flag & flag) return static_cast<int>(b.bit) + 1;
  }
  return 0;
}

std::string CTLCFG_buttonlabel(const ControlConfig& config, std::uint32_t flag, int buttoncount) {
  const int button = CTLCFG_buttonofflag(config, flag);
  // A button the device lacks reads as unassigned: bit 8 is button 9, which on an eight-button
  // device shows " - ".
  if (button == 0 || button > buttoncount) return " - ";
  return "BUTTON " + std::to_string(button);
}

// Trades button numbers instead of flags. With the action on bit 2, asking for button 5 makes its
// bit 4, and a button binding that had bit 4 takes bit 2. A button outside 1-9, a zero flag or a
// flag no binding carries changes nothing.
void CTLCFG_assignbutton(ControlConfig& config, std::uint32_t flag, int button) {
  if (button < 1 || button > 9 || !flag) return;
  ControlBinding* own = nullptr;
  for (int i = CTLCFG_FIRSTBUTTON; i <= CTLCFG_LASTBINDING && !own; i++)
    if (config.bindings[static_cast<std::size_t>(i)].flag & flag) own = &config.bindings[static_cast<std::size_t>(i)];
  if (!own) return;
  const std::uint32_t oldbit = own->bit;
  const std::uint32_t newbit = static_cast<std::uint32_t>(button - 1);
  for (int i = CTLCFG_FIRSTBUTTON; i <= CTLCFG_LASTBINDING; i++) {
    ControlBinding& b = config.bindings[static_cast<std::size_t>(i)];
    // Only button bindings give way: in other sources the same bit value does not name a button.
    if (&b != own && b.source == BIND_BUTTON && b.bit == newbit) b.bit = oldbit;
  }
  own->source = BIND_BUTTON;
  own->bit = newbit;
}

std::vector<CtlCfgQuestion> CTLCFG_ninebuttonquestions(const ControlConfig& config, int buttoncount) {
  std::vector<CtlCfgQuestion> asked;
  for (int i = CTLCFG_FIRSTBUTTON; i <= CTLCFG_LASTBINDING; i++) {
    const ControlBinding& b = config.bindings[static_cast<std::size_t>(i)];
    if ((b.flag & CTLCFG_START) && static_cast<int>(b.bit) + 1 > buttoncount) asked.push_back(kCfgStartQuestion);
  }
  // A second pass over the bindings, so the start question comes before this one whatever their
  // order. With eight buttons, an action on bit 8 is asked about, as 8 + 1 is more than 8.
  for (int i = CTLCFG_FIRSTBUTTON; i <= CTLCFG_LASTBINDING; i++) {
    const ControlBinding& b = config.bindings[static_cast<std::size_t>(i)];
    if ((b.flag & CTLCFG_ONEBUTTON) && static_cast<int>(b.bit) + 1 > buttoncount) {
      asked.push_back(kCfgNineOneButton);
      break;
    }
  }
  return asked;
}

bool CTLCFG_checkexit(const ControlConfig& config, bool ninebutton, int buttoncount, CtlCfgAsk ask) {
  if (ninebutton) {
    bool leave = true;
    for (const CtlCfgQuestion& q : CTLCFG_ninebuttonquestions(config, buttoncount)) leave = ask(q);
    return leave;
  }
  // Here the flags are checked, not the button numbers: a button without a flag counts as
  // unassigned.
  bool all = true, onebutton = false;
  for (int n = 0; n < CTLCFG_EFFECTS; n++) {
    const std::uint32_t f = config.bindings[static_cast<std::size_t>(CTLCFG_FIRSTBUTTON + n)].flag;
    if (!f) all = false;
    if (f & CTLCFG_ONEBUTTON) onebutton = true;
  }
  if (all) return true;
  // A "no" ends the check at once. The one-button question follows a "yes", and only if no button
  // carries that action; its answer then decides.
  if (!ask(kCfgSomeButtons)) return false;
  if (onebutton) return true;
  return ask(kCfgPadOneButton);
}

// Refuses escape, the function keys, codes outside 1-255 and keys without a name, which could not
// be labelled on the screen.
bool CTLCFG_keyaccepted(int code) {
  if (code <= 0 || code > 255 || code == kCfgEscape) return false;
  if (std::find(std::begin(kCfgFunctionKeys), std::end(kCfgFunctionKeys), code) != std::end(kCfgFunctionKeys))
    return false;
  // Zeroed first, so a lookup that writes nothing counts as no name.
  char name[32] = {};
  CTRL_keyname(code, name);
  return name[0] != 0;
}

int CTLCFG_keybinding(int row) { return row >= 0 && row < CTLCFG_KEYROWS ? kCfgKeyRows[row] : -1; }

void CTLCFG_bindkey(ControlConfig& player1, ControlConfig& player2, int player, int row, int code) {
  const int binding = CTLCFG_keybinding(row);
  if (binding < 0 || (player != 0 && player != 1) || !CTLCFG_keyaccepted(code)) return;
  // The key is taken from both players, as they share one keyboard. This must run before the new
  // binding is written, or it would wipe that binding too. An action that loses its key stays
  // unbound until it is given another.
  for (ControlConfig* c : {&player1, &player2})
    for (ControlBinding& b : c->bindings)
      if (b.source == BIND_KEY && b.bit == static_cast<std::uint32_t>(code)) {
        b.source = BIND_NONE;
        b.bit = CTLCFG_UNBOUNDKEY;
      }
  ControlBinding& b = (player == 0 ? player1 : player2).bindings[static_cast<std::size_t>(binding)];
  b.source = BIND_KEY;
  b.bit = static_cast<std::uint32_t>(code);
}

std::string CTLCFG_keylabel(const ControlConfig& config, int row) {
  const int binding = CTLCFG_keybinding(row);
  if (binding < 0) return "";
  const ControlBinding& b = config.bindings[static_cast<std::size_t>(binding)];
  if (b.source != BIND_KEY || b.bit > 255) return "";
  char name[32] = {};
  CTRL_keyname(static_cast<int>(b.bit), name);
  // Cuts the name to CTLCFG_KEYNAME - 1 characters; that constant must not exceed the 32 bytes of
  // the buffer.
  name[CTLCFG_KEYNAME - 1] = 0;
  return name;
}

// Replaces the earlier handler; null stops the handing over, while CTLCFG_store still records the
// type.
void CTLCFG_install(CtlCfgStore store) { cfgstore = store; }

void CTLCFG_devicename(int slot, std::span<std::uint8_t, CTLCFG_NAMEBYTES> out) {
  // Cleared before the slot is checked, so a bad slot yields an empty name and not the caller's
  // old bytes.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (slot < 0 || slot >= CTRL_SLOTS) return;
  char name[CTLCFG_NAMEBYTES + 1] = {};
  INPUT_name(controllerslots[slot].device, name, static_cast<int>(sizeof name));
  // Copies a fixed count, not up to the terminator, so the zeroed buffer matters: it fills the
  // bytes behind a short name. The last byte is set to 0 separately, which ends a name that fills
  // the field.
  std::memcpy(out.data(), name, CTLCFG_NAMEBYTES - 1);
  out[CTLCFG_NAMEBYTES - 1] = 0;
}

void CTLCFG_store(int slot, std::uint8_t type) {
  if (slot < 0 || slot >= CTRL_SLOTS) return;
  const ControlConfig* config = CTRL_config(slot, 0);
  // Without a configuration the slot's style is left as it was and the handler is not called.
  if (!config) return;
  slotstyles[slot] = type;
  std::array<std::uint8_t, CTLCFG_NAMEBYTES> name{};
  std::array<std::uint8_t, CTRL_CONFIGBYTES> bytes{};
  CTLCFG_devicename(slot, name);
  CTRL_configtobytes(*config, bytes);
  // The spans point at local arrays that end with this call, so a handler that needs the bytes
  // later must copy them.
  if (cfgstore) cfgstore(slot, std::span<const std::uint8_t, CTLCFG_NAMEBYTES>(name),
                         std::span<const std::uint8_t, CTRL_CONFIGBYTES>(bytes), type);
}

std::span<const char* const> CTLCFG_padnames(int context) {
  const int c = cfgcontext(context);
  return {kCfgPad[c], static_cast<std::size_t>(kCfgPadCount[c])};
}
// Nine rows in every context: unused ones hold "-" and not null, so no count table is needed as
// for the pad names.
std::span<const char* const> CTLCFG_rownames(int context) { return {kCfgRows[cfgcontext(context)], 9}; }
std::span<const char* const> CTLCFG_keynames(int context) { return {kCfgKeys[cfgcontext(context)], 8}; }
