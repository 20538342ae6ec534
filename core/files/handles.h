// The lowest file layer: a table of open files addressed by small negative
// handles. Transfers go to the system in pieces, one lock per drive keeps
// two transfers on one drive from overlapping, a file may be mapped whole
// into memory, and a handle may stand for a block of memory (an entry of a
// mounted archive). Only the file devices' threads call it.
#pragma once

#include <cstddef>
#include <cstdint>

// Open flags word of a slot.
inline constexpr std::uint32_t FH_READ = 0x001;
inline constexpr std::uint32_t FH_WRITE = 0x002;
inline constexpr std::uint32_t FH_SHAREREAD = 0x004;
inline constexpr std::uint32_t FH_SHAREWRITE = 0x008;
inline constexpr std::uint32_t FH_CREATE = 0x010;
inline constexpr std::uint32_t FH_TRUNCATE = 0x020;
inline constexpr std::uint32_t FH_NOBUFFER = 0x100;
inline constexpr std::uint32_t FH_SEQUENTIAL = 0x200;
inline constexpr std::uint32_t FH_WRITETHROUGH = 0x400;
inline constexpr std::uint32_t FH_MAPPED = 0x800;

inline constexpr std::uint32_t FH_DEFAULTPIECE = 16384;
inline constexpr int FH_DEFAULTCOUNT = 64;

void FH_init(int count);
int FH_exists();
void FH_shutdown();
// Index of a slot taken (zeroed and marked in use), or -1 when none is free.
int FH_alloc();
// 1 with the handle, or 0 with handle 0.
int FH_open(const char* name, std::uint32_t flags, std::uint32_t piece, std::int32_t* handle);
int FH_openmemory(void* address, std::uint32_t size, int drive, std::uint32_t piece, std::int32_t* handle);
std::uint32_t FH_read(std::int32_t handle, void* buffer, std::uint32_t count);
std::uint32_t FH_write(std::int32_t handle, const void* buffer, std::uint32_t count);
int FH_seek(std::int32_t handle, std::int64_t offset);
std::uint32_t FH_tell(std::int32_t handle);
int FH_setend(std::int32_t handle, std::uint32_t offset);
int FH_close(std::int32_t handle);
int FH_info(std::int32_t handle, std::uint32_t* flags, std::uint32_t* piece, std::uint32_t* size);
void* FH_address(std::int32_t handle);
int FH_drive(std::int32_t handle);
int FH_cancel(std::int32_t handle);
void FH_lockdrive(std::int32_t handle);
void FH_unlockdrive(std::int32_t handle);
int FH_deletefile(const char* name);
int FILE_handledrive(std::int32_t handle);
void* FILE_handleaddress(std::int32_t handle);
// The system error of this thread's last failed transfer, open or delete.
std::uint32_t FH_lasterror();
void FH_clearerror();
// The piece size for a requested one on a volume with the given sector
// size: 16384 for 0, else rounded up to whole sectors (one at least).
std::uint32_t FH_piecesize(std::uint32_t piece, std::uint32_t sector);
