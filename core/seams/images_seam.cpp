/*
 * Stands in for the texture manager with a map from slot to page description, filled by tests, and
 * a set of call counters. The lookups read that map, so an undescribed slot fails to bind, has no
 * size and gives handle 0. The picture bank routines only log a step, and PIC_show hands its
 * object straight back.
 */
#include "core/seams/images_seam.h"

#include "core/shelllog.h"

#include <cctype>
#include <string>
#include <cstring>
#include <map>

namespace {

struct Page {
  std::uint32_t width, height, handle;
};

struct Seam {
  std::map<std::uint32_t, Page> pages;
  int failrestore = 0;
  TexSeamCalls calls{};
};

// Allocated on first use and not deleted, so it stays usable while other statics are destroyed at
// exit.
Seam& S() {
  static Seam* s = new Seam;
  return *s;
}

}  // namespace

void TEX_palettechanged(std::int32_t) {}

int TEX_init(std::uint32_t) {
  S().calls.init++;
  return 1;
}
void TEX_shutdown() { S().calls.shutdown++; }
int TEX_restore() {
  Seam& s = S();
  s.calls.restore++;
  // One call uses up one forced failure: with failrestore 2, two calls return 0 and the third
  // returns 1.
  if (s.failrestore > 0) {
    s.failrestore--;
    return 0;
  }
  return 1;
}
int TEX_release() {
  S().calls.release++;
  return 1;
}
void TEX_syncpages() { S().calls.syncpages++; }
int TEX_bindpage(std::uint32_t slot) {
  Seam& s = S();
  s.calls.bindpage++;
  return s.pages.count(slot) ? 1 : 0;
}
int TEX_pagesize(std::uint32_t slot, std::uint32_t* width, std::uint32_t* height) {
  auto it = S().pages.find(slot);
  if (it == S().pages.end()) return 0;
  if (width) *width = it->second.width;
  if (height) *height = it->second.height;
  return 1;
}
std::uint32_t TEX_d3dhandle(std::uint32_t slot) {
  auto it = S().pages.find(slot);
  return it == S().pages.end() ? 0 : it->second.handle;
}

void TEXSEAM_setpage(std::uint32_t slot, std::uint32_t width, std::uint32_t height, std::uint32_t handle) {
  S().pages[slot] = Page{width, height, handle};
}
void TEXSEAM_reset() { *&S() = Seam{}; }
void TEXSEAM_failrestore(int n) { S().failrestore = n; }
const TexSeamCalls& TEXSEAM_calls() { return S().calls; }

int PIC_openbank(int, const char* name, int) {
  SHELL_step((std::string("PIC_openbank ") + (name ? name : "")).c_str());
  return 1;
}

int PIC_closebank() {
  SHELL_step("PIC_closebank");
  return 0;
}

DisplayObject* PIC_show(DisplayObject* object) { return object; }
