// The field text layer: everything written over the field during a match
// (banners, result sentences, penalty lines, the down-and-distance text,
// the tenths timer) lives in nine text slots of one layer owned here, with
// the banner picture (a player's portrait read in the background from the
// portrait pack), the small text formatters and the field message queue
// through which the simulation and the flow between plays ask for one
// sentence at a time. The sentences themselves are match/playbyplay.h and
// match/banners.h.
//
// Settled here:
// - A slot is found among the nine only; when all are taken the add answers
//   -1 with a diagnostic and the caller shows nothing.
// - The queue holds at most FTXT_QUEUECAPACITY messages; a message beyond
//   that is refused with a diagnostic.
// - A field message is a typed record: its routine is an index into the
//   routine table (FieldRoutine), never an address; the record line's text
//   travels in the message as its own string.
// - The flow queues its texts here as routines of their own: after every
//   ruled play the play's sentence (45 ticks), a step of 1 tick that closes
//   it, and the situation wait (175 ticks, held only while more messages
//   wait behind it); the measurement marks a message shown for 0 ticks; the
//   timeout line, the two-minute warning, the end of a period, the halftime
//   menu request and the overtime coin toss; the best player's recap card
//   (350 ticks) and the drop of its picture; the final whistle's scoring
//   summary and game leaders; ahead of a score's sentence, the scoring
//   replay, and behind the sentence of a touchdown or field goal that does
//   not end the game, the scoring summary (240 ticks; match/
//   scoresummary.h). The done value of the message that ran is the flow
//   between plays' message timer (GAME_startfieldmessage).
// - The intro's boards are slots like the texts (kind = the board's item,
//   drawn in the box design FTXT_boardlayout gives it), not objects of
//   their own: they are freed with the layer, count
//   against the nine slots, and hiding one frees its slot as dropping does
//   (only the intro tells the two apart, by never showing a dropped one
//   again).
// - A portrait entry larger than the 28,672-byte buffer is not read (a
//   diagnostic, no picture). Giving the buffer back (and the module's end)
//   first waits for a read still in flight to let go of the buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/fieldmsg.h"

struct DisplayLayer;

inline constexpr int FTXT_SLOTCOUNT = 9;
inline constexpr int FTXT_QUEUECAPACITY = 32;
inline constexpr std::uint32_t FTXT_PICTUREBYTES = 28672;
inline constexpr int FTXT_PICTUREOBJECTS = 33;
// Picture 141 of the bank: the tenths timer's box (also behind the wind
// display).
inline constexpr int FTXT_TIMERPICTURE = 141;

// A text slot: placed flag word, text kind (-1 free), and what it shows.
struct TextSlot {
  std::uint16_t flags = 0;
  std::int16_t kind = -1;
  int layout = 0;   // box design (72-272) or 0 for a plain text
  int team = -1;    // colours of the box, -1 none
  int picture = 0;  // portrait beside the box, 0 none
  int style = 0;
  int x = 0, y = 0;
  std::vector<std::string> lines;
};

// The module's named slots (-1 = none).
struct FieldTextSlots {
  std::int16_t clockbanner = -1;
  std::int16_t betweenbanner = -1;
  std::int16_t eventbanner = -1;
  std::int16_t message = -1;
  std::int16_t sync = -1;
  std::int16_t menu1 = -1;
  std::int16_t menu2 = -1;
  std::int16_t sidemarker[2] = {-1, -1};
  std::int16_t timer = -1;
};
extern FieldTextSlots ftxtslots;

// The routines a field message can name and the message record are the
// simulation's words (sim/fieldmsg.h): the flow queues its texts with them.

// ---- Lifecycle --------------------------------------------------------------------
void FTXT_init(DisplayLayer* parent);
void FTXT_exit();
bool FTXT_active();

// ---- Slots ------------------------------------------------------------------------
// The first free slot gets the text; -1 (with a diagnostic) when all nine
// are taken.
int FTXT_addtext(int kind, std::string_view text, int style);
// Places a text in the given slot (0-8), replacing what was there.
void FTXT_settext(int slot, int kind, std::string_view text, int style);
void FTXT_cleartext(int slot);
// Replaces the lines a taken slot shows (the display follows on its next
// sync); nothing for a free slot.
void FTXT_setlines(int slot, const std::vector<std::string>& lines);
// The slot's record; null when the slot is out of range or free.
const TextSlot* FTXT_gettextobj(int slot);
void FTXT_setslotflags(int slot, std::uint16_t bits);
void FTXT_clearslotflags(int slot, std::uint16_t bits);
std::uint16_t FTXT_slotflags(int slot);
int FTXT_freeslots();
// A framed box of the given lines in the first free slot (-1 when none);
// layouts 144 and 176 carry the team's two banner pictures, others the
// given picture when there is one. Placed at ((screen width - 640) / 2,
// screen height - 480).
int FTXT_textbox(int layout, int team, const std::vector<std::string>& lines, int picture);
// A board of several lines (the scoring summary) in the first free slot,
// in the team's colours (-1 none), placed like a text box; -1 when no slot
// is free.
int FTXT_addboard(int kind, int team, const std::vector<std::string>& lines, int style);
// The boards of the match package that the intro shows (the title board,
// item 288, and the teams board, item 600): a board is up in a slot of its
// own whose kind is its item, at x, y, with its lines. Showing it again
// replaces its lines and place; -1 when no slot is free (nothing shown).
int FTXT_showboard(int item, const std::vector<std::string>& lines, int x, int y);
// Takes the board off the field; it may be shown again.
void FTXT_hideboard(int item);
// The board given up for good, after the frame that still shows it (its
// slot is freed; a board that is not up is left alone).
void FTXT_dropboard(int item);
// The slot that shows the board, -1 when it is not up.
int FTXT_boardslot(int item);
// The layer unlinked while play calling and the pause menus are up.
void FTXT_hidelayer();
void FTXT_showlayer();
bool FTXT_layerhidden();

// ---- Queue ------------------------------------------------------------------------
void FTXT_resetqueue();
// False (with a diagnostic) when the queue is full or the routine unknown.
bool FTXT_queuemessage(const FieldTextMessage& message);
bool FTXT_queuepending();
int FTXT_queuecount();
// Message i of the queue (0 the next to run); null outside.
const FieldTextMessage* FTXT_queuedmessage(int i);
// Runs the first message unless a message is on screen; an injury-scene
// wait with others behind it goes to the back. Returns the message's done
// value (1 when the queue was empty, 0 while the current message is set).
int FTXT_runnextmessage();
// The close-up's wait: an injury-scene wait of `ticks` ticks, which lets
// every message queued behind it go first.
void FTXT_closeupmessage(int ticks);
void FTXT_setcurrent(int message);
int FTXT_getcurrent();
// A mark that changes every time the current-message word is set. Whoever
// sets the word for a text that closes on its own clock later (the
// scoring summary's board) takes the mark, and clears the word then only
// while the mark is still its own: in between the flow may have ended the
// hold and the next message taken the word, whose hold it must not end.
std::uint32_t FTXT_currentmark();

// ---- Timer ------------------------------------------------------------------------
enum TimerState { TIMER_OFF = 0, TIMER_COUNTING = 1, TIMER_STOPPED = 2 };
void FTXT_starttimer();
void FTXT_stoptimer();
void FTXT_removetimer();
int FTXT_timerstate();
const std::string& FTXT_timertext();

// ---- Per frame --------------------------------------------------------------------
// Timer, the between-plays banner's countdown, the scoreboard cells.
void FTXT_update();

// ---- Banner picture ---------------------------------------------------------------
bool FTXT_allocpicture();
void FTXT_freepicture();
void FTXT_showpicture(int n);
// -1 while a load is in flight, else the picture's number (0 none).
int FTXT_pictureid();
// Waits for a load in flight to end.
void FTXT_waitpicture();
// Drops the banner picture (the peer is told to drop it too).
void FTXT_droppicture();
// The picture's bytes once loaded (empty otherwise).
std::vector<std::uint8_t> FTXT_picturebytes();

// ---- Text helpers -----------------------------------------------------------------
// Minutes, ":" and two-digit seconds; minutes left out when 0 ("0:05" is ":05").
std::string FTXT_clocktext(int seconds);
// The same with a blank after the colon ("2: 05").
std::string FTXT_clocktextblank(int seconds);
std::string FTXT_ordinal(int n);
// "3RD AND 7", "1ST AND GOAL" (negative distance), "4TH AND INCHES" (0).
std::string FTXT_shortdown(int down, int distance);
// A 16.16 value as a signed decimal with one place ("-0.4").
std::string FTXT_signeddecimal(std::int32_t value);
std::string FTXT_percent(int n);
std::intptr_t FTXT_stub(std::intptr_t value);

// Run by the queue (match/playbyplay.cpp): calls the message's routine.
void FTXT_callroutine(FieldTextMessage& message);
