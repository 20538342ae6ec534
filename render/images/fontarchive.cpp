/*
 * Holds the handle of one open font archive and copies its entries into font slots; FONT_open has
 * to come before FONT_load, and FONT_close leaves PACK_NONE behind so that later loads are
 * refused.
 */
#include <span>

#include "core/debug.h"
#include "core/files/pack.h"
#include "render/images/font.h"

namespace {

std::uint16_t g_archive = PACK_NONE;

}  // namespace

std::uint16_t FONT_open(const char* name, std::uint32_t indexbytes) {
  g_archive = PACK_open(name, indexbytes);
  FONT_resetslots();
  return g_archive;
}

void FONT_close() {
  FONT_freeall();
  if (g_archive != PACK_NONE) PACK_close(g_archive);
  g_archive = PACK_NONE;
}

int FONT_load(std::uint32_t entry) {
  if (g_archive == PACK_NONE) {
    errorf("FONT_load - NO FONT ARCHIVE\n");
    return -1;
  }
  const void* data = PACK_getentry(g_archive, entry);
  if (!data) {
    errorf("FONT_load - NO ENTRY %u\n", entry);
    return -1;
  }
  // The slot keeps its own copy of the font data.
  const int slot = FONT_loaddata(std::span(static_cast<const std::uint8_t*>(data), PACK_entrysize(g_archive, entry)),
                                 static_cast<std::uint16_t>(entry));
  // Runs when the data was refused too, so a result of -1 leaves no entry held.
  PACK_freeentry(g_archive, entry);
  return slot;
}

std::uint16_t FONT_archive() { return g_archive; }
