// The window thread's services: one window, a message loop, numbered
// messages delivered to the program's window procedure, and requests sent
// or posted to the window thread from other threads.
//
// The thread that creates the window is the window thread. It runs
// window_run, which takes messages one at a time (in the order they were
// posted, events of the back end among them) and hands each to the window
// procedure. When nothing is queued it waits until something is posted or
// the back end has events again.
//
// Two back ends produce the events: an SDL window (platform/sdl), and a
// headless one that plays an input script (platform/headless.cpp). Which
// one runs is chosen once at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// Messages the platform delivers to the window procedure. Numbers from
// WMSG_FIRSTPROGRAM up are the program's own requests.
enum WindowMessage : unsigned {
  WMSG_CREATE = 1,         // the window was created (first message)
  WMSG_DESTROY = 2,        // the window is being destroyed
  WMSG_ACTIVATE = 3,       // wparam bits 0-15: 0 inactive, 1 active; bit 16: minimised
  WMSG_ACTIVATEAPP = 4,    // wparam: 1 the program became the active one, 0 another did
  WMSG_CLOSE = 5,          // the close button, or Alt+F4
  WMSG_QUIT = 6,           // only when posted to the window itself (window_post)
  WMSG_SETCURSOR = 7,      // the pointer is over the window; result 1: cursor handled
  WMSG_KEYDOWN = 8,        // wparam: PC scan code (0xE0nn for extended keys); lparam: KEYMOD_ bits
  WMSG_KEYUP = 9,
  WMSG_SYSKEYDOWN = 10,    // a key pressed while Alt is held
  WMSG_SYSKEYUP = 11,
  WMSG_MOUSEFIRST = 12,    // pointer moves and buttons: WMSG_MOUSEFIRST..WMSG_MOUSELAST
  WMSG_MOUSEMOVE = 12,
  WMSG_BUTTONDOWN = 13,    // wparam: button 1 left, 2 right, 3 middle
  WMSG_BUTTONUP = 14,
  WMSG_WHEEL = 15,         // wparam: signed steps
  WMSG_MOUSELAST = 15,
  WMSG_QUERYNEWPALETTE = 16,
  WMSG_PALETTECHANGED = 17,  // wparam: 1 when this window changed the palette
  WMSG_ENDSESSION = 18,    // the system asks the program to end (a signal); wparam: its number
  WMSG_FIRSTPROGRAM = 0x400,
};

enum KeyModifier : unsigned { KEYMOD_ALT = 1, KEYMOD_SHIFT = 2, KEYMOD_CTRL = 4 };

// PC scan codes the platform itself acts on.
inline constexpr unsigned SCAN_C = 0x2E;
inline constexpr unsigned SCAN_F4 = 0x3E;

// The program's window procedure: called on the window thread only.
using WindowProc = std::intptr_t (*)(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);

struct WindowDesc {
  std::string title;
  WindowProc proc = nullptr;
  bool fullscreen = true;
  // A window the user must see: a back end that would draw nowhere (SDL's
  // dummy or off-screen driver) refuses to open, saying why, naming the
  // display and suggesting --headless. Tests that only need the back end's
  // events leave it off.
  bool mustshow = false;
};

// A back end: a table of routines, all called on the window thread.
struct WindowBackend {
  const char* name;
  // Makes the window (no message is delivered yet); false when it cannot.
  bool (*open)(const WindowDesc& desc);
  // Removes the window and whatever the back end holds.
  void (*close)();
  // Turns what happened since the last call into messages (window_deliver)
  // and returns how many milliseconds the loop may wait for a post before
  // calling again (kInfinite: only a post or window_wake ends the wait).
  std::uint32_t (*poll)();
  void (*show)(bool visible);
  void (*set_cursor)(bool visible);
};

// The headless back end (no window; events from the input script).
const WindowBackend* window_backend_headless();
// The SDL back end, or null when the program was built without SDL.
const WindowBackend* window_backend_sdl();

// Chooses the back end; call before window_create.
void window_use_backend(const WindowBackend* backend);
const WindowBackend* window_backend();

// Creates the window on the calling thread, which becomes the window thread,
// and delivers WMSG_CREATE. False when the back end cannot make a window.
bool window_create(const WindowDesc& desc);
bool window_exists();
// Whether a window was created in this run (it may be gone since).
bool window_created();
bool window_on_window_thread();

// Runs the message loop until a quit is taken; returns its code. Requests
// still waiting are then answered with 0, and later sends return 0 at once.
int window_run();
// Whether the loop has ended (or never ran and was closed).
bool window_closed();

// Sends a message to the window procedure and waits for its result. On the
// window thread the procedure is called directly. Returns 0 without calling
// anything when the window is closed.
std::intptr_t window_send(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
// Queues a message and returns at once; false when the window is closed.
bool window_post(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
// Queues the end of the loop with an exit code (the loop ends when it takes it).
void window_post_quit(int code);
// Runs a routine on the window thread and waits for it (for back ends that
// must do things there, such as showing a message box); runs it directly on
// the window thread or when the loop is not running.
void window_call(const std::function<void()>& routine);

// The platform's own handling of a message the procedure does not handle:
// Alt+F4 asks to close the window; everything else is ignored. Returns 0.
std::intptr_t window_default(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);

// Destroys the window: delivers WMSG_DESTROY to the procedure, then removes
// it. On another thread it is sent to the window thread.
void window_destroy();
void window_show(bool visible);
void window_set_cursor(bool visible);

// For back ends: queue a message of the window (an event).
void window_deliver(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
// Ends the loop's wait so that it polls the back end again.
void window_wake();

// The program tells the platform each time it has paced a frame; scripted
// events can wait for a frame number.
void window_frame_paced(std::uint64_t frame);
std::uint64_t window_frames_paced();
// The clock reading when the window was created.
std::uint32_t window_start_ms();

// Forgets every window, message and back end (tests).
void window_reset();

}  // namespace plat
