// The software expansion of a screen object's display list on any package
// bytes: the package check first, then the expansion of its first item
// (with two sub-prims of the second), which must stay inside the list and
// the bounded shape list.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/debug.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "softrender/prmsoft.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    DEBUG_setsink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!prmUsePackage(false, bytes)) return 0;
  std::vector<std::uint8_t> second(bytes);
  prmUsePackage(true, second);
  DisplayObject object{};
  PrmInstance prm{};
  SubPrim subs[2] = {};
  subs[0].item = PRM_SECOND;
  subs[0].flags = PRMF_VISIBLE;
  subs[1].item = PRM_SECOND | 8;
  subs[1].flags = PRMF_VISIBLE;
  object.classid = 1;
  object.instance = &prm;
  prm.object = &object;
  prm.rec.flags = PRMF_VISIBLE;
  prm.subprims = subs;
  prm.subprimcount = 2;
  prmSoftClear();
  prmSoftExpand(&prm, &prm.rec, 0, 0);
  if (prmSoftCount() > SWP_MAXSHAPES) __builtin_trap();
  prmSoftClear();
  prmUnloadPackages();
  return 0;
}
