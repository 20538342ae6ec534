// The tolvpcl program: the shared game with its own display path.
#include "core/buildkind.h"
#include "core/shellmain.h"

int main(int argc, char** argv) {
  buildkind = BuildKind::Software;
  return SHELL_main(argc, argv);
}
