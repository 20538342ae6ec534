#include "core/seams/ui_seam.h"

#include "core/shelllog.h"

ScreenDesc* SCR_current() { return nullptr; }

void MENU_setstyle(int) { SHELL_step("MENU_setstyle"); }

int CTL_present() { return 0; }

void MSGBOX_clear(MessageBox* box) {
  if (!box) return;
  for (int i = 0; i < 3; i++) box->lines[i] = box->buttons[i] = nullptr;
  box->defaultbutton = 0;
  box->flags = 0;
}

int MSGBOX_show(MessageBox*) { return -1; }
