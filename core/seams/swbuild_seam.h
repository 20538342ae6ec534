// Stand-in: what only the software-rendering program has.
#pragma once

int winDDrawStart();
int SWV_setmode(int width, int height, int depth);
void* SWR_starttextures(int kind);
int SWV_hasdisplaymode(int width, int height, int depth);
void winFlip();
