// Stand-in: services of the field players that their own modules do not
// offer yet: the lineman collision box and the injury queries.
#pragma once

struct FieldPlayer;

// Sets the player's first collision box to the lineman box.
void COLL_setlinemanbox(FieldPlayer* player);

// Tests: whether a field player got the lineman box; clear everything.
bool FIELDSEAM_linemanbox(const FieldPlayer* player);
void FIELDSEAM_reset();
