// The play editor's rules: the 38-byte created play and its new forms, the
// play-name rule, the slot chooser of the save/edit screen ("SAVEplay":
// its list, cursor, two-row window, marquee and labels), the items the
// editor's menu shows and the match-flow requests each menu action leaves.
// The screens (gamemenus/pedscreens.h) call these; nothing here draws.
//
// The created play (little-endian):
//   0   u16  bits 0-12 formation; 0x2000 pass play; 0x8000 an assignment
//            was applied
//   2   u8   formation as chosen on the play-calling screen
//   3   u8   quarterback default: 1-10 the slot whose assignment he takes
//            over, 0 or 255 his own
//   4   11   name, zero-terminated, at most 9 of " A-Z 0-9 ."
//   15  11   assignment group per slot 0-10
//   26  11   assignment choice per slot 0-10
//   37  u8   personnel row of the formation
//
// Settled here:
// - The requests a menu action leaves are the practice words'
//   practiceflags (match/practiceframe.h), which the match flow reads and
//   clears: PED_REQ_HOLD 0x01 the loaded play is held for editing (the
//   flow's restart-pending bit), PED_REQ_RESPOT 0x10, PED_REQ_SETUP 0x20
//   (the loaded play is packed and set up), PED_REQ_RESTART 0x40 (the
//   running play ends and the field is reset), PED_REQ_REPACK 0x80 (the
//   working play is packed again into the edited side's current play).
// - The editing state word is the practice sub-mode (practicemode: 1
//   editing, 2 practising the created play); no second word may disagree
//   with it.
// - A name read from a stored play ends at its first zero byte within the
//   11 name bytes; a stored play without one reads as "" (profiles are
//   checked when loaded, but a play is outside input all the same).
// - A new play also clears the applied-assignment bit (0x8000) of its
//   first word: nothing of the new play was applied yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int PED_PLAYBYTES = 38;
inline constexpr int PED_NAMEAT = 4, PED_NAMEBYTES = 11, PED_NAMEMAX = 9;
inline constexpr int PED_GROUPAT = 15, PED_CHOICEAT = 26, PED_QBAT = 3, PED_FORMATIONAT = 2;
inline constexpr int PED_SLOTS = 24;
inline constexpr std::uint16_t PED_PASSBIT = 0x2000, PED_APPLIEDBIT = 0x8000;
inline constexpr const char* PED_NAMECHARS = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.";

using PedPlay = std::array<std::uint8_t, PED_PLAYBYTES>;

// Play kinds (the new-play question's answers map to them: OFFENSE RUN 2,
// OFFENSE PASS 1, DEFENSE 0).
inline constexpr int PEDK_DEFENSE = 0, PEDK_PASS = 1, PEDK_RUN = 2;

// Requests to the match flow.
inline constexpr std::uint8_t PED_REQ_HOLD = 0x01, PED_REQ_RESPOT = 0x10, PED_REQ_SETUP = 0x20,
                              PED_REQ_RESTART = 0x40, PED_REQ_REPACK = 0x80;

// The editor's working state beside the play (the field panel fills the
// play; the flags are the menu's).
struct PedWork {
  PedPlay play{};
  std::uint8_t hascontent = 0;  // SAVE and PRACTICE CURRENT PLAY are offered
  std::uint8_t side = 1;        // edited side: 1 offense, 0 defense
  std::uint8_t edited = 0;      // RESUME EDITING is offered
  std::uint8_t kind = PEDK_PASS;
  std::uint8_t saved = 1;       // the play in the record is saved
};

// ---- The play ----------------------------------------------------------------------------
// The play `from` made new of a kind: name "RUN", "PASS" or "DEFENSE",
// quarterback default 0 (run) or 255, groups 0, choices 1 (run) or 0.
PedPlay PED_newplay(const PedPlay& from, int kind);
std::uint16_t PED_word(const PedPlay& play);
// The stored name (see above).
std::string PED_name(const PedPlay& play);
bool PED_isempty(const PedPlay& play);
// The text the name entry starts from: a default name ("RUN", "PASS",
// "DEFENSE") starts from one space, any other from itself.
std::string PED_namestart(const PedPlay& play);
// Keeps at most 9 of the name characters (letters in upper case, others
// dropped) and clears the rest of the name bytes.
void PED_setname(PedPlay& play, std::string_view text);

// ---- The menu ----------------------------------------------------------------------------
enum PedItem { PEDI_CREATE, PEDI_RESUME, PEDI_EDITOLD, PEDI_SAVE, PEDI_PRACTICE, PEDI_RESPOT, PEDI_CAMERA, PEDI_EXIT,
               PEDI_COUNT };
// Bit n set when item n is shown. `stage` is the play-calling stage word,
// `state` the editing state word.
unsigned PED_menushown(const PedWork& w, bool anystored, int stage, int state);
// The item the menu opens on, from the remembered one.
int PED_menucursor(const PedWork& w, int remembered);
// Whether leaving the current play needs the unsaved-play warning.
bool PED_needswarning(const PedWork& w);

// ---- Actions: the work and the requests they leave ----------------------------------------
void PED_applynewplay(PedWork& w, std::uint8_t& requests, int kind);
void PED_applyresume(std::uint8_t& requests);
void PED_applypractice(std::uint8_t& requests);
void PED_applyrespot(std::uint8_t& requests);
// EDIT SELECTED PLAY with the stored play of a group (0 offense, 1
// defense).
void PED_applyeditselected(PedWork& w, std::uint8_t& requests, int group, const PedPlay& stored);
// SAVE PLAY stored the work.
void PED_applysaved(PedWork& w);

// ---- The slot chooser ----------------------------------------------------------------------
inline constexpr int PED_SAVEMODE = 0, PED_EDITMODE = 1;
inline constexpr std::uint8_t PED_NOSLOT = 255;
struct PedSlots {
  int mode = PED_SAVEMODE;
  int group = 0;  // 0 offense, 1 defense
  std::array<std::uint8_t, PED_SLOTS> list{};
  int last = PED_SLOTS - 1;
  int cursor = 0;  // 0-23
  int top = 0;     // top row of the window, 0-7
  int winrow = 0;  // window row of the cursor, 0 or 1
};
// Enter: `empty[s]` tells whether stored slot s of the group is "EMPTY".
PedSlots PED_slotsinit(int mode, int group, const std::array<bool, PED_SLOTS>& empty);
void PED_movecursor(PedSlots& s, int dx, int dy);
// The list position cell i (0-5) of the window shows.
int PED_cellposition(const PedSlots& s, int cell);
int PED_slidermax(const PedSlots& s);
// A click on a cell: false (ignored) past the last usable position.
bool PED_clickcell(PedSlots& s, int cell);
// The scroll arrows: the top row by `step` within 0..slider maximum, the
// cursor by the same rows when that position is usable.
void PED_scroll(PedSlots& s, int step);
// The stored slot at the cursor (255 none).
int PED_cursorslot(const PedSlots& s);
// Label of a cell showing position p: `marked` in save mode at the cursor.
std::string PED_slotlabel(const PedSlots& s, int p, bool emptyslot, std::string_view name);
// Marquee colour (0xRRGGBB) and place (640 x 480).
std::uint32_t PED_marqueecolour(bool menufocus, bool occupied);
int PED_marqueex(const PedSlots& s);
int PED_marqueey(const PedSlots& s);
