/*
 * Runs a linked list of routines at intervals counted in game ticks. PROC_init must come first, as
 * it makes the pool and the sentinel node that heads the list. PROC_tick then only counts the runs
 * each process is owed, and PROC_run makes the calls. Routines may remove processes, their own
 * included, while PROC_run is walking the list; g_continue tells it that this has happened.
 */
#include "core/proc.h"

#include "core/crash.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"

namespace {

MemPool* g_pool = nullptr;
Process* g_sentinel = nullptr;
std::uint16_t g_continue = 0;

void unlink(Process* p) {
  for (Process* n = g_sentinel; n; n = n->next) {
    if (n->next == p) {
      n->next = p->next;
      return;
    }
  }
}

// Compares addresses without reading through p, so it can be asked about a process already
// returned to the pool.
bool inlist(Process* p) {
  if (!g_sentinel || !p || p == g_sentinel) return false;
  for (Process* n = g_sentinel->next; n; n = n->next)
    if (n == p) return true;
  return false;
}

}  // namespace

void PROC_init(int n) {
  if (g_pool) PROC_shutdown();
  g_pool = GMEM_createpool(0, n, sizeof(Process));
  if (!g_pool) return;
  g_sentinel = static_cast<Process*>(GMEM_poolalloc(g_pool));
  *g_sentinel = Process{};
  g_continue = 0;
  addcleanup(CLEANUP_TASK, PROC_shutdown);
}

void PROC_shutdown() {
  removecleanup(CLEANUP_TASK);
  if (!g_pool) return;
  PROC_removeall();
  // The sentinel came from this pool too and goes with it, so both pointers are cleared and later
  // calls find no list.
  GMEM_destroypool(g_pool);
  g_pool = nullptr;
  g_sentinel = nullptr;
}

Process* PROC_add(ProcessRoutine routine, std::uint16_t priority, std::uint16_t period) {
  if (!g_pool || !g_sentinel) {
    errorf("PROC_add - NO PROCESS LIST\n");
    return nullptr;
  }
  Process* at = g_sentinel;
  while (at->next && priority > at->priority) at = at->next;
  auto* p = static_cast<Process*>(GMEM_poolalloc(g_pool));
  if (!p) {
    errorf("PROC_add - LIST FULL\n");
    return nullptr;
  }
  *p = Process{};
  p->countdown = period;
  p->priority = priority;
  p->routine = routine;
  p->period = period;
  p->next = at->next;
  at->next = p;
  return p;
}

void PROC_remove(Process* process) {
  if (!inlist(process)) return;
  unlink(process);
  GMEM_poolfree(g_pool, process);
  // Ends the repeats of whichever process PROC_run is calling, even when another one was removed.
  g_continue = 0;
}

void PROC_removefn(ProcessRoutine routine) {
  Process* p = PROC_find(routine);
  if (p) PROC_remove(p);
}

void PROC_removeall() {
  if (!g_sentinel) return;
  while (Process* p = g_sentinel->next) {
    g_sentinel->next = p->next;
    GMEM_poolfree(g_pool, p);
  }
  g_continue = 0;
}

void PROC_tick() {
  if (!g_sentinel) return;
  for (Process* p = g_sentinel->next; p; p = p->next) {
    // The tick that finds countdown at 0 adds a run: with period 2, the first falls on the third
    // tick. Countdown is reloaded only in PROC_run, so until then every further tick adds one
    // more.
    for (std::uint32_t t = 0; t < frameticks; t++) {
      if (p->countdown)
        p->countdown--;
      else
        p->pending++;
    }
  }
}

void PROC_run() {
  if (!g_sentinel) return;
  Process* p = g_sentinel->next;
  while (p) {
    Process* next = p->next;
    g_continue = 0xFFFF;
    int n = p->pending;
    // Runs above the limit are lost, not carried over: with 45 pending, 30 are made and pending is
    // then set to 0.
    if (n > PROC_MAXRUNS) n = PROC_MAXRUNS;
    if (n > 0) {
      p->countdown = p->period;
      for (int i = 0; i < n && g_continue == 0xFFFF; i++) p->routine(p);
    }
    // A routine that removed its own process has returned it to the pool.
    if (g_continue == 0xFFFF || inlist(p)) p->pending = 0;
    // The noted successor may have been removed meanwhile: go on after this
    // process when it is still listed, else end the pass.
    if (next && !inlist(next)) next = inlist(p) ? p->next : nullptr;
    p = next;
  }
}

// Returns the first match only, so when processes share a routine, the calls that take a routine
// reach just one of them.
Process* PROC_find(ProcessRoutine routine) {
  if (!g_sentinel) return nullptr;
  for (Process* p = g_sentinel->next; p; p = p->next)
    if (p->routine == routine) return p;
  return nullptr;
}

std::uintptr_t PROC_user(Process* process, int i) {
  return process && i >= 0 && i < 3 ? process->user[i] : 0;
}

void PROC_setuser(ProcessRoutine routine, std::uintptr_t value, int i) {
  Process* p = PROC_find(routine);
  if (p && i >= 0 && i < 3) p->user[i] = value;
}

std::uintptr_t PROC_getuser(ProcessRoutine routine, int i) { return PROC_user(PROC_find(routine), i); }

void PROC_setroutine(Process* process, ProcessRoutine routine) {
  // PROC_run reads this field afresh for each repeat, so a routine that replaces itself takes
  // effect at the next call.
  if (process) process->routine = routine;
}

Process* PROC_first() { return g_sentinel ? g_sentinel->next : nullptr; }
