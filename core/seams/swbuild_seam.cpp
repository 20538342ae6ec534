#include "core/seams/swbuild_seam.h"

int winDDrawStart() { return 1; }
int SWV_setmode(int, int, int) { return 1; }
void* SWR_starttextures(int) { return nullptr; }
int SWV_hasdisplaymode(int width, int height, int depth) {
  return depth == 16 && width == 640 && height == 480;
}
void winFlip() {}
