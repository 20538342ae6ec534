// Message boxes. The window back end installs the way they are shown (an
// SDL message box, or standard error and a scripted answer when headless);
// until then a box is written to standard error and answered by default.
#pragma once

#include <functional>
#include <string>

namespace plat {

enum class MsgButtons { Ok, OkCancel, RetryCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Retry, Yes, No };

struct MsgBox {
  std::string title;
  std::string text;
  MsgButtons buttons = MsgButtons::Ok;
  bool error = false;    // an error icon
  bool topmost = false;  // above every other window
};

MsgAnswer message_box(const MsgBox& box);

// The answer given when nobody can be asked: OK, Cancel, Cancel, No.
MsgAnswer message_box_default(MsgButtons buttons);

using MsgBoxHandler = std::function<MsgAnswer(const MsgBox&)>;
// Installs the handler (null: the default) and returns the previous one.
MsgBoxHandler set_message_box_handler(MsgBoxHandler handler);

// A question the game asks on its own screen (a panel of its own rather
// than a system box): when the run's script holds an answer for a box of
// this title (a headless run), it is taken and used, as a message box's
// would be, and the result is true; false when nobody scripted one and the
// game asks its user. The window back end installs the way answers are
// looked up (null: none are).
bool message_box_scripted(const MsgBox& box, MsgAnswer* answer);
using MsgBoxScript = std::function<bool(const MsgBox&, MsgAnswer*)>;
MsgBoxScript set_message_box_script(MsgBoxScript script);

// While on, every child process forked by this program (as a box library
// may do to show its box) is ended when the thread that forked it ends:
// a box never outlives the program that asked, even one killed outright.
// Programs started by exec with posix_spawn (the launcher) are not
// affected: it runs no fork handlers.
void message_box_children_die(bool on);

}  // namespace plat
