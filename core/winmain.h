// The window shell: program entry and everything that runs on the window
// thread. The window procedure turns activation changes into the
// application status and the window lock, a close into a status the game
// polls, and runs on this thread what must run here at the game thread's
// request (sound start and stop, the Glide 3 start, the software program's
// mode switch).
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {
class Event;
}

// The game's own requests to the window thread.
enum WindowRequest : unsigned {
  WINMSG_HOSTLOOKUP = 0x401,    // lparam: high 16 bits the lookup's error code
  WINMSG_GLIDE3INIT = 0x402,    // lparam: Glide3InitRequest*
  WINMSG_GLIDE3OPEN = 0x403,    // lparam: Glide3OpenRequest*
  WINMSG_SOUND = 0x8200,        // lparam 0 start, 1 stop; the result is the sound layer's
  WINMSG_SOFTWAREMODE = 0x8201, // the software program's display-mode switch
};

struct Glide3InitRequest {
  std::uint32_t result;
  plat::Event* event;  // set when done
};

struct Glide3OpenRequest {
  std::uint32_t width;  // read as 16-bit values
  std::uint32_t height;
  std::uint32_t result;
  plat::Event* event;
};

// The registry key of the product.
inline constexpr const char* PRODUCT_KEY = "SOFTWARE\\VELMARO\\Tolvar ZGR (TM) 99";

// Program entry on the window thread (options are already parsed); returns
// the exit code: 0 after a normal end, 1 after a fatal error.
int WinMain();

int winRegisterClass();
int winCreateWindow();
int winStart(int showcommand);
std::intptr_t winProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
void winActivate(int active);
int winRequestClose();
// The system asks the program to end (a signal, on the window thread): the
// game quits in order without asking, also while it is paused because the
// window is inactive (the window lock is let go so that it can go on).
void winEndRequest();
// The routine the signal watcher calls (any thread): a signal becomes the
// end request above, or a plain quit while no window takes messages.
void winSignalled(int signal);
void winErrorDialog(const char* text);
int winFatalBoxThread(const char* text);
int winGameThread();
void winSignalHostLookup(std::intptr_t lparam);
// What the window thread runs for the Glide 3 program: the binding of its
// board at the start (in place of the older board's) and the two requests.
// The Glide 3 program's layer installs them (the layer sits above this
// shell); without them the binding fails and both requests answer 0.
struct Glide3WindowRoutines {
  int (*load)();
  int (*init)();
  int (*opendisplay)(int width, int height);
};
extern Glide3WindowRoutines glide3window;
void GLIDE3_initonwindow(std::intptr_t lparam);
void GLIDE3_openonwindow(std::intptr_t lparam);

// Whether the window thread holds windowlock (the window is inactive).
extern std::atomic<bool> windowlockheld;

// The game thread: winFatal ends it by unwinding to winGameThread.
bool winOnGameThread();
// Makes the calling thread count as the game thread (0 forgets; tests).
void winSetGameThread(std::uint64_t id);
// Set once a fatal stop has happened; the exit code is then 1.
extern std::atomic<bool> winfatalhappened;
