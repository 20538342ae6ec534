#include "core/seams/frontend_seam.h"

int LOAD_pause(int flag) { return flag; }
void LOBBY_pollmessages() {}
