// The SDL window back end: a real window (full screen unless asked
// otherwise), its events turned into window messages, the frames the
// display hands over shown in it, and message boxes.
//
// Frames: the present sink copies each presented frame into a one-frame
// mailbox (a newer frame replaces one not yet shown) and wakes the window
// thread, which uploads it to a texture and draws it scaled to the window,
// keeping its proportions. Everything SDL is done on the window thread;
// the input devices take their events here too (platform/sdl/input.cpp).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/sdl/input_sdl.h"
#include "platform/sdl/keys.h"
#include "platform/window.h"

namespace plat {

namespace {

struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texwidth = 0;
  int texheight = 0;
  PixelLayout texlayout = PixelLayout::R5G6B5;

  std::mutex m;  // the mailbox
  Frame mailbox;
  bool fresh = false;
  Frame shown;   // the last frame drawn (drawn again when the window is exposed)
  bool haveshown = false;

  // Pointer moves are handed on once per look at SDL's events (the last
  // place): a fast mouse sends hundreds a second, and the loop takes one
  // message a turn.
  bool moved = false;
  std::intptr_t movedto = 0;
};

SdlState& S() {
  static SdlState* s = new SdlState;
  return *s;
}

void sink(const Frame& f) {
  SdlState& s = S();
  {
    std::lock_guard g(s.m);
    s.mailbox.width = f.width;
    s.mailbox.height = f.height;
    s.mailbox.layout = f.layout;
    s.mailbox.number = f.number;
    s.mailbox.pixels.assign(f.pixels.begin(), f.pixels.end());
    s.fresh = true;
  }
  window_wake();
}

void draw(SdlState& s) {
  if (!s.renderer) return;
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (s.haveshown) {
    const Frame& f = s.shown;
    if (!s.texture || s.texwidth != f.width || s.texheight != f.height || s.texlayout != f.layout) {
      if (s.texture) SDL_DestroyTexture(s.texture);
      const Uint32 format =
          f.layout == PixelLayout::R5G6B5 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB1555;
      s.texture = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
      s.texwidth = f.width;
      s.texheight = f.height;
      s.texlayout = f.layout;
      SDL_RenderSetLogicalSize(s.renderer, f.width, f.height);
    }
    if (s.texture) {
      SDL_UpdateTexture(s.texture, nullptr, f.pixels.data(), f.width * 2);
      SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    }
  }
  SDL_RenderPresent(s.renderer);
}

MsgAnswer show_box(const MsgBox& box) {
  MsgAnswer answer = message_box_default(box.buttons);
  window_call([&] {
    struct Choice {
      const char* label;
      MsgAnswer answer;
    };
    std::vector<Choice> choices;
    switch (box.buttons) {
      case MsgButtons::Ok:
        choices = {{"OK", MsgAnswer::Ok}};
        break;
      case MsgButtons::OkCancel:
        choices = {{"OK", MsgAnswer::Ok}, {"Cancel", MsgAnswer::Cancel}};
        break;
      case MsgButtons::RetryCancel:
        choices = {{"Retry", MsgAnswer::Retry}, {"Cancel", MsgAnswer::Cancel}};
        break;
      case MsgButtons::YesNo:
        choices = {{"Yes", MsgAnswer::Yes}, {"No", MsgAnswer::No}};
        break;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < choices.size(); i++) {
      Uint32 flags = 0;
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (i + 1 == choices.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back({flags, static_cast<int>(i), choices[i].label});
    }
    SDL_MessageBoxData data{};
    data.flags = box.error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.window = S().window;
    data.title = box.title.c_str();
    data.message = box.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int hit = -1;
    // SDL may show the box from a child process: it must end with us.
    message_box_children_die(true);
    const int shown = SDL_ShowMessageBox(&data, &hit);
    message_box_children_die(false);
    if (shown != 0) {
      std::fprintf(stderr, "[%s] %s\n", box.title.c_str(), box.text.c_str());
      return;
    }
    if (hit >= 0 && hit < static_cast<int>(choices.size())) answer = choices[static_cast<std::size_t>(hit)].answer;
  });
  return answer;
}

unsigned modifiers(Uint16 mod) {
  unsigned m = 0;
  if (mod & KMOD_ALT) m |= KEYMOD_ALT;
  if (mod & KMOD_SHIFT) m |= KEYMOD_SHIFT;
  if (mod & KMOD_CTRL) m |= KEYMOD_CTRL;
  return m;
}

std::intptr_t packxy(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(x & 0xFFFF));
}

void event(SdlState& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      window_deliver(WMSG_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          window_deliver(WMSG_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          window_deliver(WMSG_ACTIVATE, 0, 0);
          window_deliver(WMSG_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          window_deliver(WMSG_ACTIVATEAPP, 1, 0);
          window_deliver(WMSG_ACTIVATE, 1, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          window_deliver(WMSG_ACTIVATE, 1u << 16, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          draw(s);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const unsigned code = sdl_scancode_to_pc(e.key.keysym.scancode);
      if (!code) break;
      const unsigned mods = modifiers(e.key.keysym.mod);
      const bool down = e.type == SDL_KEYDOWN;
      const bool alt = mods & KEYMOD_ALT;
      window_deliver(alt ? (down ? WMSG_SYSKEYDOWN : WMSG_SYSKEYUP) : (down ? WMSG_KEYDOWN : WMSG_KEYUP),
                     code, static_cast<std::intptr_t>(mods));
      break;
    }
    case SDL_MOUSEMOTION:
      s.moved = true;
      s.movedto = packxy(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const unsigned b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
      window_deliver(e.type == SDL_MOUSEBUTTONDOWN ? WMSG_BUTTONDOWN : WMSG_BUTTONUP, b,
                     packxy(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL:
      window_deliver(WMSG_WHEEL, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(e.wheel.y)), 0);
      break;
    default:
      break;
  }
}

// The display the window was meant for, for the messages.
std::string displayname() {
  const char* names[] = {"WAYLAND_DISPLAY", "DISPLAY"};
  for (const char* n : names)
    if (const char* v = std::getenv(n); v && *v) return std::string(n) + "=" + v;
  return "none (DISPLAY is not set)";
}

void nowindow(const std::string& why) {
  std::fprintf(stderr,
               "Cannot show a window: %s.\nDisplay: %s.\nRun with --headless to play without a window.\n",
               why.c_str(), displayname().c_str());
  std::fflush(stderr);
}

bool open(const WindowDesc& desc) {
  SdlState& s = S();
  // The program handles Ctrl-C and kill itself (platform/signals.h), and
  // the mouse reports its motion in window units, unscaled.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    nowindow(std::string("the display does not open (SDL: ") + SDL_GetError() + ")");
    return false;
  }
  // SDL falls back on drivers that draw nowhere: a window nobody can see
  // is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string d = driver ? driver : "";
  if (desc.mustshow && (d.empty() || d == "dummy" || d == "offscreen" || d == "evdev")) {
    nowindow("SDL's video driver '" + d + "' draws nowhere");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  const Uint32 flags = desc.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
  s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              flags | SDL_WINDOW_HIDDEN);
  if (!s.window) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (!s.renderer) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  set_present_sink(sink);
  set_message_box_handler(show_box);
  sdl_input_open(s.window);
  return true;
}

void close() {
  SdlState& s = S();
  sdl_input_close();
  set_present_sink(nullptr);
  set_message_box_handler(nullptr);
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  s.haveshown = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t poll() {
  SdlState& s = S();
  if (!s.window) return kInfinite;
  bool fresh = false;
  {
    std::lock_guard g(s.m);
    if (s.fresh) {
      std::swap(s.shown, s.mailbox);
      s.fresh = false;
      fresh = true;
    }
  }
  if (fresh) {
    s.haveshown = true;
    draw(s);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    sdl_input_event(e);
    event(s, e);
  }
  if (s.moved) {
    s.moved = false;
    window_deliver(WMSG_MOUSEMOVE, 0, s.movedto);
  }
  // SDL has no way to wake this thread for its own events: look again soon.
  return 4;
}

void show(bool visible) {
  SdlState& s = S();
  if (!s.window) return;
  if (visible) {
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    draw(s);
  } else {
    SDL_HideWindow(s.window);
  }
}

void set_cursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

const WindowBackend kSdl = {"sdl", open, close, poll, show, set_cursor};

}  // namespace

const WindowBackend* window_backend_sdl() { return &kSdl; }

}  // namespace plat
