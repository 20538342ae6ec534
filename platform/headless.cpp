// The headless window back end: no window, no screen. What a user would do
// comes from the input script of the run (--input FILE), and message boxes
// are written to standard error and answered from the same script.
//
// Input script format
// -------------------
// Plain text, one event a line. '#' starts a comment; blank lines are
// ignored. Words are separated by blanks; "double quotes" make one word of
// text that holds blanks.
//
//   frame N VERB [ARGS]   happens once the game has paced N frames
//   at MS VERB [ARGS]     happens MS milliseconds (on the run's clock) after
//                         the window was created
//   answer "TITLE" WORD   a standing answer, written without frame or time
//
// Numbers are decimal or hexadecimal with 0x. Events fall due in script
// order among those due at the same poll.
//
// Verbs of the window:
//   deactivate            another program takes the focus
//   minimise              the window is minimised (loses the focus)
//   activate              the window gets the focus back
//   close                 the close button is pressed (not at frame 0: the
//                         game does not run yet; one that falls due by time
//                         before the first frame waits for it)
//   key CODE down|up [alt] [shift] [ctrl]
//                         a key by PC scan code (0xE0nn for extended keys);
//                         with alt it arrives as a system key (Alt+C, Alt+F4)
//   signal INT|TERM|HUP   the program receives that signal (as from Ctrl-C,
//                         kill, or a terminal that went away)
//   answer "TITLE" ok|cancel|retry|yes|no
//                         the next message box with exactly that title gets
//                         this answer; each answer line is used once, in
//                         order; a box without an answer left gets the
//                         default: OK, Cancel, Cancel, No. An answer its
//                         buttons do not offer is taken as meant: ok, yes
//                         and retry choose the box's first button (OK, Yes,
//                         Retry), cancel and no its second (Cancel, No; OK
//                         on a box with OK alone), and the box's line on
//                         standard error says so
//
// The calendar (platform/date.cpp):
//   date YEAR MONTH DAY   standing: today's date for the run (without it a
//                         headless run takes 1 September 1999)
//
// While the window is inactive the game draws no frames, but every 17 ms
// (one unit of the game clock) that it waits counts as a frame of the run:
// 'frame N' events still fall due and --frames still ends the run. When no
// frame has been drawn for 20 seconds of the run's clock, the run says why
// on standard error (an inactive window and the script line that made it
// so, or a game that is busy or waiting).
//
// Events are checked against the devices the script declares before the
// run starts: an event for a label nothing declares, a button at or above
// the device's count, an axis it lacks, a label declared twice and a mouse
// event on a machine 'without mouse' are refused with their line number.
//
// Input devices (platform/input.cpp). The machine has a keyboard (label
// "keyboard") and a mouse (label "mouse") unless the script says otherwise;
// 'key' events also press and release the keyboard's keys. Losing the focus
// (deactivate, minimise) takes every device away until it is acquired
// again after 'activate'.
//   without keyboard|mouse
//                         standing: the machine has no keyboard (no mouse)
//   device LABEL KIND ["NAME"] [buttons N] [axes N] [force N]
//                         standing: a device attached from the start. KIND
//                         is keyboard, mouse, gamepad, joystick, wheel,
//                         flight, unspecified (a joystick of no stated
//                         sort) or other (a device the game does not use).
//                         buttons 0-32 (10 by default), axes 2-4 (x and y,
//                         then two sliders; 2 by default), force N: force
//                         feedback with room for N effects at once (0-64)
//   plug LABEL KIND ...   the same device plugged in at that frame or time;
//                         plugged in again after 'unplug', it is a new device
//   unplug LABEL          the device is pulled out
//   mouse DX DY [WHEEL]   the mouse moves (y down; wheel in notches, away
//                         from the user positive)
//   mousebutton B down|up a mouse button: 0 left, 1 right, 2 middle, 3 fourth
//   window W H            standing: the size of the window that 'pointer'
//                         places are given in (640 480 by default); the
//                         frames are drawn in it scaled to fit, centred
//   pointer X Y           the system pointer goes to X, Y in the window
//                         (from its centre at first); the mouse reports
//                         the motion in window pixels
//   axis LABEL x|y|slider1|slider2 VALUE
//                         a joystick axis moves to VALUE, -32768..32767
//                         (x right and y down positive)
//   button LABEL B down|up
//                         joystick button B (0-31)
//   hat LABEL [up] [down] [left] [right]
//                         the direction pad (none of them: centred)
// Device states change once their event falls due, checked whenever the
// game looks at its devices. What is done with force-feedback effects is
// logged (input_headless_take_effectlog) for tests.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/window.h"

namespace plat {

namespace {

struct Headless {
  std::mutex m;
  std::vector<const ScriptEvent*> pending;  // frame and time events not yet delivered
  std::vector<const ScriptEvent*> answers;  // answers not yet used
  // The window's focus as the script left it, and what made it so.
  bool inactive = false;
  const ScriptEvent* inactiveby = nullptr;
  const ScriptEvent* lastactivate = nullptr;
  std::uint32_t inactivesince = 0;
  // The frames of the run when they last changed, and whether the stall
  // since then has been told.
  std::uint64_t lastframes = 0;
  std::uint32_t lastframems = 0;
  bool told = false;
};

// No frame drawn for this long (on the run's clock) is a stall worth telling.
constexpr std::uint32_t kStallMs = 20000;

Headless& H() {
  static Headless* h = new Headless;
  return *h;
}

const char* answer_word(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok:
      return "ok";
    case MsgAnswer::Cancel:
      return "cancel";
    case MsgAnswer::Retry:
      return "retry";
    case MsgAnswer::Yes:
      return "yes";
    case MsgAnswer::No:
      return "no";
  }
  return "?";
}

bool offered(MsgButtons buttons, const std::string& word, MsgAnswer* out) {
  struct Row {
    MsgButtons b;
    const char* word;
    MsgAnswer a;
  };
  static const Row rows[] = {
      {MsgButtons::Ok, "ok", MsgAnswer::Ok},
      {MsgButtons::OkCancel, "ok", MsgAnswer::Ok},
      {MsgButtons::OkCancel, "cancel", MsgAnswer::Cancel},
      {MsgButtons::RetryCancel, "retry", MsgAnswer::Retry},
      {MsgButtons::RetryCancel, "cancel", MsgAnswer::Cancel},
      {MsgButtons::YesNo, "yes", MsgAnswer::Yes},
      {MsgButtons::YesNo, "no", MsgAnswer::No},
  };
  for (const Row& r : rows)
    if (r.b == buttons && word == r.word) {
      *out = r.a;
      return true;
    }
  return false;
}

// The answer a script word means for a box that does not offer it: the
// box's first button for ok, yes and retry, its second for cancel and no.
MsgAnswer meant(MsgButtons buttons, const std::string& word) {
  const bool yes = word == "ok" || word == "yes" || word == "retry";
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
      return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
    case MsgButtons::RetryCancel:
      return yes ? MsgAnswer::Retry : MsgAnswer::Cancel;
    case MsgButtons::YesNo:
      return yes ? MsgAnswer::Yes : MsgAnswer::No;
  }
  return message_box_default(buttons);
}

// The first unused answer line for the box's title, taken: true and the
// answer; a word that is not one of the box's buttons is taken as it is
// meant, and `note` says what the script line said.
bool take_answer(const MsgBox& box, MsgAnswer* out, std::string* note) {
  Headless& h = H();
  std::lock_guard g(h.m);
  for (auto it = h.answers.begin(); it != h.answers.end(); ++it) {
    if ((*it)->args[0] != box.title) continue;
    const std::string& word = (*it)->args[1];
    if (!offered(box.buttons, word, out)) {
      *out = meant(box.buttons, word);
      *note = " (script line " + std::to_string((*it)->line) + " says " + word + ")";
    }
    h.answers.erase(it);
    return true;
  }
  return false;
}

void note_answer(const MsgBox& box, MsgAnswer a, const std::string& note) {
  std::fprintf(stderr, "[%s] %s%s-> %s%s\n", box.title.c_str(), box.text.c_str(),
               !box.text.empty() && box.text.back() == '\n' ? "" : " ", answer_word(a), note.c_str());
  std::fflush(stderr);
}

MsgAnswer answer_box(const MsgBox& box) {
  MsgAnswer a = message_box_default(box.buttons);
  std::string note;
  take_answer(box, &a, &note);
  note_answer(box, a, note);
  return a;
}

// A panel of the game's own: answered only when the script holds a line
// for it.
bool answer_panel(const MsgBox& box, MsgAnswer* out) {
  MsgAnswer a = message_box_default(box.buttons);
  std::string note;
  if (!take_answer(box, &a, &note)) return false;
  note_answer(box, a, note);
  *out = a;
  return true;
}

void deliver(const ScriptEvent& e) {
  if (e.verb == "deactivate") {
    input_set_focus(false);
    window_deliver(WMSG_ACTIVATE, 0, 0);
    window_deliver(WMSG_ACTIVATEAPP, 0, 0);
  } else if (e.verb == "minimise") {
    input_set_focus(false);
    window_deliver(WMSG_ACTIVATE, 1u << 16, 0);
    window_deliver(WMSG_ACTIVATEAPP, 0, 0);
  } else if (e.verb == "activate") {
    input_set_focus(true);
    window_deliver(WMSG_ACTIVATEAPP, 1, 0);
    window_deliver(WMSG_ACTIVATE, 1, 0);
  } else if (e.verb == "close") {
    window_deliver(WMSG_CLOSE, 0, 0);
  } else if (e.verb == "signal") {
    raise(e.args[0] == "INT" ? SIGINT : e.args[0] == "TERM" ? SIGTERM : SIGHUP);
  } else if (e.verb == "key") {
    std::uint64_t code = 0;
    script_number(e.args[0], 0xE0FF, &code);
    unsigned mods = 0;
    for (std::size_t i = 2; i < e.args.size(); i++) {
      if (e.args[i] == "alt") mods |= KEYMOD_ALT;
      if (e.args[i] == "shift") mods |= KEYMOD_SHIFT;
      if (e.args[i] == "ctrl") mods |= KEYMOD_CTRL;
    }
    const bool down = e.args[1] == "down";
    const bool alt = mods & KEYMOD_ALT;
    const unsigned msg = alt ? (down ? WMSG_SYSKEYDOWN : WMSG_SYSKEYUP) : (down ? WMSG_KEYDOWN : WMSG_KEYUP);
    window_deliver(msg, static_cast<std::uintptr_t>(code), static_cast<std::intptr_t>(mods));
  }
}

bool open(const WindowDesc&) {
  Headless& h = H();
  {
    std::lock_guard g(h.m);
    h.pending.clear();
    h.answers.clear();
    h.inactive = false;
    h.inactiveby = h.lastactivate = nullptr;
    h.inactivesince = h.lastframems = 0;
    h.lastframes = 0;
    h.told = false;
    for (const ScriptEvent& e : input_script().events) {
      if (e.when == ScriptEvent::When::Standing) {
        if (e.verb == "answer") h.answers.push_back(&e);
      } else if (e.verb == "deactivate" || e.verb == "minimise" || e.verb == "activate" ||
                 e.verb == "close" || e.verb == "key" || e.verb == "signal") {
        h.pending.push_back(&e);
      }
    }
  }
  set_message_box_handler(answer_box);
  set_message_box_script(answer_panel);
  input_headless_reset();
  input_set_focus(true);
  input_use_source(input_source_headless());
  return true;
}

void close() {
  input_use_source(nullptr);
  set_message_box_script(nullptr);
}

// Says on standard error why no frame has been drawn for a long stretch.
// Caller holds the lock.
void tell_stall(Headless& h, std::uint32_t now) {
  std::string why;
  if (h.inactive) {
    why = "the window is inactive since script line " + std::to_string(h.inactiveby->line) + " ('" +
          (h.inactiveby->when == ScriptEvent::When::Frame ? "frame " : "at ") + std::to_string(h.inactiveby->at) +
          " " + h.inactiveby->verb + "')";
    bool coming = false;
    for (const ScriptEvent* e : h.pending) coming = coming || e->verb == "activate";
    if (!coming) {
      why += " and no 'activate' is due after it";
      if (h.lastactivate)
        why += " (the last one, on line " + std::to_string(h.lastactivate->line) + ", fell due before it)";
    }
  } else {
    why = "the game is busy or waiting (the last frame was " + std::to_string(h.lastframes) + ")";
  }
  const std::int64_t limit = options().frames;
  std::fprintf(stderr, "headless run: no frame drawn for %u ms of the run's clock: %s; %s\n", now - h.lastframems,
               why.c_str(),
               limit >= 0 ? ("the run ends at frame " + std::to_string(limit)).c_str()
                          : "without --frames the run goes on until it is interrupted");
  std::fflush(stderr);
}

std::uint32_t poll() {
  Headless& h = H();
  const std::uint32_t now = clock_ms() - window_start_ms();
  const std::uint64_t frames = window_frames_paced();
  std::vector<const ScriptEvent*> due;
  std::uint32_t wait = kInfinite;
  {
    std::lock_guard g(h.m);
    for (auto it = h.pending.begin(); it != h.pending.end();) {
      const ScriptEvent& e = **it;
      // A close waits for the game's first frame: before it, the game is not
      // running and would not see it.
      const bool isdue = (e.when == ScriptEvent::When::Frame ? frames >= e.at : now >= e.at) &&
                         (e.verb != "close" || frames >= 1);
      if (isdue) {
        due.push_back(&e);
        it = h.pending.erase(it);
        if (e.verb == "deactivate" || e.verb == "minimise") {
          if (!h.inactive) h.inactivesince = now;
          h.inactive = true;
          h.inactiveby = &e;
        } else if (e.verb == "activate") {
          h.inactive = false;
          h.lastactivate = &e;
        }
        continue;
      }
      if (e.when == ScriptEvent::When::Time) {
        const std::uint64_t left = e.at - now;
        if (left < wait) wait = static_cast<std::uint32_t>(left);
      }
      ++it;
    }
    // Frames counted while the window is inactive are not drawn: the stall
    // runs from the last drawn frame.
    if (frames != h.lastframes && !h.inactive) {
      h.lastframes = frames;
      h.lastframems = now;
      h.told = false;
    }
    if (h.inactive && h.inactivesince > h.lastframems) {
      h.lastframems = h.inactivesince;
      h.told = false;
    }
    if (!h.told) {
      if (now - h.lastframems >= kStallMs) {
        tell_stall(h, now);
        h.told = true;
      } else {
        wait = std::min(wait, h.lastframems + kStallMs - now);
      }
    }
  }
  for (const ScriptEvent* e : due) deliver(*e);
  return wait;
}

void show(bool) {}
void set_cursor(bool) {}

const WindowBackend kHeadless = {"headless", open, close, poll, show, set_cursor};

}  // namespace

const WindowBackend* window_backend_headless() { return &kHeadless; }

}  // namespace plat
