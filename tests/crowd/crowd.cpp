// A test program of the crowd (not one of the shipped programs): the
// game's start-up, then the match's sound set from the sample data at
// 11025 Hz, and the ambience track driven by frame number as the match
// would drive it at game events:
//   frame   5  start at volume 110 (the start section)
//   frame  60  jump to section 2            frame 120  level 300
//   frame 170  jump to section 9            frame 230  fade out over 60 ticks
//   frame 300  fade in over 40 ticks        frame 340  jump to section 13
//   frame 380  level 0                      frame 420  jump to section 14
//   frame 460  stop
// No picture is drawn. Headless with --wav the null device records what
// is played; with --log the program notes each step.
#include <string>

#include "audio/aud.h"
#include "audio/sndtrack.h"
#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "render/views.h"

namespace {

void note(const std::string& what) { SHELL_logline("crowddemo " + what); }

void cue(int frame) {
  switch (frame) {
    case 5: note("start " + std::to_string(AUD_musicstart(110))); break;
    case 60: note("jump 2 " + std::to_string(AUD_musicjump(2))); break;
    case 120: note("level 300 " + std::to_string(AUD_musiclevel(300))); break;
    case 170: note("jump 9 " + std::to_string(AUD_musicjump(9))); break;
    case 230: note("fade out " + std::to_string(AUD_musicfadeout(60))); break;
    case 300: note("fade in " + std::to_string(AUD_musicfadein(40))); break;
    case 340: note("jump 13 " + std::to_string(AUD_musicjump(13))); break;
    case 380: note("level 0 " + std::to_string(AUD_musiclevel(0))); break;
    case 420: note("jump 14 " + std::to_string(AUD_musicjump(14))); break;
    case 460: note("stop " + std::to_string(AUD_musicstop())); break;
    default: break;
  }
}

void crowdmain() {
  AUD_setquality(1);
  AUD_setoutputmode(1);
  AUD_seteffectslevel(120);
  AUD_openbank("snddata.dat", 204);
  AUD_resetslots();
  AUD_loadsoundset(0);
  note("track " + std::to_string(SND_trackview().state));
  for (int frame = 0; appstatus.load() == APP_RUNNING || appstatus.load() == APP_INACTIVE; frame++) {
    cue(frame);
    VIEW_renderframe();
  }
  AUD_closebank();
  note("end");
  appmode.current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  buildkind = BuildKind::Direct3D;
  gamefrontend = crowdmain;
  return SHELL_main(argc, argv);
}
