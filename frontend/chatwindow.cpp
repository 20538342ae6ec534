/*
 * Runs one small window over the in-game menus, held in a single heap object that chatwin points
 * to while it is open. Opening builds the view, the layer, the plate and the new-line picture,
 * then adds a process that calls LOBBY_chatwindowframe. Pointer routines on the plate's hot zone
 * forward to the LOBBY_ functions, which change the highlight or mark the window as closing. The
 * next frame sees that mark and tears everything down.
 */
#include "frontend/chatwindow.h"

#include "audio/aud.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "frontend/chat.h"
#include "frontend/netscreens.h"
#include "render/2d/presenthelp.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/views.h"
#include "ui/pointer.h"

namespace {

struct ChatWindow {
  int word = 1;
  // Kept inside the window so that the pointer handed to OBJ_create stays valid as long as the
  // plate. Slot 1 gets the text in LOBBY_openchat, before the plate is created.
  PrmText title[2] = {1, 0};
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  DisplayObject* object = nullptr;
  DisplayObject* newline = nullptr;
  Process* process = nullptr;
  // Follows the waiting line even when the picture could not be created.
  bool newlineshown = false;
  bool sounded = false;     // effect 31 played for the line now waiting
  bool highlighted = false;
  bool closing = false;     // clicked: closes at its next frame
};
ChatWindow* chatwin = nullptr;

constexpr std::uint16_t kChatwinViewPriority = 13;
constexpr int kChatwinViewBuckets = 4;
constexpr std::uint16_t kChatwinDepth = 2;
constexpr int kChatwinPan = 16;

void chatwinhighlight(bool on) {
  if (!chatwin) return;
  chatwin->highlighted = on;
  if (chatwin->object) prmItemSetMode(chatwin->object, 1, on ? 1 : 0);
}

std::int32_t chatwinenter(std::int32_t, std::int32_t, void*) {
  LOBBY_chatwindowpoint(true);
  return 0;
}
std::int32_t chatwinleave(std::int32_t, std::int32_t, void*) {
  LOBBY_chatwindowpoint(false);
  return 0;
}
std::int32_t chatwinpress(std::int32_t, std::int32_t, void*) {
  LOBBY_chatwindowclick();
  return 0;
}

// Runs at opening and again every frame, so a zone that has lost its routines gets them back.
// Finding chatwinpress already there means nothing needs doing.
void chatwinattach() {
  PrmInstance* sheet = chatwin ? prmInstance(chatwin->object) : nullptr;
  if (!sheet) return;
  HotSpotRoutines had{};
  // A result that is the plate's own record counts as no zone, so the routines are not put on the
  // whole plate.
  if (PrmRecord* r = prmSubPrimFind(sheet, LOBBY_CHATZONE); !r || r == &sheet->rec) return;
  if (PTR_routinesof(sheet, LOBBY_CHATZONE, &had) && had.press == chatwinpress) return;
  const HotSpotRoutines set{nullptr, chatwinenter, chatwinleave, chatwinpress, nullptr, nullptr, 0, nullptr};
  PTR_attach(sheet, LOBBY_CHATZONE, &set);
}

void chatwindetach() {
  PrmInstance* sheet = chatwin ? prmInstance(chatwin->object) : nullptr;
  if (!sheet) return;
  HotSpotRoutines had{};
  // The press routine serves as the mark of ownership: routines that something else put on the
  // zone stay.
  if (PTR_routinesof(sheet, LOBBY_CHATZONE, &had) && had.press == chatwinpress) PTR_detach(sheet, LOBBY_CHATZONE);
}

void chatwinprocess(Process*) { LOBBY_chatwindowframe(); }

}  // namespace

void LOBBY_openchat() {
  if (chatwin) return;
  chatwin = new ChatWindow;
  chatwin->title[1] = reinterpret_cast<PrmText>("CHAT");
  chatwin->view = VIEW_create(kChatwinViewPriority, kChatwinViewBuckets);
  chatwin->layer = OBJ_createlayer(0, 0, nullptr);
  if (chatwin->view) {
    VIEW_setorigin(chatwin->view, 0, 0);
    VIEW_setsize(chatwin->view, static_cast<std::uint16_t>(SYS_screenwidth()),
                 static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_enable(chatwin->view);
    if (chatwin->layer) VIEW_setlayer(chatwin->view, chatwin->layer);
  }
  if (chatwin->layer) {
    PrmCreate plate{LOBBY_CHATWINDOW, chatwin->title, 0, kChatwinDepth};
    chatwin->object = OBJ_create(chatwin->layer, 1, &plate);
    PrmCreate lamp{LOBBY_CHATNEWLINE, nullptr, 0, kChatwinDepth};
    chatwin->newline = OBJ_create(chatwin->layer, 1, &lamp);
    // The picture starts hidden to match newlineshown, which starts false; the frame routine acts
    // on changes between the two.
    if (chatwin->newline) OBJ_hide(chatwin->newline);
  }
  chatwinhighlight(false);
  chatwinattach();
  chatwin->process = PROC_add(chatwinprocess, 1, 1);
}

void LOBBY_closechat() {
  if (!chatwin) return;
  // By routine: the process list may have been emptied since.
  if (chatwin->process) PROC_removefn(chatwinprocess);
  // Has to come before the plate is destroyed, because the zone is reached through the plate's
  // instance.
  chatwindetach();
  // Objects go before the layer that holds them, and the layer before the view that shows it.
  if (chatwin->layer) {
    if (chatwin->object) OBJ_destroy(chatwin->layer, chatwin->object);
    if (chatwin->newline) OBJ_destroy(chatwin->layer, chatwin->newline);
    OBJ_destroylayer(chatwin->layer);
  }
  if (chatwin->view) VIEW_destroy(chatwin->view);
  delete chatwin;
  chatwin = nullptr;
}

bool LOBBY_chatwindowopen() { return chatwin != nullptr; }
bool LOBBY_chatwindownewline() { return chatwin && chatwin->newlineshown; }
bool LOBBY_chatwindowhighlighted() { return chatwin && chatwin->highlighted; }
DisplayObject* LOBBY_chatwindowobject() { return chatwin ? chatwin->object : nullptr; }

void LOBBY_chatwindowpoint(bool on) {
  if (chatwin && !chatwin->closing) chatwinhighlight(on);
}

void LOBBY_chatwindowclick() {
  if (!chatwin || chatwin->closing) return;
  // Set before the CHAT screen opens, so that a second click or a late enter or leave event is
  // ignored until the window is gone.
  chatwin->closing = true;
  LOBBY_chatscreen(0);
  GFX_selectsound();
}

void LOBBY_chatwindowframe() {
  if (!chatwin) return;
  if (chatwin->closing) {
    LOBBY_closechat();
    // chatwin is null after the close, so the rest of the frame must not run.
    return;
  }
  chatwinattach();
  if (LOBBY_chatnewline()) {
    if (!chatwin->newlineshown && chatwin->newline) OBJ_show(chatwin->newline);
    chatwin->newlineshown = true;
    // One sound covers a whole waiting spell: further lines that arrive before the first is read
    // stay silent, and the flag is rearmed once nothing waits.
    if (!chatwin->sounded) {
      chatwin->sounded = true;
      AUD_playeffect(LOBBY_NEWLINEEFFECT, LOBBY_CHATWINDOWVOLUME, kChatwinPan);
    }
  } else {
    if (chatwin->newlineshown && chatwin->newline) OBJ_hide(chatwin->newline);
    chatwin->newlineshown = false;
    chatwin->sounded = false;
  }
}
