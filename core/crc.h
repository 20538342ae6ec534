// The CRC-16 of the network frames and the big-endian numbers of the wire
// formats and archive headers.
#pragma once

#include <cstddef>
#include <cstdint>

// The reflected CRC-16 of polynomial 0xA001, started at 0xFBEA, with no
// final xor: "abc" gives 0x535A, no bytes 0xFBEA.
std::uint16_t crc16(const void* data, std::size_t length);
// The 256-entry table behind it.
const std::uint16_t* crc16table();

// The first n bytes (1..4) at address as a big-endian unsigned number; only
// those n bytes are read. 0 for n below 1; n above 4 counts as 4.
std::uint32_t getbigendian(const std::uint8_t* address, int n);
// Stores the low n bytes (1..4) of value big-endian and returns address + n;
// n below 1 stores nothing and returns address; n above 4 counts as 4.
std::uint8_t* putbigendian(std::uint8_t* address, std::uint32_t value, int n);
