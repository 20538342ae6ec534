// The tolvd3d program: the shared game with its own display path.
#include "core/buildkind.h"
#include "core/shellmain.h"

int main(int argc, char** argv) {
  buildkind = BuildKind::Direct3D;
  return SHELL_main(argc, argv);
}
