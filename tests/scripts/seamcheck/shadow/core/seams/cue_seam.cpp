// A stand-in that overloads the real routine: a caller passing two ints binds here.
int CUE_play(int cue, int volume) { return cue + volume; }
int CUESEAM_count() { return 0; }
