// What the animated figures of the model display ask of the match: the
// force-feedback pad of a figure's human player (footsteps), the match's
// temperature and the breath puffs' emitters. Installed when the match
// builds its scene, taken out at its end.
#pragma once

void MHOOK_install();
void MHOOK_remove();
