#include "core/seams/ui_seam.h"

#include "core/shelllog.h"

ScreenDesc* SCR_current() { return nullptr; }

void MENU_setstyle(int) { SHELL_step("MENU_setstyle"); }
