// The custom-team files of the current save device as the custom-team list
// reads them (league/cteam.h): the device opened without interaction, the
// files of kind 8 counted and loaded one by one into the custom-team store,
// whose CTEM chunk is the team's image.
#pragma once

// Makes this the device of CTEAM_loadall.
void FE_installcteamdevice();
