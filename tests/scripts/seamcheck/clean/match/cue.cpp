// Adds file-local values to the cue: CUE_play(1) gives 1 + 2 + 3 = 6.
static int helper() { return 2; }
namespace { int hidden = 3; }
int CUE_play(int cue) { return cue + helper() + hidden; }
// Class scope keeps this member distinct from the seam's free CUE_season.
struct Cue { int CUE_season() { return 0; } };
