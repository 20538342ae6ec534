// Stand-in: the on-field play simulation.
#pragma once

// Empties the collision list by clearing its head (the objects are left
// alone).
void COLL_clearhead();
