#include "core/seams/ui_seam.h"

ScreenDesc* SCR_current() { return nullptr; }
