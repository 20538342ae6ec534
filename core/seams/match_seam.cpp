#include "core/seams/match_seam.h"

int FRATE_devicepoll() { return 0; }
void RPLY_sendsnapshot() {}
void RPLY_clientview() {}
