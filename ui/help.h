// The help pop-up of the screens: help texts in up to three variants (keys,
// mouse, pads) with phrase and icon tokens.
//
// For now a stand-in that shows nothing unless a test allows it.
#pragma once

#include "ui/control.h"

struct ScreenManager;

// Shows variant 0 (keyboard), 1 (mouse) or 2 (pads) of a help text; sets
// the manager's helpup when a pop-up is shown. The stand-in shows nothing
// unless a test allows it.
void HELP_showvariant(ScreenManager* manager, const char* text, int variant);
void HELP_hide(ScreenManager* manager);
// 18 while the help button is held, 19 once it is released.
EventCode HELP_waitrelease();
void HELPSEAM_allow(bool show);
int HELPSEAM_lastvariant();
