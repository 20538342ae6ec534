// Returns the cue unchanged; the seam's two-int overload is a separate function.
int CUE_play(int cue) { return cue; }
