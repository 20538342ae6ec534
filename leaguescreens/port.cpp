#include "leaguescreens/port.h"

#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/proc.h"
#include "render/2d/package.h"
#include "render/images/picobject.h"
#include "render/images/picture.h"
#include "render/objects.h"
#include "ui/screen.h"

namespace {

// The pack forgets the entry only while it still points into this buffer:
// another holder of the same entry keeps what it has.
void portforget(std::uint16_t handle, std::uint32_t entry, const void* buffer) {
  const std::uint32_t state = PACK_entrystate(handle, entry);
  if ((state & PACK_LOADED) && (state & PACK_CALLERMEMORY) && PACK_getentry(handle, entry) == buffer)
    PACK_freeentry(handle, entry);
}

const PortFiles portpackfiles = {
    PACK_find, PACK_open, PACK_close, PACK_entrysize, PACK_readentryasync, PACK_waitloads, PACK_cancelentry, portforget,
};

const char* portdefaultname() { return "portrait.dat"; }

struct PortSlot {
  std::unique_ptr<std::uint8_t[]> buffer;
  std::int16_t loaded = -1;
  std::int16_t wanted = -1;
  std::int16_t spare = 0;
  std::int16_t state = PORTS_IDLE;
  std::uint32_t bytes = 0;  // size of the entry read into the buffer
  Process* process = nullptr;
  DisplayObject* picture = nullptr;
  // Where the screen that opened the slot shows its face itself (a screen
  // that draws no package item for the node entry): on the screen run's
  // widget layer at (x, y).
  bool placed = false;
  int x = 0, y = 0;
  DisplayLayer* layer = nullptr;  // the layer the picture is linked into
};

struct PortModule {
  const PortFiles* files = &portpackfiles;
  PortNameRoutine name = portdefaultname;
  std::uint16_t count = 0;
  std::uint16_t handle = PACK_NONE;
  bool openedhere = false;
  bool active = false;
  std::array<PortSlot, PORT_SLOTS> slots;
};
PortModule PORTM;

bool portslotvalid(int slot) { return slot >= 0 && slot < PORTM.count; }

// Node-table entry `n` of the running screen run, or of the walker's
// picture table when no screen run is up (the match overlay).
PrmTable* portnodeentry(int n) {
  PrmTable* t = SCR_slots();
  if (!t) t = prmTargetLayer();
  if (!t || n < 0 || static_cast<PrmTable>(n) + 1 >= t[0] + 1) return nullptr;
  return &t[n + 1];
}

// Hands the slot's picture to the per-frame layer (it may still be drawn
// this frame) and clears its node entry, when the entry still holds it.
void portretire(int slot) {
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  if (!s.picture) return;
  if (PrmTable* e = portnodeentry(PORT_NODEBASE + slot); e && *e == reinterpret_cast<PrmTable>(s.picture)) {
    *e = 0;
    // A placed picture leaves its screen's layer before the per-frame
    // layer takes it: an object lives in one layer at a time.
    if (s.layer && OBJ_alive(s.layer, s.picture, 0)) OBJ_unlink(s.layer, s.picture);
    if (framelayer)
      OBJ_link(framelayer, s.picture);
    else
      OBJ_destroyfree(s.picture);
  }
  s.picture = nullptr;
  s.layer = nullptr;
}

// Starts the read of the slot's wanted entry; a refused entry leaves the
// slot without a face.
void portstartread(int slot, int entry) {
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  const std::uint32_t size =
      entry >= 0 && static_cast<std::uint32_t>(entry) < PORT_ENTRIES && PORTM.handle != PACK_NONE
          ? PORTM.files->entrysize(PORTM.handle, static_cast<std::uint32_t>(entry))
          : 0;
  if (entry < 0 || static_cast<std::uint32_t>(entry) >= PORT_ENTRIES) {
    errorf("PORT_setslot - PORTRAIT %d IS NOT AN ENTRY OF '%s' (%u ENTRIES)\n", entry, PORT_filename(), PORT_ENTRIES);
  } else if (size > PORT_BUFFERBYTES) {
    errorf("PORT_setslot - PORTRAIT %d OF '%s' HAS %u BYTES, MORE THAN THE SLOT'S %u\n", entry, PORT_filename(), size,
           PORT_BUFFERBYTES);
  } else if (PORTM.handle != PACK_NONE && size > 0 &&
             PORTM.files->readasync(PORTM.handle, static_cast<std::uint32_t>(entry), s.buffer.get())) {
    s.loaded = s.wanted = static_cast<std::int16_t>(entry);
    s.bytes = size;
    s.state = PORTS_READING;
    return;
  }
  // No read: the slot shows no face and a later request for the same
  // entry tries again.
  portretire(slot);
  s.loaded = -1;
  s.wanted = static_cast<std::int16_t>(entry);
  s.bytes = 0;
  s.state = PORTS_IDLE;
}

// Makes the picture of what the buffer holds.
void portshow(int slot) {
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  portretire(slot);
  const std::span<const std::uint8_t> data(s.buffer.get(), s.bytes);
  std::vector<std::uint8_t> decoded;
  PictureRecord record{};
  if (!PIC_readrecord(data, PIC_FROMMEMORY, decoded, &record)) {
    errorf("PORT_drawslot - PORTRAIT %d OF '%s' IS NOT A PICTURE\n", s.loaded, PORT_filename());
    s.state = PORTS_SHOWN;
    return;
  }
  PictureSpec desc{};
  desc.flags = PIC_FROMMEMORY;
  desc.data = data.data();
  desc.datasize = data.size();
  DisplayObject* o = OBJ_createfree(0, &desc);
  if (o) {
    PIC_show(o);
    if (PrmTable* e = portnodeentry(PORT_NODEBASE + slot)) {
      *e = reinterpret_cast<PrmTable>(o);
      s.picture = o;
      const ScreenManager* m = SCR_manager();
      if (s.placed && m && m->widgetlayer) {
        o->x = s.x;
        o->y = s.y;
        OBJ_link(m->widgetlayer, o);
        s.layer = m->widgetlayer;
      }
    } else {
      OBJ_destroyfree(o);
    }
  }
  s.state = PORTS_SHOWN;
}

// Cancels the slots' reads in flight and waits until the file devices have
// let go of every buffer; the pack then forgets the buffers.
void portsettle() {
  bool inflight = false;
  for (int i = 0; i < PORTM.count; i++) {
    PortSlot& s = PORTM.slots[static_cast<std::size_t>(i)];
    if (s.state == PORTS_READING && PORTM.handle != PACK_NONE) {
      PORTM.files->cancel(PORTM.handle, static_cast<std::uint32_t>(s.loaded));
      inflight = true;
    }
  }
  if (inflight) PORTM.files->waitloads(0);
  for (int i = 0; i < PORTM.count; i++) {
    PortSlot& s = PORTM.slots[static_cast<std::size_t>(i)];
    if (s.loaded >= 0 && PORTM.handle != PACK_NONE) PORTM.files->forget(PORTM.handle, static_cast<std::uint32_t>(s.loaded), s.buffer.get());
  }
}

}  // namespace

const PortFiles* PORT_setfiles(const PortFiles* files) {
  const PortFiles* old = PORTM.files;
  PORTM.files = files ? files : &portpackfiles;
  return old == &portpackfiles ? nullptr : old;
}

void PORT_setnameroutine(PortNameRoutine routine) { PORTM.name = routine ? routine : portdefaultname; }

const char* PORT_filename() { return PORTM.name(); }

void PORT_open(int count) {
  if (PORTM.active) PORT_close();
  if (count < 0 || count > PORT_SLOTS) {
    errorf("PORT_open - %d PORTRAIT SLOTS ASKED FOR (AT MOST %d)\n", count, PORT_SLOTS);
    count = count < 0 ? 0 : PORT_SLOTS;
  }
  const char* name = PORT_filename();
  PORTM.handle = PORTM.files->find(name);
  PORTM.openedhere = false;
  if (PORTM.handle == PACK_NONE) {
    PORTM.handle = PORTM.files->open(name, PORT_INDEXBYTES);
    PORTM.openedhere = PORTM.handle != PACK_NONE;
    if (!PORTM.openedhere) errorf("PORT_open - NO PORTRAIT FILE '%s'\n", name);
  }
  PORTM.active = true;
  PORTM.count = static_cast<std::uint16_t>(count);
  for (int i = 0; i < count; i++) {
    PortSlot& s = PORTM.slots[static_cast<std::size_t>(i)];
    s = PortSlot{};
    s.buffer = std::make_unique<std::uint8_t[]>(PORT_BUFFERBYTES);
    s.process = PROC_add(PORT_drawslot, 4, 0);
    if (s.process) s.process->user[0] = static_cast<std::uintptr_t>(i);
  }
}

void PORT_setslot(int entry, int slot) {
  if (!PORTM.active || !portslotvalid(slot)) {
    errorf("PORT_setslot - NO OPEN PORTRAIT SLOT %d\n", slot);
    return;
  }
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  if (s.state == PORTS_READING) {
    s.wanted = static_cast<std::int16_t>(entry);
    return;
  }
  if (entry == s.loaded) return;
  portstartread(slot, entry);
}

void PORT_drawslot(Process* process) {
  if (!process || !PORTM.active) return;
  const auto slot = static_cast<int>(process->user[0]);
  if (!portslotvalid(slot)) return;
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  if (s.state != PORTS_READING || PORTM.files->waitloads(1) != 0) return;
  s.state = PORTS_MAKING;
  // The pack keeps no hold on the buffer once its read is done: the next
  // read may put another entry in it.
  if (PORTM.handle != PACK_NONE) PORTM.files->forget(PORTM.handle, static_cast<std::uint32_t>(s.loaded), s.buffer.get());
  if (s.loaded == s.wanted) {
    portshow(slot);
  } else {
    // A newer face was asked for during the read; the old picture stays
    // until the newer read is done.
    portstartread(slot, s.wanted);
  }
}

void PORT_close() {
  if (!PORTM.active) return;
  portsettle();
  if (PORTM.openedhere) PORTM.files->close(PORTM.handle);
  PORTM.active = false;
  for (int i = 0; i < PORTM.count; i++) {
    PortSlot& s = PORTM.slots[static_cast<std::size_t>(i)];
    portretire(i);
    if (s.process) PROC_remove(s.process);
    s = PortSlot{};
  }
  PORTM.handle = PACK_NONE;
  PORTM.openedhere = false;
  PORTM.count = 0;
}

void PORT_flush() {
  if (!PORTM.active || PORTM.count < 2) return;
  // Both buffers must be still before their contents move.
  portsettle();
  PortSlot& a = PORTM.slots[0];
  PortSlot& b = PORTM.slots[1];
  for (PortSlot* s : {&a, &b})
    if (s->state == PORTS_READING) {
      s->state = PORTS_IDLE;
      s->loaded = -1;
      s->bytes = 0;
    }
  std::swap(a.buffer, b.buffer);
  std::swap(a.bytes, b.bytes);
  std::swap(a.loaded, b.loaded);
  std::swap(a.wanted, b.wanted);
  std::swap(a.spare, b.spare);
  for (int i = 0; i < 2; i++) {
    PortSlot& s = PORTM.slots[static_cast<std::size_t>(i)];
    portretire(i);
    if (s.bytes > 0) portshow(i);
  }
}

void PORT_place(int slot, int x, int y) {
  if (!PORTM.active || !portslotvalid(slot)) {
    errorf("PORT_place - NO OPEN PORTRAIT SLOT %d\n", slot);
    return;
  }
  PortSlot& s = PORTM.slots[static_cast<std::size_t>(slot)];
  s.placed = true;
  s.x = x;
  s.y = y;
}

std::int16_t PORT_state(int slot) { return portslotvalid(slot) ? PORTM.slots[static_cast<std::size_t>(slot)].state : 0; }
std::int16_t PORT_loaded(int slot) { return portslotvalid(slot) ? PORTM.slots[static_cast<std::size_t>(slot)].loaded : -1; }
std::int16_t PORT_wanted(int slot) { return portslotvalid(slot) ? PORTM.slots[static_cast<std::size_t>(slot)].wanted : -1; }
bool PORT_haspicture(int slot) {
  return portslotvalid(slot) && PORTM.slots[static_cast<std::size_t>(slot)].picture != nullptr;
}
Process* PORT_process(int slot) {
  return portslotvalid(slot) ? PORTM.slots[static_cast<std::size_t>(slot)].process : nullptr;
}
int PORT_count() { return PORTM.count; }
