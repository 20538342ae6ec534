/*
 * Passes message boxes and scripted questions to the installed functions, which one mutex guards.
 * Each call copies its function under the lock and runs the copy outside it, so the function may
 * install another without deadlock. A fork hook can also tie child processes to this one.
 */
#include "platform/msgbox.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace plat {

namespace {

// Allocated once and not freed, so it stays usable while static objects are destroyed at exit.
std::mutex& lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

MsgBoxHandler& handler() {
  static MsgBoxHandler* h = new MsgBoxHandler;
  return *h;
}

MsgBoxScript& script() {
  static MsgBoxScript* s = new MsgBoxScript;
  return *s;
}

std::atomic<bool> g_childrendie{false};
std::atomic<pid_t> g_parent{0};

// In the child, right after the fork: the flag is the parent's at the fork.
void afterfork_child() {
  if (!g_childrendie.load()) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone before the line above took effect.
  if (getppid() != g_parent.load()) _exit(1);
}

}  // namespace

void message_box_children_die(bool on) {
  // Fork handlers cannot be removed again, so one is registered once and the flag switches its
  // effect.
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, afterfork_child); });
  // Stored before the flag, so a child that sees the flag set also has a process id to compare.
  g_parent = getpid();
  g_childrendie = on;
}

MsgAnswer message_box_default(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::RetryCancel:
      return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
      return MsgAnswer::No;
  }
  return MsgAnswer::Cancel;
}

MsgAnswer message_box(const MsgBox& box) {
  MsgBoxHandler h;
  {
    std::lock_guard g(lock());
    h = handler();
  }
  if (h) return h(box);
  std::fprintf(stderr, "[%s] %s\n", box.title.c_str(), box.text.c_str());
  return message_box_default(box.buttons);
}

MsgBoxHandler set_message_box_handler(MsgBoxHandler h) {
  std::lock_guard g(lock());
  MsgBoxHandler old = std::move(handler());
  handler() = std::move(h);
  return old;
}

bool message_box_scripted(const MsgBox& box, MsgAnswer* answer) {
  MsgBoxScript s;
  {
    std::lock_guard g(lock());
    s = script();
  }
  // A script that returns true without setting an answer thus gives the default one.
  MsgAnswer a = message_box_default(box.buttons);
  if (!s || !s(box, &a)) return false;
  if (answer) *answer = a;
  return true;
}

MsgBoxScript set_message_box_script(MsgBoxScript s) {
  std::lock_guard g(lock());
  MsgBoxScript old = std::move(script());
  script() = std::move(s);
  return old;
}

}  // namespace plat
