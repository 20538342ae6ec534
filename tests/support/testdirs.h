#pragma once
// Where the tests find the source tree (golden files, fixtures, scripts) and the
// build (the programs the end-to-end tests run). The paths are compiled into one
// file, testdirs.cpp, instead of being defined for every test file: the test
// files then compile alike in any checkout, and a compiler cache can share them.
namespace testdirs {
extern const char* const source;  // the project's root
extern const char* const tests;   // the tests directory of the source tree
extern const char* const binary;  // the build directory
}  // namespace testdirs
