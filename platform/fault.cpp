/*
 * Turns fault signals into calls of one handler and gives that handler ways out. on_signal decodes
 * a signal into a FaultInfo, calls the handler, and then either returns to the interrupted code or
 * lets the signal kill the process; the handler may instead leave through fault_escape, which
 * jumps back into the innermost fault_guard. Guard, stack limit and alternate stack belong to a
 * thread, while handler, log descriptor and watchdog code are shared atomics. A thread has to call
 * fault_prepare_thread before its stack overflows, or the signal has no stack to run on.
 */
#include "platform/fault.h"

#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

std::atomic<FaultHandler> g_handler{nullptr};
std::atomic<int> g_logfd{-1};
std::atomic<int> g_watchdogcode{0};

thread_local sigjmp_buf* t_guard = nullptr;
// Lowest address of this thread's stack; 0 until fault_prepare_thread has learned it, and until
// then no fault is reported as a stack overflow.
thread_local std::uintptr_t t_stacklow = 0;

// The alternate stack of a thread, given back when the thread ends.
struct AltStack {
  void* mem = nullptr;
  // The stack is switched off before it is freed, or a later signal on this thread would run on
  // released memory.
  ~AltStack() {
    if (!mem) return;
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    std::free(mem);
  }
};
thread_local AltStack t_altstack;

constexpr std::size_t kAltStack = 256 * 1024;

FaultKind kindof(int sig, int code, std::uintptr_t data) {
  switch (sig) {
    case SIGSEGV:
      // An overflow touches memory near the stack's low end: from 1 MiB below it to 64 KiB above.
      // With a low end of 0x7f0000100000, addresses 0x7f0000000000 to 0x7f000010ffff count.
      if (t_stacklow && data < t_stacklow + 65536 && data + (1u << 20) >= t_stacklow)
        return FaultKind::StackOverflow;
      return FaultKind::AccessViolation;
    case SIGBUS:
      return code == BUS_ADRALN ? FaultKind::Misalignment : FaultKind::InPageError;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return FaultKind::IntDivideByZero;
        case FPE_INTOVF:
          return FaultKind::IntOverflow;
        case FPE_FLTDIV:
          return FaultKind::FltDivideByZero;
        case FPE_FLTOVF:
          return FaultKind::FltOverflow;
        case FPE_FLTUND:
          return FaultKind::FltUnderflow;
        case FPE_FLTRES:
          return FaultKind::FltInexact;
        case FPE_FLTINV:
          return FaultKind::FltInvalid;
        case FPE_FLTSUB:
          return FaultKind::FltSubscript;
        default:
          return FaultKind::Other;
      }
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? FaultKind::PrivInstruction
                                                       : FaultKind::IllegalInstruction;
    case SIGTRAP:
      return code == TRAP_TRACE ? FaultKind::SingleStep : FaultKind::Breakpoint;
    case SIGABRT:
      return FaultKind::Abort;
    default:
      return FaultKind::Other;
  }
}

void on_signal(int sig, siginfo_t* si, void* ctx) {
  // A fault inside the handler (a clean-up routine that crashes) and the
  // watchdog's alarm must reach it again. The handler is installed without
  // blocking them, but a runtime that wraps handlers (ThreadSanitizer) may
  // run it with every signal blocked: they are let through here.
  sigset_t pass;
  sigemptyset(&pass);
  for (int s : kSignals) sigaddset(&pass, s);
  sigaddset(&pass, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &pass, nullptr);
  const FaultHandler h = g_handler.load();
  FaultInfo info;
  info.signal = sig;
  const std::uintptr_t data = reinterpret_cast<std::uintptr_t>(si->si_addr);
  info.kind = kindof(sig, si->si_code, data);
  info.address = data;
  // The processor raised it (not kill or raise): the instruction runs again.
  info.repeatable = si->si_code > 0 && sig != SIGABRT && sig != SIGTRAP;
#if defined(__x86_64__)
  if (ctx) {
    const auto* uc = static_cast<const ucontext_t*>(ctx);
    const greg_t* g = uc->uc_mcontext.gregs;
    info.address = static_cast<std::uintptr_t>(g[REG_RIP]);
    const int order[8] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP};
    for (int i = 0; i < 8; i++) info.registers[i] = static_cast<std::uintptr_t>(g[order[i]]);
    info.hasregisters = true;
  }
#else
  (void)ctx;
#endif
  if (h) {
    h(info);
    // A trap returns as well although it is not marked repeatable: the program goes on from where
    // it was interrupted.
    if (info.repeatable || sig == SIGTRAP) return;
  }
  // Nobody handled it: die of it as the system would.
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_watchdog(int) { _exit(g_watchdogcode.load()); }

}  // namespace

void fault_install(FaultHandler handler) {
  // Stored before the signals are routed here, so that the first one already finds it.
  g_handler = handler;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_signal;
  sigemptyset(&sa.sa_mask);
  // Re-entered for a fault inside the handler (a clean-up routine that
  // crashes), and run on the alternate stack where there is one.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
}

void fault_uninstall() {
  g_handler = nullptr;
  for (int s : kSignals) signal(s, SIG_DFL);
}

void fault_prepare_thread() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) t_stacklow = reinterpret_cast<std::uintptr_t>(addr);
    pthread_attr_destroy(&attr);
  }
  if (t_altstack.mem) return;
  void* mem = std::malloc(kAltStack);
  if (!mem) return;
  stack_t ss;
  ss.ss_sp = mem;
  ss.ss_size = kAltStack;
  ss.ss_flags = 0;
  if (sigaltstack(&ss, nullptr) != 0) {
    std::free(mem);
    return;
  }
  // Recorded after the kernel has accepted it, so that the destructor has nothing to undo
  // otherwise.
  t_altstack.mem = mem;
}

bool fault_guard(void (*routine)()) {
  sigjmp_buf env;
  sigjmp_buf* outer = t_guard;
  // The second argument saves the signal mask, which the jump out of a signal handler restores.
  // The frames of routine are dropped without running their destructors.
  if (sigsetjmp(env, 1) != 0) {
    t_guard = outer;
    return false;
  }
  t_guard = &env;
  routine();
  t_guard = outer;
  return true;
}

void fault_escape() {
  if (t_guard) siglongjmp(*t_guard, 1);
}

void fault_watchdog(std::uint32_t ms, int code) {
  g_watchdogcode = code;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_watchdog;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
  itimerval t;
  std::memset(&t, 0, sizeof t);
  t.it_value.tv_sec = ms / 1000;
  // 2500 ms becomes 2 s and 500000 us; the microseconds have to stay below a million. The zeroed
  // interval makes the alarm fire once.
  t.it_value.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  setitimer(ITIMER_REAL, &t, nullptr);
}

void fault_exit(int code) { _exit(code); }

bool fault_log_open(const char* path) {
  fault_log_close();
  if (!path || !*path) return false;
  // A symbolic link as the last part of the path is refused, and a new file is open to its owner
  // alone.
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  g_logfd = fd;
  return true;
}

void fault_log_write(const char* text) {
  const int fd = g_logfd.load();
  if (fd < 0 || !text) return;
  std::size_t n = std::strlen(text);
  while (n > 0) {
    // A short write goes on with the rest; an error drops it.
    const ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

void fault_log_close() {
  // The exchange lets one caller take the descriptor, so it is closed once even when two threads
  // close the log.
  const int fd = g_logfd.exchange(-1);
  if (fd >= 0) close(fd);
}

bool fault_log_isopen() { return g_logfd.load() >= 0; }

}  // namespace plat
