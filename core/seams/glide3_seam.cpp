#include "core/seams/glide3_seam.h"

#include <string>

#include "core/shelllog.h"

int GLIDE3_init() {
  SHELL_step("GLIDE3_init");
  return 1;
}

int GLIDE3_opendisplay(int width, int height) {
  SHELL_step(("GLIDE3_opendisplay " + std::to_string(width) + "x" + std::to_string(height)).c_str());
  return 1;
}
