// Libraries loaded by name. The game asks for a few optional libraries by
// file name (a vector-math library, a 3D-board library); none of them
// exists here, so every request is answered "absent" and the game keeps its
// own routines. Tests may stand a table of routines in for a named library
// to exercise the binding code.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plat {

struct Library;

// A handle, or null when no library of that name is offered (the normal
// answer). Names compare without regard to letter case.
Library* library_open(const char* name);
// The address of a routine of the library, or null when it has none.
void* library_symbol(Library* library, const char* name);
void library_close(Library* library);

// How many times a library of that name was asked for since the last
// library_reset.
int library_requests(const char* name);

// Tests: offer a library of that name with these routines (until
// library_reset). Handles already open stay valid until closed.
void library_offer(const std::string& name, const std::map<std::string, void*>& symbols);
// Withdraws every offered library and clears the request counts.
void library_reset();

}  // namespace plat
