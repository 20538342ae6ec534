// Fixtures for the UI toolkit: controller slots without devices (a test
// writes their button words frame by frame), a control manager, and
// recording controls that note every code their handler receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "ui/pointer.h"
#include "ui/control.h"

namespace uitest {

// A control that writes "name:code" (the code given, then the head of the
// queue in brackets) into a log, and answers with a result it is given.
struct Recorder {
  const char* name;
  std::vector<std::string>* log;
  EventCode result = EV_NONE;
  bool eatshead = false;  // removes the event at the head, as a pop-up panel does
};

inline std::string logged(const Recorder* r, EventCode code) {
  const UiEvent* head = CTL_firstevent();
  return std::string(r->name) + ":" + std::to_string(code) + "[" + (head ? std::to_string(head->code) : "-") + "]";
}

inline void recordercreate(Control* c, void* desc) { c->state = desc; }
inline void recorderdestroy(Control* c) {
  auto* r = static_cast<Recorder*>(c->state);
  if (r && r->log) r->log->push_back(std::string(r->name) + ":gone");
}
inline EventCode recorderhandler(Control* c, EventCode code) {
  auto* r = static_cast<Recorder*>(c->state);
  if (!r) return EV_NONE;
  if (r->log) r->log->push_back(logged(r, code));
  if (r->eatshead) CTL_removeevent(CTL_firstevent());
  return r->result;
}

// Device kinds of the slots the fixture sets up: 0 keyboard, 1 pad, 2 mouse.
inline void setupslots() {
  for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
  controllerslots[0].kind = INPUT_KEYBOARD;
  controllerslots[1].kind = INPUT_PAD;
  controllerslots[2].kind = INPUT_MOUSE;
  slotcount = 3;
}

inline void clearslots() {
  for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i].buttons = 0;
}

// The codes in the queue, head first.
inline std::vector<int> queuecodes() {
  std::vector<int> out;
  for (const UiEvent* e = CTL_firstevent(); e; e = e->next) out.push_back(e->code);
  return out;
}

}  // namespace uitest

// A control manager whose class table has recording controls in every row
// (so that each type's special handling by the manager shows).
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    uitest::setupslots();
    frameticks = 1;
    PTR_shutdown();
    CTL_init(20);
    for (auto& row : classes_) row = {uitest::recordercreate, uitest::recorderdestroy, uitest::recorderhandler, nullptr};
    CTL_manager()->classes = classes_;
  }
  void TearDown() override {
    // The recorders were the test's locals.
    for (Control* c = CTL_first(); c; c = c->next) c->state = nullptr;
    CTL_shutdown();
    slotcount = 0;
    uitest::setupslots();
    slotcount = 0;
    GMEM_shutdown();
  }

  // A new manager (the recorders of the old one may be gone after it).
  void fresh() {
    CTL_shutdown();
    CTL_init(20);
    CTL_manager()->classes = classes_;
  }

  Control* make(int type, uitest::Recorder* r, std::uint8_t flags = 0) {
    r->log = &log_;
    Control* c = CTL_create(type, r);
    c->flags = flags;
    return c;
  }

  // One frame: the slots' words, then the control manager's event.
  EventCode frame(std::uint32_t word0, int slot = -1, Control** value = nullptr, std::uint32_t word1 = 0) {
    controllerslots[0].buttons = word0;
    controllerslots[1].buttons = word1;
    const EventCode code = CTL_getevent(slot, value);
    uitest::clearslots();
    return code;
  }

  HeapDesc heap_{};
  ControlClass classes_[CTL_TYPES];
  std::vector<std::string> log_;
};
