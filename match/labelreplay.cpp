/*
 * Keeps one label object for the replay and settles on each call whether it shows, what it reads
 * and whom it follows. All state is in `replaylabel`: RPLY_createlabel fills it, RPLY_showlabel
 * compares the wanted text with the one remembered there, and RPLY_destroylabel clears it.
 */
#include "match/labelreplay.h"

#include "league/matchteam.h"
#include "league/records.h"
#include "match/game.h"
#include "match/label.h"
#include "render/objects.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/overlay.h"

namespace {

struct ReplayLabel {
  DisplayLayer* layer = nullptr;
  DisplayObject* object = nullptr;
  std::string text;  // what the texture holds
};
ReplayLabel replaylabel;

// Whether the label is still an object of a layer on the stack (a match
// torn down under a test leaves nothing to destroy).
bool labelalive() {
  return OBJ_alive(replaylabel.layer, replaylabel.object, LABEL_CLASS);
}

void hide() {
  if (replaylabel.object) OBJ_hide(replaylabel.object);
}

}  // namespace

std::string RPLY_labeltext(const FieldPlayer* p, int type) {
  if (!p) return {};
  switch (type) {
    case 0:
    case 1:
      return UCTL_platetext(p, type);
    case 3:
      // A code without a name gives an empty text, since a std::string cannot be made from a null
      // pointer.
      if (const char* name = REC_positionname(p->position & POS_CODEMASK)) return name;
      return {};
    default:
      return {};
  }
}

void RPLY_createlabel(DisplayLayer* layer) {
  if (replaylabel.object || !layer) return;
  DisplayObject* o = OBJ_create(layer, LABEL_CLASS, nullptr);
  if (!o) return;
  // The remembered text starts empty, so the first text to show always differs and is drawn.
  replaylabel = ReplayLabel{layer, o, {}};
  OBJ_hide(o);
  if (const DisplayObject* first = UCTL_labelobject(0)) LABEL_copy(o, first);
}

void RPLY_createlabel() { RPLY_createlabel(fieldlayer); }

void RPLY_showlabel(const FieldPlayer* target, const FieldPlayer* carrier) {
  ReplayLabel& r = replaylabel;
  if (!r.object) return;
  if (!target || target == carrier || !target->model) {
    hide();
    return;
  }
  const std::string text = RPLY_labeltext(target, overlaytype);
  if (text.empty()) {
    hide();
    return;
  }
  if (text != r.text) {
    LABEL_settext(r.object, text.c_str(), LABELF_FONTB);
    r.text = text;
  }
  // Set even when the text is unchanged, because two players can share a text, such as the same
  // position, and the label must move to the new one.
  LABEL_setobject(r.object, target->model);
  OBJ_show(r.object);
}

void RPLY_destroylabel() {
  if (labelalive()) OBJ_destroy(replaylabel.layer, replaylabel.object);
  replaylabel = ReplayLabel{};
}

DisplayObject* RPLY_labelobject() { return replaylabel.object; }

void RPLY_labelreset() { replaylabel = ReplayLabel{}; }
