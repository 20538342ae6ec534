// Save stores: everything the game saves lives in a store, one block of
// tagged chunks {4-character tag, u32 size including the 12-byte header,
// u32 byte sum of the body} (little-endian), described by a layout. A save
// file is the block written byte for byte. Up to six stores are open at a
// time, addressed by slot number.
//
// The block starts with a header chunk: the store signature as its tag,
// the whole block's size, and the byte sum of everything after its first 12
// bytes. The layout's chunks follow in order; space not yet carved is a
// chunk tagged "FREE".
//
// Loading checks a file whole before it touches the store: its length, the
// size of every chunk, the signature and the header sum. A file that fails
// leaves the store as it was. A chunk whose body no longer matches its sum
// is reported, zeroed in the store (its sum becoming 0) and read as those
// zeros (found): its owner starts afresh and the next save is sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/save/bramdisk.h"

struct BramItem {
  const char* tag;
  std::uint32_t size;  // body bytes
  std::uint32_t packedsize;
  void (*init)(const BramItem* item);
  void (*pack)();
  void (*unpack)();
  std::uint32_t spare;
};

struct BramLayout {
  std::uint32_t flags;
  std::uint32_t count;
  void (*afterload)();
  void (*beforesave)();
  const BramItem* items;
};

inline constexpr int BRAM_SLOTS = 6;
inline constexpr std::uint32_t BRAM_HEADER = 12;

// BRAM_load flags.
inline constexpr int BRAM_LOADFREEONFAIL = 2;
inline constexpr int BRAM_LOADREPAIRSUM = 4;
inline constexpr int BRAM_LOADNOCHECKS = 8;
inline constexpr int BRAM_LOADANYSIGNATURE = 0x10;

// Chunk lookups.
inline constexpr int BRAM_FOUND = -1;
inline constexpr int BRAM_NOTFOUND = 0;

// The signature record: four characters, then a zero byte.
void BRAM_init(const std::uint8_t* signature);
// The slot of the new store, or -1 (reported) when no slot or memory is
// free or the layout does not fit a block.
int BRAM_create(const BramLayout* layout);
std::uint32_t BRAM_savesize(const BramLayout* layout);
void BRAM_close(int slot);
int BRAM_load(const BramDirEntry* entry, int slot, const BramLayout* layout, int flags);
// The same for a file image already in memory.
int BRAM_loadimage(std::span<const std::uint8_t> image, int slot, const BramLayout* layout, int flags);
int BRAM_save(BramFileRec* filerec, const BramLayout* layout, int flags);
int BRAM_readchunk(const char* tag, void* buffer, int slot);
void* BRAM_findchunk(const char* tag, int slot);
int BRAM_writechunk(const char* tag, const void* buffer, int slot);
void BRAM_clearchunk(const char* tag, int slot);
int BRAM_touchchunk(const char* tag, int slot);
int BRAM_addchunk(const char* tag, std::uint32_t size, int slot);
// A chunk's body made `size` bytes, taking room from (or giving it back to)
// free space right behind it; new bytes are zero. -1 done, 0 refused.
int BRAM_resizechunk(const char* tag, std::uint32_t size, int slot);
// A chunk given back to free space. -1 done, 0 no such chunk.
int BRAM_deletechunk(const char* tag, int slot);
// Body bytes of a chunk, or 0 when there is none.
std::uint32_t BRAM_chunksize(const char* tag, int slot);
int BRAM_ischanged(int slot);
// The block of an open store and its size (0 for a free slot).
const std::uint8_t* BRAM_block(int slot);
std::uint32_t BRAM_storesize(int slot);
