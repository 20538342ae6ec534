// Stand-in: the season, franchise, draft and roster screens.
#pragma once

void CTEAM_startup();
void CTEAM_shutdown();
