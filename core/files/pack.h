// Packed data files: an index of 12-byte entries {u32 offset, u32 size,
// u32 stored} (little-endian) followed by the entries' sections. Stored 0,
// or bit 31 with low bits equal to the size, is a plain section; otherwise
// the low 31 bits are the length of a type-3 LZ stream with 4096-byte
// blocks decoded with a window of 65536. The index length is not stored:
// the opener passes it.
//
// Up to 16 packs are open at once (a 17th is refused). Entries load on
// demand, at once or through asynchronous reads on the file devices (up to
// 16 outstanding; a 17th is refused). An entry may itself be a pack held
// in memory (a nested pack). Handles: the slot for a file pack, slot |
// 0x8000 for a nested pack, slot | 0x4000 for a raw open file; 0xFFFF is
// none. Every offset and size of an index is checked against the file (or
// the nested pack's data) before use: a damaged entry is reported and not
// loaded.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int PACK_SLOTS = 16;
inline constexpr int PACK_REQUESTS = 16;
inline constexpr std::uint16_t PACK_NONE = 0xFFFF;
inline constexpr std::uint16_t PACK_NESTED = 0x8000;
inline constexpr std::uint16_t PACK_RAW = 0x4000;
inline constexpr std::uint32_t PACK_ENTRYBYTES = 12;
inline constexpr std::uint32_t PACK_PIECE = 4096;

// Entry flags.
inline constexpr std::uint8_t PACK_LOCKED = 0x80;
inline constexpr std::uint8_t PACK_PENDING = 0x41;  // 0x40 and 0x01 together
inline constexpr std::uint8_t PACK_CALLERMEMORY = 0x20;
inline constexpr std::uint8_t PACK_NESTEDOPEN = 0x10;
// Added to PACK_entrystate's result when the entry is in memory.
inline constexpr std::uint32_t PACK_LOADED = 0x80000000u;

// Priorities of the pack's file operations.
inline constexpr int PACK_ASYNCPRIORITY = 80;
inline constexpr int PACK_SYNCPRIORITY = 100;

// Load signal modes.
inline constexpr int PACK_SIGNALCOUNT = 2;
inline constexpr int PACK_SIGNALCLEAR = 3;

void PACK_init(int count);
std::uint16_t PACK_open(const char* name, std::uint32_t indexbytes);
std::uint16_t PACK_opennested(std::uint16_t parent, std::uint32_t entry);
std::uint16_t PACK_openraw(const char* name, std::uintptr_t a, std::uint32_t b);
std::uint16_t PACK_close(std::uint16_t handle);
std::uint16_t PACK_find(const char* name);
std::uint16_t PACK_findbyptr(const char* name);
const char* PACK_name(std::uint16_t slot);
std::uint32_t PACK_entrycount(std::uint16_t handle);
std::uint32_t PACK_entrysize(std::uint16_t handle, std::uint32_t entry);
void* PACK_getentry(std::uint16_t handle, std::uint32_t entry);
void* PACK_lockentry(std::uint16_t handle, std::uint32_t entry);
void PACK_freeentry(std::uint16_t handle, std::uint32_t entry);
// The caller's buffer holds PACK_entrysize bytes.
int PACK_readentry(std::uint16_t handle, std::uint32_t entry, void* buffer);
void* PACK_loadentrycopy(std::uint16_t handle, std::uint32_t entry);
int PACK_readentrysize(std::uint16_t handle, std::uint32_t entry, void* buffer, std::uint32_t count);
void PACK_setentry(std::uint16_t handle, std::uint32_t entry, void* pointer);
void PACK_lock(std::uint16_t handle, std::uint32_t entry);
void PACK_unlock(std::uint16_t handle, std::uint32_t entry);
void PACK_setloadsignal(int mode, std::int32_t* target);
int PACK_readentryasync(std::uint16_t handle, std::uint32_t entry, void* buffer);
void* PACK_getentryasync(std::uint16_t handle, std::uint32_t entry);
void* PACK_lockentryasync(std::uint16_t handle, std::uint32_t entry);
std::uint32_t PACK_entrystate(std::uint16_t handle, std::uint32_t entry);
// Cancels the entry's asynchronous read if it is still on its way: a read
// not yet begun never starts, one under way stops at its next piece. The
// entry stays PACK_PENDING until the file device has let go of the memory
// (its completion runs as for a failed read), so a caller about to free
// the memory waits for that after this. 1 when a read was found.
int PACK_cancelentry(std::uint16_t handle, std::uint32_t entry);
int PACK_waitloads(int mode);
int PACK_decodeentry(std::uint16_t handle, std::uint32_t entry);
// 1 with the full name of the file found copied to path (261 bytes).
int PACK_findfile(const char* name, char* path);
// An open file handle of the file devices; asks Retry or Cancel until the
// file opens (Cancel ends the program).
std::int32_t PACK_openfile(const char* name, int mode);
// Adds `base` to `count` 32-bit fields, the first at records + offset and
// each next `stride` bytes further: stored offsets are moved to another
// origin (they stay offsets, never addresses).
void relocatepointers(void* records, std::uint32_t base, std::uint32_t stride, std::uint32_t count,
                      std::uint32_t offset);

// The background music's stream handle of the sound manager (-1 when none
// is open). It lives with the packs because resetting them (PACK_init)
// forgets it: the stream's file goes with them.
extern std::int32_t musicstream;
