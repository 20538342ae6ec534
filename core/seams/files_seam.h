// Stand-in: the save stores (what start-up calls of them).
#pragma once

#include <cstdint>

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
