// Path and drive helpers of the file layers: which drive a name lies on
// (the file devices keep one thread per drive), full names, the current
// directory and free space.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int FILE_MAXPATH = 260;

// Backslash or slash.
int isseparator(int ch);
// Copies at most 260 characters of the path into buffer (261 bytes) and
// cuts it after its root: for a network path (one with a doubled separator)
// up to the separator after the share name, else up to its first separator.
void pathroot(const char* path, char* buffer);
// The full name of `name` (drive letter, colon, backslash, parts as stored
// on disk) in buffer; 1, or 0 with the name copied unchanged when it cannot
// be built. The copy is always ended within `size` bytes.
int fullpathname(const char* name, char* buffer, std::size_t size);
int FILE_fullpath(const char* name, char* buffer);  // buffer of 261 bytes
// The drive letter of a name ('A'..'Z', the current directory's for null),
// 0 for archive entry names (they hold a vertical bar) and names without one.
int driveletter(const char* name);
// That letter minus 64 (A = 1 .. Z = 26), or 0.
int drivenumber(const char* name);
int FILE_drivenumber(const char* name);
// The letter of the present drive whose root is the root of the path's full
// name, or 0.
int volumedrive(const char* path);
std::uint32_t logicaldrives();
// Free bytes of the volume of a root, 0 on failure; a volume with more than
// 4 GB free reports 0xFFFFFFFF rather than a wrapped count.
std::uint32_t diskfreebytes(const char* root);
// Nonzero on success; a failure is reported.
int setdirectory(const char* path);
// The length of the current directory written to buffer (512 bytes); a
// failure or a length of 512 or more is reported.
int getdirectory(char* buffer);
int FILE_setdirectory(const char* path);
int FILE_getdirectory(char* buffer);
