// Big-file archives: many named files in one, with a directory at the
// start. Two forms, all numbers big-endian, offsets from the first byte:
//   form 1: C0 FB, u16 directory end - 4, u16 entry count, then entries of
//           u24 offset, u24 size, zero-ended name;
//   form 2: "BIGF", u32 (not read), u32 entry count, u32 directory end,
//           then entries of u32 offset, u32 size, zero-ended name.
// Any other block is form 0 and holds nothing. An archive is read whole in
// memory; every routine takes the block's size, and the directory walk and
// every entry found stay inside it.
#pragma once

#include <cstddef>
#include <cstdint>

int bigfiletype(const std::uint8_t* archive, std::size_t archivesize);
// The end of the directory (0 for form 0); it may lie past the block, in
// which case the walk stops at the block's end.
std::uint32_t bigheadersize(const std::uint8_t* archive, std::size_t archivesize);
std::uint32_t bigentrycount(const std::uint8_t* archive, std::size_t archivesize);
// The entry's name inside the directory, or null. With a name, the first
// entry whose name equals it with letter case ignored; with a null name,
// entry number `index`. An entry whose bytes do not lie inside the block is
// reported and not found. offset and size get 0 and 0 on a miss.
const char* findbigentry(const std::uint8_t* archive, std::size_t archivesize, const char* name, int index,
                         std::uint32_t* offset, std::uint32_t* size);
// findbigentry that reports a miss.
const char* locatebigentry(const std::uint8_t* archive, std::size_t archivesize, const char* name, int index,
                           std::uint32_t* offset, std::uint32_t* size);
std::uint32_t locatebigoffset(const std::uint8_t* archive, std::size_t archivesize, const char* name);
const std::uint8_t* locatebigaddress(const std::uint8_t* archive, std::size_t archivesize, const char* name);
const std::uint8_t* locatebigindex(const std::uint8_t* archive, std::size_t archivesize, int index);
// A copy of entry `index`'s name in buffer (cut to fit), or null with an
// empty buffer.
char* bigentryname(const std::uint8_t* archive, std::size_t archivesize, int index, char* buffer,
                   std::size_t buffersize);
// For each comma-separated name of the list, the entry's address into the
// next element of addresses, or null (reported). The list is left as it was.
void locatebigs(const std::uint8_t* archive, std::size_t archivesize, char* list, const std::uint8_t** addresses);
