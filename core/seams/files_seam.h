// Stand-in: the file layers, the packed data files and the save stores
// (what start-up and shutdown call of them).
#pragma once

#include <cstdint>

int FILE_init(int handles, int ops);
int IO_init(int paths, int groups, int files, int requests);
int IO_shutdown();
const char* IO_datafolder();
int IO_creategroup(int n);
int IO_addpath(const char* text);
int IO_addtogroup(int group, int path);
void PACK_init(int count);

struct BramItem {
  const char* tag;
  std::uint32_t size;        // body bytes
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

void BRAM_init(const std::uint8_t* signature);
int BRAM_create(const BramLayout* layout);
