#include "core/seams/ui_seam.h"

#include "core/shelllog.h"

void MENU_setstyle(int) { SHELL_step("MENU_setstyle"); }
