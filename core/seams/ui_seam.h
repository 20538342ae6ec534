// Stand-in: the UI toolkit.
#pragma once

void MENU_setstyle(int bits);
