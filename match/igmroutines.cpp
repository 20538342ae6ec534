/*
 * Starts the menu table with do-nothing functions, so its pointers are callable before
 * installation.
 */
#include "match/igmroutines.h"

namespace {

void igmnocheck() {}
void igmnomenu(int, int) {}
void igmnohalftime() {}
int igmnotactive() { return 0; }
void igmnostart() {}

}  // namespace

std::uint8_t igmfrontend = 0;

IgmRoutines igmroutines = {igmnocheck, igmnomenu, igmnohalftime, igmnotactive, igmnostart};
