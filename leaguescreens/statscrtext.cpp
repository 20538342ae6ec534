/*
 * Keeps a page's lines as plain data and turns them into text objects of the widget layer only
 * when shown, replacing the former objects as a set.
 */
#include "leaguescreens/statscrtext.h"

#include <utility>

#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/screen.h"

namespace {

ScrTextFontRoutine scrtextfont = nullptr;

void scrtextretire(DisplayObject* o) {
  if (!o) return;
  // It may still be drawn in the frame under way: the per-frame layer
  // frees it after that frame.
  ScreenManager* m = SCR_manager();
  // Only an object the widget layer still holds is moved or destroyed; for one already gone, the
  // pointer is simply forgotten.
  if (m && m->widgetlayer && OBJ_alive(m->widgetlayer, o, 0)) {
    OBJ_unlink(m->widgetlayer, o);
    if (framelayer)
      OBJ_link(framelayer, o);
    else
      OBJ_destroyfree(o);
  }
}

void scrtextdrop(ScrTextPage& page) {
  for (DisplayObject* o : page.objects) scrtextretire(o);
  page.objects.clear();
}

}  // namespace

void SCRTEXT_setfont(ScrTextFontRoutine routine) { scrtextfont = routine; }

void SCRTEXT_add(ScrTextPage& page, std::string text, int x, int y, int font) {
  page.lines.push_back(ScrTextLine{std::move(text), x, y, font});
}

void SCRTEXT_show(ScrTextPage& page) {
  // Old objects go first, even when no layer exists to take new ones, so repeated calls never pile
  // up text.
  scrtextdrop(page);
  ScreenManager* m = SCR_manager();
  if (!m || !m->widgetlayer) return;
  for (const ScrTextLine& l : page.lines) {
    // Blank lines get no object, so the page can hold fewer objects than lines.
    if (l.text.empty()) continue;
    PictureSpec desc{};
    desc.flags = PIC_GENERATED | PIC_TEXT;
    desc.text = l.text.c_str();
    desc.font = static_cast<std::int16_t>(scrtextfont ? scrtextfont(l.font) : 0);
    desc.depth = 4;
    DisplayObject* o = OBJ_create(m->widgetlayer, 0, &desc);
    if (!o) continue;
    o->x = l.x;
    o->y = l.y;
    PIC_show(o);
    page.objects.push_back(o);
  }
}

void SCRTEXT_clear(ScrTextPage& page) {
  scrtextdrop(page);
  page.lines.clear();
}
