/*
 * Holds the speech volume, commentary and pass mode, and resets them together with options that
 * other modules own.
 */
#include "core/seams/matchoptions_seam.h"

#include "core/seams/sim_seam.h"
#include "sim/injury.h"
#include "sim/vocab.h"

namespace {
int speechvolume = 127;
}  // namespace

std::uint8_t commentaryon = 1;
std::uint8_t passmode = 0;


// Stored as given, without clamping.
void SPEECH_setvolume(int volume) { speechvolume = volume; }
int SPEECH_volume() { return speechvolume; }

void OPTSEAM_reset() {
  INJ_disable();
  PEN_resetall();
  UCTL_setplayerlock(0);
  speechvolume = 127;
  fatigueon = 1;
  commentaryon = 1;
  passmode = 0;
}
