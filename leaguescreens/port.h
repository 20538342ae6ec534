// Portrait slots of the list screens: the face of the player under the
// cursor beside a list (statistics leaders, records, awards, injuries,
// draft, free agents, trades, rosters). A screen opens one or two slots
// when it is entered, asks for a portrait whenever the cursor moves and
// closes the slots when it is left. A request starts a background read of
// the portrait pack's entry into the slot's own buffer; the slot's
// per-frame process makes the picture once no pack read is pending
// anywhere. A request made while a read is in flight only replaces the
// wanted entry, which is read after it: fast scrolling never queues more
// than one read per slot and never shows a stale face for long.
//
// The picture of slot i lives in entry 34 + i of the node table: the
// running screen run's, or (no screen run, as in the match overlay) the
// picture table the 2D walker draws from.
//
// Settled choices:
// - The slot buffers are ordinary C++ memory owned by the module (one per
//   slot, PORT_BUFFERBYTES, reused for every portrait).
// - A buffer is never given back while a read may still write into it:
//   closing cancels the slots' reads in flight and waits for the file
//   devices to let go, whether PORT_open opened the portrait file or found
//   it open; the pack then forgets the buffer (PACK_freeentry).
// - A portrait number comes from a player record: a number below 0 or at
//   or past PORT_ENTRIES, or an entry larger than the buffer, is refused
//   with a diagnostic; nothing is read and the slot shows no face. A
//   picture is made only from a record whose header and pixels fit the
//   entry's bytes.
// - The slots' state is touched on the game thread only, after the pack's
//   pending count (an atomic of the file layer) says the read is done.
// - The portrait file is found among the open packs by its name (not by
//   the address of the name), so a pack the match opened under the same
//   name is shared.
#pragma once

#include <cstdint>

struct Process;

inline constexpr int PORT_SLOTS = 2;
inline constexpr std::uint32_t PORT_BUFFERBYTES = 28672;
inline constexpr std::uint32_t PORT_ENTRIES = 1882;
inline constexpr std::uint32_t PORT_INDEXBYTES = 22584;
inline constexpr int PORT_NODEBASE = 34;  // node-table entry of slot 0's picture

// Slot states.
inline constexpr std::int16_t PORTS_IDLE = 0;
inline constexpr std::int16_t PORTS_READING = -1;
inline constexpr std::int16_t PORTS_MAKING = 1;
inline constexpr std::int16_t PORTS_SHOWN = 2;

// The file-layer routines the slots use (the pack layer's by default).
// Tests put a pack of their own with controllable completion.
struct PortFiles {
  std::uint16_t (*find)(const char* name);
  std::uint16_t (*open)(const char* name, std::uint32_t indexbytes);
  std::uint16_t (*close)(std::uint16_t handle);
  std::uint32_t (*entrysize)(std::uint16_t handle, std::uint32_t entry);
  int (*readasync)(std::uint16_t handle, std::uint32_t entry, void* buffer);
  int (*waitloads)(int mode);  // 1: the count of pending reads; 0: wait for all
  int (*cancel)(std::uint16_t handle, std::uint32_t entry);
  // The pack lets go of an entry read into `buffer`.
  void (*forget)(std::uint16_t handle, std::uint32_t entry, const void* buffer);
};
// Installs the routines (null: the pack layer's); returns the previous.
const PortFiles* PORT_setfiles(const PortFiles* files);

// The portrait file's name: "portrait.dat" unless a build says otherwise
// for the match (its name routine; null: the default). The name must stay
// valid while the slots are open.
using PortNameRoutine = const char* (*)();
void PORT_setnameroutine(PortNameRoutine routine);
const char* PORT_filename();

void PORT_open(int count);
// Asks for portrait `entry` in `slot`.
void PORT_setslot(int entry, int slot);
void PORT_drawslot(Process* process);
void PORT_close();
// Exchanges the two slots' buffers and pictures.
void PORT_flush();
// The opening screen shows the slot's faces itself, on the screen run's
// widget layer at (x, y), besides the node entry (for a screen that has no
// package item drawing that entry). Until the slots are closed.
void PORT_place(int slot, int x, int y);

// What a slot holds (tests and screens): its state, loaded and wanted
// entries, whether it has a picture, its process; the slot count.
std::int16_t PORT_state(int slot);
std::int16_t PORT_loaded(int slot);
std::int16_t PORT_wanted(int slot);
bool PORT_haspicture(int slot);
Process* PORT_process(int slot);
int PORT_count();
