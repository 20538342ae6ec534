#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_count{0};
int g_pipe[2] = {-1, -1};
std::atomic<EndRequest> g_request{nullptr};
std::thread* g_watcher = nullptr;

// Only async-signal-safe calls here.
void on_signal(int sig) {
  const int saved = errno;
  if (g_count.fetch_add(1) >= 1) _exit(128 + sig);
  const unsigned char b = static_cast<unsigned char>(sig);
  if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &b, 1);
  errno = saved;
}

void watch(int fd) {
  for (;;) {
    unsigned char b = 0;
    const ssize_t n = read(fd, &b, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || b == 0) return;  // closed, or asked to end
    if (EndRequest r = g_request.load()) r(b);
  }
}

}  // namespace

bool signals_install(EndRequest request) {
  if (g_watcher) return false;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  g_count = 0;
  g_request = request;
  try {
    g_watcher = new std::thread(watch, g_pipe[0]);
  } catch (...) {
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Interrupted system calls go on: the other threads never see EINTR.
  sa.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
  return true;
}

void signals_uninstall() {
  for (int s : kSignals) signal(s, SIG_DFL);
  if (!g_watcher) return;
  const unsigned char end = 0;
  (void)!write(g_pipe[1], &end, 1);
  g_watcher->join();
  delete g_watcher;
  g_watcher = nullptr;
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_request = nullptr;
  // Nothing has arrived since an install that is gone: a program run after
  // this in the same process must not take an old signal for a quit.
  g_count = 0;
}

int signals_received() { return g_count.load(); }

}  // namespace plat
