// Input scripts played, not only parsed: a script that parses drives the
// headless window and input devices through 240 frames of the virtual
// clock, while every device it attaches is opened, acquired, read and
// given a force-feedback effect, and message boxes of every kind ask for
// the answers it holds. Every window message the script makes reaches the
// window procedure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/script.h"
#include "platform/window.h"

namespace {

std::intptr_t proc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == plat::WMSG_CLOSE || message == plat::WMSG_DESTROY) return 0;
  return plat::window_default(message, wparam, lparam);
}

void usedevices(std::uint64_t frame) {
  for (const plat::InputDeviceInfo& d : plat::input_enumerate()) {
    const plat::InputHandle h = plat::input_open(d.id);
    if (!h) continue;
    plat::InputCaps caps;
    if (!plat::input_caps(h, &caps)) __builtin_trap();
    plat::input_set_range(h, -1000, 1000);
    plat::input_set_deadzone(h, 500);
    if (plat::input_acquire(h)) {
      plat::input_poll(h);
      plat::InputReading r;
      plat::input_read(h, &r);
    }
    if (caps.effectslots && frame % 8 == 0) {
      plat::EffectParams p;
      p.duration_ms = 50;
      std::uint32_t effect = 0;
      if (plat::input_effect_create(h, p, &effect) == plat::EffectResult::Ok) {
        plat::input_effect_start(h, effect, 2);
        plat::input_effect_playing(h, effect);
        if (frame % 16 == 0) plat::input_effect_release(h, effect);
      }
    }
    plat::input_close(h);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    plat::clock_use_virtual(0);
    return true;
  }();
  (void)once;
  plat::InputScript script;
  std::string error;
  if (!plat::script_parse(std::string_view(reinterpret_cast<const char*>(data), size), &script, &error)) return 0;
  plat::input_script() = script;
  plat::window_reset();
  plat::window_use_backend(plat::window_backend_headless());
  plat::WindowDesc desc;
  desc.title = "fuzz";
  desc.proc = proc;
  if (!plat::window_create(desc)) __builtin_trap();
  const plat::WindowBackend* backend = plat::window_backend();
  std::size_t box = 0;
  for (std::uint64_t frame = 1; frame <= 240; frame++) {
    plat::clock_advance(17);
    plat::window_frame_paced(frame);
    backend->poll();
    usedevices(frame);
    // Each standing answer is asked for once, by boxes of every kind.
    if (frame % 4 == 0) {
      const auto answers = plat::script_events("answer");
      if (box < answers.size()) {
        plat::MsgBox b;
        b.title = answers[box]->args[0];
        b.buttons = static_cast<plat::MsgButtons>(box % 4);
        plat::message_box(b);
        box++;
      }
    }
  }
  // What the script put in the window's queue is handed to the procedure.
  plat::window_post_quit(0);
  if (plat::window_run() != 0) __builtin_trap();
  plat::window_reset();
  plat::input_use_source(nullptr);
  plat::input_headless_reset();
  plat::set_message_box_handler(nullptr);
  plat::input_script() = plat::InputScript{};
  return 0;
}
