// The tolvpcl program: the shared game with its own display path.
#include "core/buildkind.h"
#include "audio/cinema.h"
#include "league/cteam.h"
#include "match/fieldshow.h"
#include "builds/software/swinstall.h"
#include "frontend/igmfront.h"
#include "core/shellmain.h"

int main(int argc, char** argv) {
  buildkind = BuildKind::Software;
  CINEMA_install();
  CTEAM_install();
  GAME_installpresentation();
  SWV_install();
  FE_installgamemenus();
  return SHELL_main(argc, argv);
}
