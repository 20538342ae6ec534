/*
 * Holds the software program's routine table, zeroed so unfilled entries test as null.
 */
#include "core/swroutines.h"

SwRoutines swroutines{};
