/*
 * Points each entry at an empty function, so callers need no null test.
 */
#include "core/cinemaroutines.h"

namespace {

void nostartup() {}
void noclips(int, int, int, int) {}
void nofocus(int) {}

}  // namespace

CinemaRoutines cinemaroutines = {nostartup, noclips, nofocus};
