#include "core/crash.h"

#include <atomic>
#include <mutex>

#include "core/debug.h"
#include "platform/dirs.h"
#include "platform/fault.h"

namespace {

// The list lives outside the game heap so that it survives a corrupt heap.
// A fixed table is enough: each key is registered at most once at a time.
struct Node {
  std::uint32_t key;
  CleanupRoutine routine;
};

struct CleanupList {
  std::mutex m;
  Node nodes[CLEANUP_MAX];
  int count = 0;  // nodes[count - 1] is the newest
};

CleanupList& list() {
  static CleanupList* l = new CleanupList;
  return *l;
}

struct CrashState {
  std::mutex m;
  std::string logpath;
  std::uint32_t watchdogms = 10000;
};

CrashState& C() {
  static CrashState* c = new CrashState;
  return *c;
}

// The previous fault, and whether the hard shutdown has started; read and
// written in the handler.
std::atomic<int> g_lastkind{-1};
std::atomic<std::uintptr_t> g_lastaddress{0};
std::atomic<bool> g_hard{false};
std::atomic<std::uint32_t> g_watchdogms{10000};

// Takes the newest node off the list. In a crash the lock may be held by
// the thread that crashed: then the list is taken without it.
bool popnewest(Node* out) {
  CleanupList& l = list();
  const bool locked = l.m.try_lock();
  bool got = false;
  if (l.count > 0) {
    *out = l.nodes[--l.count];
    got = true;
  }
  if (locked) l.m.unlock();
  return got;
}

// Formatting without the C library's printf, which may not be used in a
// signal handler.
void hex(char* out, std::uintptr_t v, int digits) {
  static const char d[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; i--) {
    out[i] = d[v & 15];
    v >>= 4;
  }
  out[digits] = 0;
}

void logtext(const char* a, const char* b = nullptr, const char* c = nullptr) {
  plat::fault_log_write(a);
  if (b) plat::fault_log_write(b);
  if (c) plat::fault_log_write(c);
}

void logfault(const plat::FaultInfo& info, bool registers) {
  char address[17];
  hex(address, info.address, 16);
  logtext(exceptionname(info), " at ", address);
  logtext("\r\n");
  if (!registers || !info.hasregisters) return;
  static const char* const names[8] = {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp"};
  for (int i = 0; i < 8; i++) {
    char v[17];
    hex(v, info.registers[i], 16);
    logtext("  ", names[i], "=");
    logtext(v, i == 3 || i == 7 ? "\r\n" : "");
  }
}

[[noreturn]] void hardshutdown() {
  plat::fault_watchdog(g_watchdogms.load(), 255);
  Node n;
  while (popnewest(&n)) {
    logtext("Cleaning up ", cleanupname(n.key), "...\r\n");
    if (n.routine) plat::fault_guard(n.routine);
  }
  plat::fault_log_close();
  plat::fault_exit(255);
}

}  // namespace

void addcleanup(std::uint32_t key, CleanupRoutine routine) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  if (l.count >= CLEANUP_MAX) {
    errorf("addcleanup - LIST FULL\n");
    return;
  }
  l.nodes[l.count++] = Node{key, routine};
}

void removecleanup(std::uint32_t key) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  for (int i = l.count - 1; i >= 0; i--) {
    if (l.nodes[i].key == key) {
      for (int j = i; j + 1 < l.count; j++) l.nodes[j] = l.nodes[j + 1];
      l.count--;
      return;
    }
  }
}

const char* cleanupname(std::uint32_t key) {
  static const char* const names[] = {"mempc", "task", "hardmgr", "fio", "resource", "bram", "joy", "debug"};
  return key >= 1 && key <= 8 ? names[key - 1] : "unknown";
}

int runcleanups() {
  int ran = 0;
  Node n;
  while (popnewest(&n))
    if (!n.routine || plat::fault_guard(n.routine)) ran++;
  return ran;
}

int listcleanups(std::uint32_t* keys, int max) {
  CleanupList& l = list();
  std::lock_guard g(l.m);
  int n = 0;
  for (int i = l.count - 1; i >= 0 && n < max; i--) keys[n++] = l.nodes[i].key;
  return n;
}

std::string crashlogpath() {
  CrashState& c = C();
  std::lock_guard g(c.m);
  if (!c.logpath.empty()) return c.logpath;
  return plat::runtime_dir() + "/tolvar-cleanup.log";
}

void CRASH_setlogpath(std::string path) {
  CrashState& c = C();
  std::lock_guard g(c.m);
  c.logpath = std::move(path);
}

void CRASH_setwatchdog(std::uint32_t ms) { g_watchdogms = ms; }

void initcrashlog() {
  g_lastkind = -1;
  g_lastaddress = 0;
  g_hard = false;
  // Without a log everything else still works.
  if (plat::fault_log_open(crashlogpath().c_str())) plat::fault_log_write("Cleanup log:\r\n\r\n");
  plat::fault_install(crashhandler);
}

void closecrashlog() {
  plat::fault_uninstall();
  plat::fault_log_close();
}

const char* exceptionname(const plat::FaultInfo& info) {
  using K = plat::FaultKind;
  switch (info.kind) {
    case K::AccessViolation:
      return "ACCESS VIOLATION";
    case K::InPageError:
      return "IN PAGE ERROR";
    case K::Misalignment:
      return "DATATYPE MISALIGNMENT";
    case K::StackOverflow:
      return "STACK OVERFLOW";
    case K::IntDivideByZero:
      return "INT DIVIDE BY ZERO";
    case K::IntOverflow:
      return "INT OVERFLOW";
    case K::FltDivideByZero:
      return "FLT DIVIDE BY ZERO";
    case K::FltOverflow:
      return "FLT OVERFLOW";
    case K::FltUnderflow:
      return "FLT UNDERFLOW";
    case K::FltInexact:
      return "FLT INEXACT RESULT";
    case K::FltInvalid:
      return "FLT INVALID OPERATION";
    case K::FltSubscript:
      return "ARRAY BOUNDS EXCEEDED";
    case K::IllegalInstruction:
      return "ILLEGAL INSTRUCTION";
    case K::PrivInstruction:
      return "PRIV INSTRUCTION";
    case K::Breakpoint:
      return "ASSERT";
    case K::SingleStep:
      return "SINGLE STEP";
    case K::Abort:
    case K::Other:
      return "UNKNOWN EXCEPTION";
  }
  return "UNKNOWN EXCEPTION";
}

void crashhandler(const plat::FaultInfo& info) {
  if (info.kind == plat::FaultKind::Breakpoint) {
    // Before the hard shutdown a breakpoint is left alone; during it, it is
    // logged and stepped over.
    if (g_hard.load()) logfault(info, false);
    return;
  }
  if (g_hard.load()) {
    // A fault during the hard shutdown: inside a clean-up routine it
    // abandons that routine; anywhere else it ends the process.
    logfault(info, true);
    plat::fault_escape();
    logtext("Killing process\r\n");
    plat::fault_exit(255);
  }
  const int kind = static_cast<int>(info.kind);
  const bool repeat = g_lastkind.load() == kind && g_lastaddress.load() == info.address;
  if (repeat || !info.repeatable) {
    logfault(info, true);
    if (g_hard.exchange(true)) {
      logtext("Killing process\r\n");
      plat::fault_exit(255);
    }
    logtext("\r\nStarting hard shutdown\r\n");
    hardshutdown();
  }
  // The first time: remember it and let the instruction run again.
  g_lastkind = kind;
  g_lastaddress = info.address;
}
