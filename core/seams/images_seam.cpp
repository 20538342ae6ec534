#include "core/seams/images_seam.h"

#include <string>

#include "core/shelllog.h"

void PIXF_initpalettes() { SHELL_step("PIXF_initpalettes"); }
void PIXF_freepalettes() { SHELL_step("PIXF_freepalettes"); }

int PIC_openbank(int, const char* name, int) {
  SHELL_step((std::string("PIC_openbank ") + (name ? name : "")).c_str());
  return 1;
}

int PIC_closebank() {
  SHELL_step("PIC_closebank");
  return 0;
}

DisplayObject* PIC_show(DisplayObject* object) { return object; }
