// Stand-in: match flow and presentation.
#pragma once

// The save-device check that hands a close request to the quit prompt.
int FRATE_devicepoll();
// Network snapshot hooks of a camera view's set-up.
void RPLY_sendsnapshot();
void RPLY_clientview();
