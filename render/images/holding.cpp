/*
 * Supplies the callbacks of a display-object class that shows nothing, and keeps two globals, the
 * current holding object and its background texture. Freeing the object through HOLD_remove or the
 * class callback clears the object pointer but leaves the background loaded. The easing functions
 * share none of that state and work on whatever object the record names.
 */
#include "render/images/holding.h"

#include <span>
#include <vector>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/gamemain.h"
#include "core/playstate.h"
#include "render/images/palobject.h"
#include "render/images/picture.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/textures/texman.h"

DisplayObject* holdingobject = nullptr;
TexHandle* holdingbackground = nullptr;

void HOLD_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[14];
  row.size = 0;
  row.init = HOLD_init;
  row.free = HOLD_free;
  row.update = HOLD_nop;
  row.render = HOLD_render;
}

// Leaves holdingobject alone, so whoever creates the object must store the pointer for HOLD_isfree
// and HOLD_remove to see it.
void HOLD_init(DisplayObject*, void*) {}

void HOLD_free(DisplayObject* object) {
  if (buildkind == BuildKind::Software) return;
  // The match's state flags word is the play flags (set whole when a match
  // starts); letting the holding object go drops its bit 0x02, which the
  // controller list sets again before the next play.
  playflags &= ~PF_HUMANOFFENSE;
  // Another object of this class can be freed without losing track of the current one.
  if (object == holdingobject) holdingobject = nullptr;
}

std::int32_t HOLD_nop(DisplayObject*) { return 0; }

void HOLD_render(DisplayObject* object, OrderingTable* table) {
  if (buildkind == BuildKind::Software || !table) return;
  PRIM_addcallback(table, HOLD_draw, object, 0);
}

void HOLD_draw(void*) {
  // Reads the screen size and emits nothing.
  (void)SYS_screenwidth();
  (void)SYS_screenheight();
}

// A loaded background alone is enough to give 0, even after HOLD_remove.
int HOLD_isfree() { return !holdingbackground && !holdingobject ? 1 : 0; }

void HOLD_remove() {
  DisplayObject* object = holdingobject;
  if (!object) return;
  // Cleared before the object is destroyed, so the global never points at a dead object.
  holdingobject = nullptr;
  OBJ_unlink(modelayer, object);
  OBJ_destroyfree(object);
}

int HOLD_loadbackground() {
  const std::uint16_t pack = PACK_find("holding.dat");
  if (pack == PACK_NONE) {
    errorf("HOLD_loadbackground - holding.dat is not open\n");
    return 0;
  }
  const auto* data = static_cast<const std::uint8_t*>(PACK_getentry(pack, HOLD_BACKGROUNDENTRY));
  if (!data) return 0;
  std::vector<std::uint8_t> decoded;
  PictureRecord record{};
  const std::span<const std::uint8_t> bytes(data, PACK_entrysize(pack, HOLD_BACKGROUNDENTRY));
  int ok = PIC_readrecord(bytes, PIC_MAYPACK, decoded, &record);
  // Stays -1 until a palette is made, which tells the failure path whether there is one to
  // release.
  std::int32_t palette = -1;
  PixelFormat format{};
  if (ok) {
    palette = PIC_makepalette(record);
    ok = PIC_format(record, palette, &format);
  }
  TexHandle* texture = nullptr;
  if (ok) {
    const std::uint32_t flags = record.depth == 8 ? 4 : 0;
    texture = TEX_create(record.width, record.height, flags, &format);
    if (texture && !TEX_upload(texture, record.pixels, record.rowbytes, &format)) {
      TEX_free(texture);
      texture = nullptr;
    }
  }
  // The entry's bytes and the decoded buffer both have to last until the upload has read
  // record.pixels.
  PACK_freeentry(pack, HOLD_BACKGROUNDENTRY);
  if (!texture) {
    if (palette >= 0) PIXF_releasepalette(palette);
    errorf("HOLD_loadbackground - entry %u gives no texture\n", HOLD_BACKGROUNDENTRY);
    return 0;
  }
  texture->palette = palette;
  // The old background goes only once its replacement is complete, so a failed reload keeps it.
  if (holdingbackground) TEX_free(holdingbackground);
  holdingbackground = texture;
  return 1;
}

// From 0 toward 1000 a fifth is 200, cut to 64; from 0 toward 100 it is 20; from 97 toward 100 it
// truncates to 0 and becomes 1. The step never exceeds the distance left, so the target is not
// overshot.
std::int32_t HOLD_easestep(std::int32_t position, std::int32_t target) {
  if (position == target) return position;
  std::int32_t d = (target - position) / 5;  // a fifth, truncated toward zero
  if (d > 64) d = 64;
  if (d < -64) d = -64;
  if (d == 0) d = target > position ? 1 : -1;
  return position + d;
}

// A missing record or object, or an axis of 4 and above, counts as arrived. With frameticks at 0
// nothing moves and only the comparison is reported.
int HOLD_ease(EaseRecord* record) {
  if (!record || !record->object || record->axis >= 4) return 1;
  std::int32_t& word = record->axis < 2 ? record->object->x : record->object->y;
  for (std::uint32_t t = 0; t < frameticks && word != record->target; t++) word = HOLD_easestep(word, record->target);
  return word == record->target ? 1 : 0;
}
