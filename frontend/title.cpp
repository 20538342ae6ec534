#include "frontend/title.h"

#include <cstring>

#include "core/hardware.h"
#include "frontend/fehelpers.h"
#include "render/2d/fetext.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/screen.h"

namespace {

DisplayObject* banner = nullptr;
DisplayLayer* bannerlayer = nullptr;
char bannername[32] = {};
int bannerfont = 0;

bool named(const ScreenDesc* d) { return d && d->name && d->name[0]; }

void setname(const char* name) {
  std::strncpy(bannername, name, sizeof bannername - 1);
  bannername[sizeof bannername - 1] = 0;
}

void slidein() {
  banner->x = -SYS_screenwidth();
  TITLE_queueslide(TitleSlide{banner, TITLE_X, 0, TITLE_STEPS});
}

}  // namespace

void TITLE_setfont(int slot) { bannerfont = slot; }

void TITLE_reset() {
  banner = nullptr;
  bannerlayer = nullptr;
  bannername[0] = 0;
}

void TITLE_onenter(ScreenManager* m) {
  // A debug mark (see FE_debugmarks): without it no banner is made, and
  // the other hooks find none to move.
  if (!m || !named(m->current) || !FE_debugmarks()) return;
  // A banner in place stays; one that has slid away comes back with the
  // new name (a new text picture in the old one's place).
  if (banner && banner->x == TITLE_X) return;
  if (banner) FE_retire(bannerlayer, banner);
  setname(m->current->name);
  PictureSpec desc{};
  desc.flags = PIC_GENERATED | PIC_TEXT;
  desc.text = bannername;
  desc.font = static_cast<std::int16_t>(bannerfont);
  desc.depth = 2;
  bannerlayer = m->screenlayer;
  banner = bannerlayer ? OBJ_create(bannerlayer, 0, &desc) : nullptr;
  if (!banner) return;
  banner->y = TITLE_Y;
  PIC_show(banner);
  slidein();
}

void TITLE_onswitch(ScreenManager* m) {
  if (!m || !banner) return;
  const ScreenDesc* from = m->current;
  const ScreenDesc* to = m->next;
  if (named(from) && named(to) && std::strcmp(from->name, to->name) == 0) return;
  banner->x = TITLE_X;
  TITLE_queueslide(TitleSlide{banner, static_cast<std::int16_t>(-SYS_screenwidth()), 1, TITLE_STEPS});
}

void TITLE_onleave(ScreenManager* m) {
  if (!m || named(m->current) || !banner) return;
  FE_retire(bannerlayer, banner);
  TITLE_reset();
}

void TITLE_onend(ScreenManager*) {
  if (banner) FE_retire(bannerlayer, banner);
  TITLE_reset();
}

void TITLE_queueslide(const TitleSlide& e) {
  if (!e.object) return;
  // The step list eases the x offset (axis 0) toward the target.
  const SlideRequest r{e.object, static_cast<std::uint16_t>(e.target), 0, 0};
  FELIST_add(&r);
}

void TITLE_showname() {
  if (!banner) return;
  // A new picture with the (rewritten) name in the old one's place.
  PictureSpec desc{};
  desc.flags = PIC_GENERATED | PIC_TEXT;
  desc.text = bannername;
  desc.font = static_cast<std::int16_t>(bannerfont);
  desc.depth = 2;
  DisplayObject* o = OBJ_create(bannerlayer, 0, &desc);
  if (!o) return;
  o->x = banner->x;
  o->y = banner->y;
  PIC_show(o);
  FE_retire(bannerlayer, banner);
  banner = o;
}

DisplayObject* TITLE_banner() { return banner; }
const char* TITLE_name() { return banner ? bannername : ""; }
