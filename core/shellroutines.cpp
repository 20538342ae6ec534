/*
 * Forwards the shell's requests to the layers above through four tables of function pointers. Each
 * wrapper tests its entry at the moment of the call, so a routine installed later takes effect
 * from the next request on. No state is kept here besides the tables, and the wrappers take no
 * lock.
 */
#include "core/shellroutines.h"

// Zeroed by constant initialisation, before dynamic initialisers run, so an owner's static
// initialiser in another source file can fill its table in whatever order the modules start.
ShellDisplayRoutines shelldisplay{};
ShellSoundRoutines shellsound{};
ShellToolkitRoutines shelltoolkit{};
ShellFrontRoutines shellfront{};

int SHL_rendinit(int backend) { return shelldisplay.init ? shelldisplay.init(backend) : 0; }

int SHL_setmode(int width, int height, int depth) {
  return shelldisplay.setmode ? shelldisplay.setmode(width, height, depth) : 0;
}

int SHL_modeavailable(int width, int height, int depth) {
  return shelldisplay.modeavailable ? shelldisplay.modeavailable(width, height, depth) : 0;
}

void SHL_rendshutdown() {
  // The entry returns an int, but it is dropped here, so the shell cannot tell a failed shutdown
  // from a good one.
  if (shelldisplay.shutdown) shelldisplay.shutdown();
}

void SHL_endframe() {
  if (shelldisplay.endframe) shelldisplay.endframe();
}

void SHL_suspend() {
  if (shelldisplay.suspend) shelldisplay.suspend();
}

void SHL_resume() {
  if (shelldisplay.resume) shelldisplay.resume();
}

void SHL_syncpages() {
  if (shelldisplay.syncpages) shelldisplay.syncpages();
}

// With an empty entry the 16 bytes stay as the caller left them, and the entry's bool result is
// not passed on. A caller that reads the buffer must therefore set it beforehand.
void SHL_chosendevice(std::uint8_t out[16]) {
  if (shelldisplay.chosendevice) shelldisplay.chosendevice(out);
}

void SHL_snapshot() {
  if (shelldisplay.snapshot) shelldisplay.snapshot();
}

int SHL_boardload() { return shelldisplay.boardload ? shelldisplay.boardload() : 0; }

int SHL_plainstart() { return shelldisplay.plainstart ? shelldisplay.plainstart() : 0; }

void SHL_plainstop() {
  if (shelldisplay.plainstop) shelldisplay.plainstop();
}

void SHL_plainflip() {
  if (shelldisplay.plainflip) shelldisplay.plainflip();
}

void SHL_initpalettes() {
  if (shelldisplay.initpalettes) shelldisplay.initpalettes();
}

void SHL_freepalettes() {
  if (shelldisplay.freepalettes) shelldisplay.freepalettes();
}

void SHL_splash(int first) {
  if (shelldisplay.splash) shelldisplay.splash(first);
}

void SHL_sounddetect() {
  if (shellsound.detect) shellsound.detect();
}

void SHL_clipservice() {
  if (shellsound.clipservice) shellsound.clipservice();
}

void SHL_servicemusic() {
  if (shellsound.servicemusic) shellsound.servicemusic();
}

int SHL_soundwindow(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return shellsound.windowstartstop ? shellsound.windowstartstop(message, wparam, lparam) : 0;
}

void SHL_menustyle(int bits) {
  if (shelltoolkit.menustyle) shelltoolkit.menustyle(bits);
}

int SHL_errorbox(const char* line0, const char* line1) {
  // The fallback is -2 and not 0, because 0 is the RETRY button and would make an absent toolkit
  // look like a choice to retry.
  return shelltoolkit.errorbox ? shelltoolkit.errorbox(line0, line1) : -2;
}

void SHL_loadprofiles() {
  if (shellfront.loadprofiles) shellfront.loadprofiles();
}

void SHL_shutdownprofiles() {
  if (shellfront.shutdownprofiles) shellfront.shutdownprofiles();
}

void SHL_loadsettings() {
  if (shellfront.loadsettings) shellfront.loadsettings();
}

void SHL_savesettings() {
  if (shellfront.savesettings) shellfront.savesettings();
}

void SHL_netbegin() {
  if (shellfront.netbegin) shellfront.netbegin();
}

void SHL_netend() {
  if (shellfront.netend) shellfront.netend();
}
