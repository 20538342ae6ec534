// Stand-in: the front end, loading screen and lobby.
#pragma once

int LOAD_pause(int flag);
// The network receive pump, run once at the start of every rendered frame.
void LOBBY_pollmessages();
