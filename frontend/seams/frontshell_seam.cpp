#include "frontend/seams/frontshell_seam.h"
#include "league/statstore.h"

#include <cstdio>

#include "sim/control.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/fehelpers.h"
#include "render/images/picobject.h"
#include "render/objects.h"

namespace {
std::vector<std::string> calls;
}  // namespace

namespace {

// A placeholder says which screen it stands for, that the screen is not
// available yet and how to go back (BACK pops it, as on every screen
// without a BACK of its own).
constexpr int kCaptionLines = 3;
DisplayObject* caption[kCaptionLines] = {};
DisplayLayer* captionlayer = nullptr;

void placeholderenter(void*) {
  ScreenDesc* d = SCR_current();
  ScreenManager* m = SCR_manager();
  if (!d || !m || !m->widgetlayer) return;
  const char* lines[kCaptionLines] = {d->name, "NOT AVAILABLE YET", "ESC = RETURN"};
  captionlayer = m->widgetlayer;
  for (int i = 0; i < kCaptionLines; i++) {
    PictureSpec desc{};
    desc.flags = PIC_GENERATED | PIC_TEXT;
    desc.text = lines[i];
    desc.font = static_cast<std::int16_t>(FE_font(0));
    desc.depth = 4;
    caption[i] = OBJ_create(captionlayer, 0, &desc);
    if (!caption[i]) continue;
    caption[i]->x = 200;
    caption[i]->y = static_cast<std::int16_t>(190 + 30 * i);
    PIC_show(caption[i]);
  }
}

EventCode placeholderprocess(void*, Control*, EventCode) { return EV_NONE; }

void placeholderexit(void*) {
  for (DisplayObject*& o : caption) {
    if (o) FE_retire(captionlayer, o);
    o = nullptr;
  }
}

constexpr const char* kPlaceholderHelp = "ESC = RETURN.";

}  // namespace

#define FS_PLACEHOLDER(var, name) \
  ScreenDesc var{placeholderenter, placeholderprocess, placeholderexit, kPlaceholderHelp, name, SCR_NOARGUMENT, \
                 SCR_ANYSLOT, 0, 0}
FS_PLACEHOLDER(PLAYBOOKselect, "PLAYBOOKselect");
FS_PLACEHOLDER(ROSTERedit, "ROSTERedit");
#undef FS_PLACEHOLDER

std::vector<std::string> FSSEAM_calls() { return calls; }
void FSSEAM_reset() {
  calls.clear();
}
