#include "platform/msgbox.h"

#include <cstdio>
#include <mutex>

namespace plat {

namespace {

std::mutex& lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

MsgBoxHandler& handler() {
  static MsgBoxHandler* h = new MsgBoxHandler;
  return *h;
}

}  // namespace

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

}  // namespace plat
