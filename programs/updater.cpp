// The updater program: the files it carries come from updater_files.cpp,
// which the build writes with the bytes of the built programs and data.
#include "updater/updater.h"

std::span<const UpdaterFile> UPD_builtfiles();

int main(int argc, char** argv) {
  UPD_setfiles(UPD_builtfiles());
  return UPD_main(argc, argv);
}
