// Screen packages from outside bytes: checked as loading checks them; an
// accepted package becomes both the general and the second package, and a
// screen object of each of its first items is built (sub-prims, markers,
// texts of every source) and drawn into an ordering table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/gmem.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

DisplayConfig config;
View view;

// A small font: 95 cells of 2 x 2 pixels, every pixel set.
std::vector<std::uint8_t> tinyfont() {
  std::vector<std::uint8_t> f(224 + 512 + 2 * 95, 0);
  auto put16 = [&](std::size_t at, int v) {
    f[at] = static_cast<std::uint8_t>(v);
    f[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(2, 95);
  put16(4, 1);
  put16(6, 2);
  put16(8, 2);
  for (int c = 0; c < 96; c++) put16(12 + 2 * static_cast<std::size_t>(c), 2);
  put16(212, 512);
  for (int i = 0; i < 256; i++) put16(224 + 2 * static_cast<std::size_t>(i), 0x7FFF);
  for (std::size_t i = 736; i < f.size(); i++) f[i] = 0x11;
  return f;
}

bool ready() {
  static HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  PRIM_init();
  config = frontendconfig;
  prmInstallClasses(&config);
  OBJ_init(&config);
  FONT_resetslots();
  const auto slot = static_cast<std::int16_t>(FONT_loaddata(tinyfont(), 1));
  prmSetFonts(slot, slot, slot, slot);
  currentview = &view;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = ready();
  (void)once;
  std::vector<std::uint8_t> general(data, data + size), second(data, data + size);
  if (!prmCheckPackage(general, "fuzz")) return 0;
  if (!prmUsePackage(true, second) || !prmUsePackage(false, general)) return 0;
  static char a[] = "AB", b[] = "C D";
  PrmText global[] = {2, reinterpret_cast<PrmText>(a), 0};
  PrmText local[] = {3, reinterpret_cast<PrmText>(b), reinterpret_cast<PrmText>(a), 0};
  prmResetText(global);
  DisplayLayer* layer = OBJ_createlayer(0, 0, nullptr);
  const std::uint32_t items = prmPackageItems(false) < 40 ? prmPackageItems(false) : 40;
  for (std::uint32_t n = 0; n < items; n++) {
    PrmCreate create{static_cast<std::uint16_t>(8 * n), local, 0, 3};
    DisplayObject* o = OBJ_create(layer, 1, &create);
    if (!o) break;
    PrmInstance* p = prmInstance(o);
    OrderingTable* table = PRIM_createtable(64, 14);
    view.table = table;
    for (int frame = 0; frame < 2; frame++) {
      prmDrawCallback(o);
      for (DrawCallback* c = table->passes[2].callbacks; c; c = c->next) c->routine(c->data);
      PRIM_cleartable(table);
      PRIM_resetcallbacks();
      prmItemRelease(o, 1);
      o->x += 3;
    }
    for (std::int32_t ref = -1; ref < 30; ref++)
      for (std::uint16_t key : {0, 1, 5, 100, 120}) prmMarkerGetPosition(p, ref, key);
    prmSubPrimSetPosition(p, 21, 0x00100010);
    OBJ_destroy(layer, o);
    // The packets go with the table that holds them.
    PRIM_destroytable(table);
    view.table = nullptr;
    PRIM_resetarena();
    VIEW_flushframelayer();
  }
  OBJ_destroylayer(layer);
  prmResetText(nullptr);
  prmUnloadPackages();
  prmResetAll();
  return 0;
}
