/*
 * Turns three path macros from the build into linkable constants.
 */
#include "tests/support/testdirs.h"

const char* const testdirs::source = TOLVAR_SOURCE_DIR;
const char* const testdirs::tests = TOLVAR_TESTS_DIR;
const char* const testdirs::binary = TOLVAR_BINARY_DIR;
