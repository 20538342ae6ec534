/*
 * Keeps the run log: step names go to an in-memory list, a file and a hook, and diagnostics reach
 * the same file through the debug sink. One mutex guards the list and the file, while an atomic
 * flag lets SHELL_step return without locking when none of the three is in use.
 */
#include "core/shelllog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/debug.h"

namespace {

struct ShellLog {
  std::mutex m;
  std::FILE* file = nullptr;
  bool record = false;
  std::vector<std::string> steps;
};

ShellLog& L() {
  // Not deleted, so threads still logging during static destruction find a live mutex.
  static ShellLog* l = new ShellLog;
  return *l;
}

std::atomic<bool> g_active{false};
std::atomic<void (*)(const char*)> g_hook{nullptr};

void update_active(ShellLog& l) { g_active = l.record || l.file || g_hook.load(); }

void write_locked(ShellLog& l, const char* prefix, const std::string& text) {
  if (!l.file) return;
  std::fputs(prefix, l.file);
  std::fputs(text.c_str(), l.file);
  // The empty test must come first, because back() on an empty string is undefined.
  if (text.empty() || text.back() != '\n') std::fputc('\n', l.file);
  std::fflush(l.file);
}

}  // namespace

void SHELL_step(const char* name) {
  if (!g_active.load(std::memory_order_relaxed) || !name) return;
  ShellLog& l = L();
  {
    std::lock_guard g(l.m);
    if (l.record) l.steps.emplace_back(name);
    write_locked(l, "step ", name);
  }
  // Called after the mutex is released, so a hook may itself call SHELL_steps or SHELL_logline
  // without deadlocking.
  if (auto hook = g_hook.load()) hook(name);
}

void SHELL_setstephook(void (*hook)(const char* name)) {
  ShellLog& l = L();
  std::lock_guard g(l.m);
  g_hook = hook;
  update_active(l);
}

void SHELL_recordsteps(bool on) {
  ShellLog& l = L();
  std::lock_guard g(l.m);
  l.record = on;
  update_active(l);
}

std::vector<std::string> SHELL_steps() {
  ShellLog& l = L();
  std::lock_guard g(l.m);
  return l.steps;
}

void SHELL_clearsteps() {
  ShellLog& l = L();
  std::lock_guard g(l.m);
  l.steps.clear();
}

bool SHELL_openlog(const std::string& path) {
  ShellLog& l = L();
  // Opened before the old file is closed, so a failure leaves the current log in place.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  {
    std::lock_guard g(l.m);
    if (l.file) std::fclose(l.file);
    l.file = f;
    update_active(l);
  }
  DEBUG_setsink([](std::string_view text) {
    ShellLog& log = L();
    std::lock_guard g(log.m);
    write_locked(log, "diag ", std::string(text));
  });
  return true;
}

void SHELL_closelog() {
  // A sink call that still arrives after this finds the file null and writes nothing.
  DEBUG_setsink(nullptr);
  ShellLog& l = L();
  std::lock_guard g(l.m);
  if (l.file) std::fclose(l.file);
  l.file = nullptr;
  update_active(l);
}

void SHELL_logline(const std::string& text) {
  ShellLog& l = L();
  std::lock_guard g(l.m);
  write_locked(l, "", text);
}
