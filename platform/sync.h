// Locks and events.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/clock.h"

namespace plat {

namespace detail {
struct EventImpl;
struct ThreadCtl;
struct LockImpl {
  ThreadCtl* owner = nullptr;
  int depth = 0;
  ThreadCtl* first = nullptr;  // waiters, through ThreadCtl::locknext
  ThreadCtl* last = nullptr;
};
}  // namespace detail

// A lock that its owner may enter again (a critical section).
class RecursiveLock {
 public:
  RecursiveLock();
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void enter();
  bool try_enter();
  void leave();

  // For std::lock_guard / std::unique_lock.
  void lock() { enter(); }
  void unlock() { leave(); }
  bool try_lock() { return try_enter(); }

 private:
  std::recursive_mutex real_;
  detail::LockImpl virt_;  // used under the virtual clock
};

// An event: auto-reset (a wait consumes the signal and releases one
// waiter) or manual-reset (stays set and releases every waiter).
class Event {
 public:
  explicit Event(bool manual_reset, bool initially_set = false);
  ~Event();  // threads still waiting are released with a failed wait
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // Releases the threads waiting now (one for auto-reset) and leaves the
  // event not set.
  void pulse();
  // True when the event was set within the time-out.
  bool wait(std::uint32_t timeout_ms = kInfinite);
  bool poll() { return wait(0); }
  bool manual() const;

  detail::EventImpl* impl() { return impl_.get(); }

 private:
  std::unique_ptr<detail::EventImpl> impl_;
};

// Waits for any of the events; the index of the one that released the
// caller (the first set one, in order, when several are set), or -1 when
// the time-out passed first.
int wait_any(std::span<Event* const> events, std::uint32_t timeout_ms = kInfinite);

// Events known by name inside this process. Creating a name that exists
// gives the existing event; the event lives while anybody holds it.
std::shared_ptr<Event> event_create_named(std::string_view name, bool manual_reset,
                                          bool initially_set = false);
// Null when no event of that name exists.
std::shared_ptr<Event> event_open_named(std::string_view name);

}  // namespace plat
