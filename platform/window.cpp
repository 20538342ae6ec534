/*
 * Runs one window's message loop and lets other threads reach it through a queue. The thread that
 * calls window_create becomes the window thread, and window_run then takes items in order and
 * hands them to the window procedure. Posts return at once, while sends and calls from other
 * threads block on a Reply until the loop has handled them. All state sits in one WindowState,
 * whose mutex is released before the procedure, a routine or a backend's open, poll or close runs.
 * Once the loop has ended, new sends and posts are refused and calls run on their caller's thread.
 */
#include "platform/window.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace plat {

namespace {

// Lives on the stack of the blocked sender, so result is written before done is set; after that
// the sender may return and the Reply is gone.
struct Reply {
  Event done{false};
  std::intptr_t result = 0;
};

struct Item {
  unsigned message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  Reply* reply = nullptr;                      // a send waits on it
  const std::function<void()>* call = nullptr; // window_call
  bool quit = false;
  int code = 0;
};

struct WindowState {
  std::mutex m;  // held only for short bookkeeping, never across a wait
  std::deque<Item> queue;
  std::unique_ptr<Event> wake = std::make_unique<Event>(false);
  const WindowBackend* backend = nullptr;
  WindowDesc desc;
  bool exists = false;
  bool created = false;  // a window thread is known
  bool running = false;
  bool closed = false;
  std::uint64_t thread = 0;
  std::atomic<std::uint64_t> frames{0};
  std::uint32_t startms = 0;
};

WindowState& W() {
  static WindowState* w = new WindowState;
  return *w;
}

// The caller holds w.m, which guards created and thread.
bool on_window_thread(WindowState& w) { return w.created && thread_current_id() == w.thread; }

std::intptr_t call_proc(WindowState& w, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  WindowProc proc;
  {
    std::lock_guard g(w.m);
    // The procedure is copied out and run without the lock, since it may itself send or post, and
    // those take the same non-recursive mutex.
    proc = w.desc.proc;
  }
  if (proc) return proc(message, wparam, lparam);
  return window_default(message, wparam, lparam);
}

void handle(WindowState& w, const Item& it) {
  std::intptr_t result = 0;
  if (it.call)
    (*it.call)();
  else
    result = call_proc(w, it.message, it.wparam, it.lparam);
  if (it.reply) {
    it.reply->result = result;
    it.reply->done.set();
  }
}

}  // namespace

void window_use_backend(const WindowBackend* backend) {
  WindowState& w = W();
  std::lock_guard g(w.m);
  w.backend = backend;
}

const WindowBackend* window_backend() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return w.backend;
}

bool window_create(const WindowDesc& desc) {
  WindowState& w = W();
  const WindowBackend* backend;
  {
    std::lock_guard g(w.m);
    if (w.exists) return false;
    backend = w.backend;
  }
  // Called without the lock, so a backend may already deliver messages while it opens. On failure
  // the state is left as it was.
  if (backend && backend->open && !backend->open(desc)) return false;
  {
    std::lock_guard g(w.m);
    w.desc = desc;
    w.exists = true;
    w.created = true;
    w.closed = false;
    w.thread = thread_current_id();
    w.startms = clock_ms();
  }
  call_proc(w, WMSG_CREATE, 0, 0);
  return true;
}

bool window_exists() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return w.exists;
}

bool window_created() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return w.created;
}

bool window_on_window_thread() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return on_window_thread(w);
}

bool window_closed() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return w.closed;
}

int window_run() {
  WindowState& w = W();
  const WindowBackend* backend;
  {
    std::lock_guard g(w.m);
    w.running = true;
    backend = w.backend;
  }
  int code = 0;
  for (;;) {
    // The backend is polled before each look at the queue, so what it delivers is seen in the same
    // round. Its result limits the wait; without a poll only the wake event ends it.
    const std::uint32_t wait = backend && backend->poll ? backend->poll() : kInfinite;
    Item it;
    bool have = false;
    {
      std::lock_guard g(w.m);
      if (!w.queue.empty()) {
        it = w.queue.front();
        w.queue.pop_front();
        have = true;
      }
    }
    if (!have) {
      w.wake->wait(wait);
      continue;
    }
    if (it.quit) {
      code = it.code;
      break;
    }
    handle(w, it);
  }
  std::deque<Item> rest;
  {
    std::lock_guard g(w.m);
    w.running = false;
    w.closed = true;
    // Closing and emptying the queue happen under one lock, so a send either lands in rest and is
    // released below or sees closed and returns 0.
    rest.swap(w.queue);
  }
  // Nobody may stay blocked on a window that is gone: sends get 0, calls run
  // here.
  for (const Item& it : rest) {
    if (it.call) (*it.call)();
    if (it.reply) {
      it.reply->result = 0;
      it.reply->done.set();
    }
  }
  return code;
}

std::intptr_t window_send(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  WindowState& w = W();
  Reply reply;
  bool direct;
  {
    std::lock_guard g(w.m);
    if (!w.exists || w.closed) return 0;
    // On the window thread a queued send would wait for the very loop it is blocking, so the
    // procedure is called directly.
    direct = on_window_thread(w);
    if (!direct) {
      Item it;
      it.message = message;
      it.wparam = wparam;
      it.lparam = lparam;
      it.reply = &reply;
      w.queue.push_back(it);
    }
  }
  if (direct) return call_proc(w, message, wparam, lparam);
  w.wake->set();
  reply.done.wait();
  return reply.result;
}

bool window_post(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  WindowState& w = W();
  {
    std::lock_guard g(w.m);
    // Tests created rather than exists, so messages can still be queued after window_destroy,
    // until the loop ends.
    if (!w.created || w.closed) return false;
    Item it;
    it.message = message;
    it.wparam = wparam;
    it.lparam = lparam;
    w.queue.push_back(it);
  }
  w.wake->set();
  return true;
}

void window_post_quit(int code) {
  WindowState& w = W();
  {
    std::lock_guard g(w.m);
    if (w.closed) return;
    Item it;
    it.quit = true;
    it.code = code;
    // The quit waits its turn: items queued earlier are handled first, and those behind it are
    // left to the clean-up in window_run.
    w.queue.push_back(it);
  }
  w.wake->set();
}

void window_call(const std::function<void()>& routine) {
  WindowState& w = W();
  Reply reply;
  bool queued = false;
  {
    std::lock_guard g(w.m);
    // Without a window thread, after the loop has ended, or on the window thread itself, the
    // routine runs right here. Otherwise the queue may hold plain pointers to routine and reply,
    // because this call does not return before done is set.
    if (w.created && !w.closed && !on_window_thread(w)) {
      Item it;
      it.call = &routine;
      it.reply = &reply;
      w.queue.push_back(it);
      queued = true;
    }
  }
  if (!queued) {
    routine();
    return;
  }
  w.wake->set();
  reply.done.wait();
}

std::intptr_t window_default(unsigned message, std::uintptr_t wparam, std::intptr_t) {
  // Alt+F4 only asks for a close. WMSG_CLOSE itself gets no default action, so the window
  // procedure has to act on it.
  if (message == WMSG_SYSKEYDOWN && wparam == SCAN_F4) window_post(WMSG_CLOSE, 0, 0);
  return 0;
}

void window_destroy() {
  WindowState& w = W();
  if (!window_on_window_thread()) {
    window_call([] { window_destroy(); });
    return;
  }
  const WindowBackend* backend;
  {
    std::lock_guard g(w.m);
    if (!w.exists) return;
    // Cleared before WMSG_DESTROY goes out, so a handler that calls window_destroy again returns
    // at once.
    w.exists = false;
    backend = w.backend;
  }
  call_proc(w, WMSG_DESTROY, 0, 0);
  if (backend && backend->close) backend->close();
}

void window_show(bool visible) {
  const WindowBackend* b = window_backend();
  if (b && b->show && window_exists()) b->show(visible);
}

void window_set_cursor(bool visible) {
  const WindowBackend* b = window_backend();
  if (b && b->set_cursor && window_exists()) b->set_cursor(visible);
}

// Unlike window_post, this also takes messages before the window is created, and it queues even
// when called on the window thread.
void window_deliver(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  WindowState& w = W();
  {
    std::lock_guard g(w.m);
    if (w.closed) return;
    Item it;
    it.message = message;
    it.wparam = wparam;
    it.lparam = lparam;
    w.queue.push_back(it);
  }
  w.wake->set();
}

void window_wake() { W().wake->set(); }

void window_frame_paced(std::uint64_t frame) {
  WindowState& w = W();
  w.frames.store(frame);
  // Wakes the loop so that it polls the backend again, even though nothing was queued.
  w.wake->set();
}

std::uint64_t window_frames_paced() { return W().frames.load(); }

std::uint32_t window_start_ms() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  return w.startms;
}

// Must not run while window_run is active or a send is waiting: it replaces the event the loop
// waits on, and it drops queued items without answering them.
void window_reset() {
  WindowState& w = W();
  std::lock_guard g(w.m);
  w.queue.clear();
  w.wake = std::make_unique<Event>(false);
  w.backend = nullptr;
  w.desc = WindowDesc{};
  w.exists = false;
  w.created = false;
  w.running = false;
  w.closed = false;
  w.thread = 0;
  w.frames = 0;
  w.startms = 0;
}

}  // namespace plat
