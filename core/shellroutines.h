// What the game shell asks of the layers above it: the game thread's
// start-up and shutdown, the display set-up and the end of a frame, the
// window procedure's requests, the fatal stop and the file error box.
//
// The shell sits below the render engine, the UI toolkit, the sound engine
// and the front end, so it reaches them through these tables. Each owner
// fills its own table when its module starts (a static initialiser in the
// owning module), so every program and test that links the owner runs the
// real routine. An empty entry does what the shell would do with that layer
// absent: nothing, or a failure (0) where a result is asked for.
#pragma once

#include <cstdint>

// The render engine (filled by render/rend.cpp).
struct ShellDisplayRoutines {
  int (*init)(int backend);                                // REND_init
  int (*setmode)(int width, int height, int depth);        // REND_setmode, a full-screen mode
  int (*modeavailable)(int width, int height, int depth);  // REND_modeavailable
  int (*shutdown)();                                       // REND_shutdown
  void (*endframe)();                                      // REND_endframe
  int (*suspend)();                                        // REND_suspend
  int (*resume)();                                         // REND_resume
  void (*syncpages)();                                     // TEX_syncpages
  bool (*chosendevice)(std::uint8_t out[16]);              // D3D_chosendevice
  int (*snapshot)();                                       // D3D_snapshot
  int (*boardload)();                                      // GLIDE_load
  int (*plainstart)();                                     // winDDrawStart
  void (*plainstop)();                                     // winDDrawStop
  int (*plainflip)();                                      // winFlip
  void (*initpalettes)();                                  // PIXF_initpalettes
  void (*freepalettes)();                                  // PIXF_freepalettes
  void (*splash)(int first);                               // showsplash
};
extern ShellDisplayRoutines shelldisplay;

// The sound engine (filled by audio/aud.cpp).
struct ShellSoundRoutines {
  std::int32_t (*detect)();  // AUD_detect
  int (*clipservice)();      // SPEECH_clipservice
  int (*servicemusic)();     // AUD_servicemusic
  // SND_windowstartstop: the sound output's start and stop on the window
  // thread.
  int (*windowstartstop)(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
};
extern ShellSoundRoutines shellsound;

// The UI toolkit (filled by ui/menu.cpp and ui/msgbox.cpp).
struct ShellToolkitRoutines {
  void (*menustyle)(int bits);  // MENU_setstyle
  // The file error box drawn by the toolkit, when a screen package and a
  // control are up: the message on one or two lines, buttons RETRY (0) and
  // CANCEL (1). Answers the button chosen, or -2 when the toolkit cannot
  // show it (the shell then shows the system's box).
  int (*errorbox)(const char* line0, const char* line1);
};
extern ShellToolkitRoutines shelltoolkit;

// The front end (filled by frontend/femain.cpp): the profiles, the
// settings file and the network session around the state loop.
struct ShellFrontRoutines {
  void (*loadprofiles)();      // PROF_loadall
  void (*shutdownprofiles)();  // PROF_shutdown
  void (*loadsettings)();      // PAK_loadsettingsfile
  void (*savesettings)();      // PAK_savesettingsfile
  void (*netbegin)();          // LOBBY_netbegin
  void (*netend)();            // LOBBY_netend
};
extern ShellFrontRoutines shellfront;

// The calls through the tables.
int SHL_rendinit(int backend);
int SHL_setmode(int width, int height, int depth);
int SHL_modeavailable(int width, int height, int depth);
void SHL_rendshutdown();
void SHL_endframe();
void SHL_suspend();
void SHL_resume();
void SHL_syncpages();
void SHL_chosendevice(std::uint8_t out[16]);
void SHL_snapshot();
int SHL_boardload();
int SHL_plainstart();
void SHL_plainstop();
void SHL_plainflip();
void SHL_initpalettes();
void SHL_freepalettes();
void SHL_splash(int first);
void SHL_sounddetect();
void SHL_clipservice();
void SHL_servicemusic();
int SHL_soundwindow(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
void SHL_menustyle(int bits);
int SHL_errorbox(const char* line0, const char* line1);
void SHL_loadprofiles();
void SHL_shutdownprofiles();
void SHL_loadsettings();
void SHL_savesettings();
void SHL_netbegin();
void SHL_netend();
