// The tolv3dfx program: the shared game with its own display path.
#include "core/buildkind.h"
#include "audio/cinema.h"
#include "league/cteam.h"
#include "match/fieldshow.h"
#include "frontend/igmfront.h"
#include "core/shellmain.h"
#include "builds/glide3/glide3prog.h"

int main(int argc, char** argv) {
  buildkind = BuildKind::Glide3;
  CINEMA_install();
  CTEAM_install();
  GAME_installpresentation();
  FE_installgamemenus();
  // The later board's layer, drawing through the software device.
  GLIDE3_install();
  return SHELL_main(argc, argv);
}
