// Stand-in: the front end, loading screen and lobby.
#pragma once

int LOAD_pause(int flag);
