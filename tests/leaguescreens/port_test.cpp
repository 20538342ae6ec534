// Portrait slots over a pack whose reads finish when the test says so:
// requests coalesce, pictures wait for every pending read, closing never
// frees a buffer a read may still write, refused entries read nothing; and
// once over the real pack layer with the sample portraits' layout.
#include "leaguescreens/port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/files/pack.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "core/proc.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "ui/screen.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_fixture.h"

namespace {

// A 4-bit picture record of w x h, every pixel `colour`.
std::vector<std::uint8_t> portface(int w, int h, std::uint8_t colour) {
  std::vector<std::uint8_t> b;
  const std::uint32_t pixels = static_cast<std::uint32_t>((w + 1) / 2 * h);
  for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(pixels >> (8 * i)));
  for (int v : {w, h, 4}) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  b.insert(b.end(), pixels, static_cast<std::uint8_t>(colour << 4 | colour));
  for (int i = 0; i < 16; i++) {
    b.push_back(static_cast<std::uint8_t>(i * 2));
    b.push_back(0x80);
  }
  return b;
}

// The fake pack: entry sizes by number, reads kept until finished.
struct PortFakePack {
  struct Read {
    std::uint32_t entry;
    void* buffer;
    bool cancelled;
  };
  std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
  std::vector<Read> outstanding;
  std::vector<std::uint32_t> started;
  std::vector<std::uint32_t> forgotten;
  bool open = false;   // the portrait file is among the open packs
  int opens = 0, closes = 0, cancels = 0, otherpending = 0;

  void finish(std::size_t i) {
    const Read r = outstanding[i];
    if (!r.cancelled) {
      const auto& e = entries.at(r.entry);
      std::memcpy(r.buffer, e.data(), e.size());
    }
    outstanding.erase(outstanding.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void finishall() {
    while (!outstanding.empty()) finish(0);
  }
};
PortFakePack* portfake = nullptr;

const PortFiles portfakefiles = {
    [](const char*) -> std::uint16_t { return portfake->open ? 3 : PACK_NONE; },
    [](const char*, std::uint32_t indexbytes) -> std::uint16_t {
      EXPECT_EQ(indexbytes, PORT_INDEXBYTES);
      portfake->opens++;
      portfake->open = true;
      return 3;
    },
    [](std::uint16_t h) -> std::uint16_t {
      // Closing a pack waits for its reads, as the pack layer does.
      portfake->finishall();
      portfake->closes++;
      portfake->open = false;
      return h;
    },
    [](std::uint16_t, std::uint32_t entry) -> std::uint32_t {
      auto it = portfake->entries.find(entry);
      return it == portfake->entries.end() ? 0 : static_cast<std::uint32_t>(it->second.size());
    },
    [](std::uint16_t, std::uint32_t entry, void* buffer) -> int {
      portfake->started.push_back(entry);
      portfake->outstanding.push_back({entry, buffer, false});
      return 1;
    },
    [](int mode) -> int {
      if (mode == 1) return static_cast<int>(portfake->outstanding.size()) + portfake->otherpending;
      portfake->finishall();
      return 0;
    },
    [](std::uint16_t, std::uint32_t entry) -> int {
      for (auto& r : portfake->outstanding)
        if (r.entry == entry) {
          r.cancelled = true;
          portfake->cancels++;
          return 1;
        }
      return 0;
    },
    [](std::uint16_t, std::uint32_t entry, const void*) { portfake->forgotten.push_back(entry); },
};

class PortraitSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    heap = gmemheap0;
    GMEM_init(&heap);
    PIXF_initpalettes();
    DEBUG_setsink([this](std::string_view text) { diagnostics.emplace_back(text); });
    screen.up();
    PROC_init(16);
    table.assign(PORT_NODEBASE + 4, 0);
    table[0] = table.size() - 1;
    previoustable = prmSetTargetLayer(table.data());
    portfake = &fake;
    for (std::uint32_t e : {0u, 5u, 7u, 9u, 1881u}) fake.entries[e] = portface(8, 6, static_cast<std::uint8_t>(e % 16));
    for (std::uint32_t e = 100; e < 110; e++) fake.entries[e] = portface(8, 6, 3);
    fake.entries[20] = std::vector<std::uint8_t>(PORT_BUFFERBYTES + 1, 0);
    fake.entries[21] = {1, 0, 0, 0, 200, 0, 200, 0, 4, 0};  // a header promising more than the entry holds
    PORT_setfiles(&portfakefiles);
  }
  void TearDown() override {
    PORT_close();
    PORT_setfiles(nullptr);
    portfake = nullptr;
    prmSetTargetLayer(previoustable);
    PROC_shutdown();
    VIEW_flushframelayer();
    screen.down();
    DEBUG_setsink(nullptr);
    PIXF_freepalettes();
    GMEM_shutdown();
  }
  bool said(const std::string& text) const {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [&](const std::string& d) { return d.find(text) != std::string::npos; });
  }
  void frame(int slot = 0) { PORT_drawslot(PORT_process(slot)); }
  DisplayObject* node(int slot) const { return reinterpret_cast<DisplayObject*>(table[PORT_NODEBASE + slot + 1]); }

  HeapDesc heap{};
  std::vector<std::string> diagnostics;
  screentest::Screen screen;
  PortFakePack fake;
  std::vector<PrmTable> table;
  PrmTable* previoustable = nullptr;
};

TEST_F(PortraitSlots, SameEntryTwiceReadsOnce) {
  PORT_open(1);
  EXPECT_EQ(fake.opens, 1);
  EXPECT_EQ(PORT_count(), 1);
  EXPECT_EQ(PORT_state(0), PORTS_IDLE);
  EXPECT_EQ(PORT_loaded(0), -1);
  PORT_setslot(5, 0);
  EXPECT_EQ(PORT_state(0), PORTS_READING);
  PORT_setslot(5, 0);  // during the read
  fake.finishall();
  frame();
  EXPECT_EQ(PORT_state(0), PORTS_SHOWN);
  PORT_setslot(5, 0);  // after it
  EXPECT_EQ(fake.started, std::vector<std::uint32_t>{5});
  EXPECT_TRUE(PORT_haspicture(0));
  EXPECT_NE(node(0), nullptr);
  PORT_close();
  EXPECT_EQ(fake.closes, 1);
  EXPECT_EQ(node(0), nullptr);
  EXPECT_EQ(PORT_count(), 0);
}

TEST_F(PortraitSlots, ScrollingReadsOnlyTheFirstAndTheLast) {
  PORT_open(2);
  for (int e = 100; e < 110; e++) PORT_setslot(e, 0);
  EXPECT_EQ(PORT_wanted(0), 109);
  fake.finishall();
  frame();  // the first read is done: the newest is read next, no picture yet
  EXPECT_EQ(PORT_state(0), PORTS_READING);
  EXPECT_FALSE(PORT_haspicture(0));
  fake.finishall();
  frame();
  EXPECT_EQ(fake.started, (std::vector<std::uint32_t>{100, 109}));
  EXPECT_EQ(PORT_loaded(0), 109);
  EXPECT_TRUE(PORT_haspicture(0));
  // The second slot has its own buffer and picture entry.
  PORT_setslot(7, 1);
  fake.finishall();
  frame(1);
  EXPECT_TRUE(PORT_haspicture(1));
  EXPECT_NE(node(0), node(1));
  EXPECT_EQ(PORT_loaded(1), 7);
}

TEST_F(PortraitSlots, PictureWaitsForEveryPendingRead) {
  PORT_open(1);
  PORT_setslot(9, 0);
  fake.otherpending = 1;  // another pack's read, anywhere
  fake.finishall();
  frame();
  EXPECT_EQ(PORT_state(0), PORTS_READING);
  EXPECT_FALSE(PORT_haspicture(0));
  fake.otherpending = 0;
  frame();
  EXPECT_EQ(PORT_state(0), PORTS_SHOWN);
  EXPECT_TRUE(PORT_haspicture(0));
  // The pack lets go of the buffer once the read is done.
  EXPECT_EQ(fake.forgotten, std::vector<std::uint32_t>{9});
}

TEST_F(PortraitSlots, ClosingWithAReadInFlightLetsTheReadGoFirst) {
  for (bool alreadyopen : {false, true}) {
    SCOPED_TRACE(alreadyopen);
    fake.open = alreadyopen;
    fake.opens = fake.closes = fake.cancels = 0;
    PORT_open(2);
    EXPECT_EQ(fake.opens, alreadyopen ? 0 : 1);
    PORT_setslot(5, 0);
    PORT_setslot(7, 1);
    ASSERT_EQ(fake.outstanding.size(), 2u);
    PORT_close();
    // No read holds a buffer once the slots are closed; the file stays
    // open when the slots found it open.
    EXPECT_TRUE(fake.outstanding.empty());
    EXPECT_EQ(fake.cancels, 2);
    EXPECT_EQ(fake.closes, alreadyopen ? 0 : 1);
    EXPECT_EQ(fake.open, alreadyopen);
  }
}

TEST_F(PortraitSlots, RefusedEntriesReadNothingAndShowNoFace) {
  PORT_open(1);
  PORT_setslot(5, 0);
  fake.finishall();
  frame();
  ASSERT_TRUE(PORT_haspicture(0));
  for (int entry : {1882, 20000, -1, 20}) {
    SCOPED_TRACE(entry);
    PORT_setslot(entry, 0);
    EXPECT_EQ(PORT_state(0), PORTS_IDLE);
    EXPECT_EQ(PORT_loaded(0), -1);
    EXPECT_FALSE(PORT_haspicture(0));
    EXPECT_EQ(node(0), nullptr);
  }
  EXPECT_EQ(fake.started, std::vector<std::uint32_t>{5});
  EXPECT_TRUE(said("PORTRAIT 1882 IS NOT AN ENTRY"));
  EXPECT_TRUE(said("PORTRAIT 20 OF 'portrait.dat' HAS 28673 BYTES"));
  // A header that promises more than the entry holds makes no picture.
  PORT_setslot(21, 0);
  fake.finishall();
  frame();
  EXPECT_EQ(PORT_state(0), PORTS_SHOWN);
  EXPECT_FALSE(PORT_haspicture(0));
  EXPECT_TRUE(said("PORTRAIT 21 OF 'portrait.dat' IS NOT A PICTURE"));
  // A slot that was never opened is refused.
  PORT_setslot(5, 1);
  EXPECT_EQ(fake.started.size(), 2u);
}

TEST_F(PortraitSlots, FlushExchangesTheSlots) {
  PORT_open(2);
  PORT_setslot(5, 0);
  PORT_setslot(7, 1);
  fake.finishall();
  frame(0);
  frame(1);
  PORT_flush();
  EXPECT_EQ(PORT_loaded(0), 7);
  EXPECT_EQ(PORT_loaded(1), 5);
  EXPECT_TRUE(PORT_haspicture(0));
  EXPECT_TRUE(PORT_haspicture(1));
}

// A screen without a package item for the node entry places the face
// itself: each picture is on the screen run's widget layer at the place
// while it is the slot's, and leaves it when a newer face or the closing
// retires it (an object lives in one layer at a time).
TEST_F(PortraitSlots, APlacedFaceIsOnTheScreenLayerWhileItIsShown) {
  ScreenDesc root{[](void*) {}, nullptr, nullptr, nullptr, "root", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  ASSERT_NE(SCR_begin(nullptr, screen.layer, &root, 80, 2048, 20), nullptr);  // the front end's 80 extra slots
  PORT_open(1);
  PORT_place(0, 30, 40);
  auto shown = [&](int entry) {
    PORT_setslot(entry, 0);
    fake.finishall();
    frame();
    return reinterpret_cast<DisplayObject*>(SCR_slots()[PORT_NODEBASE + 1]);
  };
  DisplayObject* first = shown(9);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(OBJ_alive(screen.layer, first, 0));
  EXPECT_EQ(first->x, 30);
  EXPECT_EQ(first->y, 40);
  DisplayObject* second = shown(5);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(OBJ_alive(screen.layer, first, 0));
  EXPECT_TRUE(OBJ_alive(screen.layer, second, 0));
  PORT_close();
  EXPECT_FALSE(OBJ_alive(screen.layer, second, 0));
  EXPECT_EQ(SCR_slots()[PORT_NODEBASE + 1], 0u);
  SCR_end();
}

// The real pack layer: the read runs on the file device, the slot follows
// its pending count, and closing in flight is clean.
class PortraitPack : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(4);
    PROC_init(16);
    std::vector<Bytes> entries(PORT_ENTRIES);
    entries[12] = portface(40, 48, 5);
    entries[13] = portface(40, 48, 6);
    put("portrait.dat", packimage(entries));
  }
  void TearDown() override {
    PORT_close();
    PROC_shutdown();
    PACK_init(0);
    FilesTest::TearDown();
  }
};

TEST_F(PortraitPack, ReadsThroughTheFileDevice) {
  PORT_open(1);
  ASSERT_NE(PACK_find("portrait.dat"), PACK_NONE);
  PORT_setslot(12, 0);
  PORT_setslot(13, 0);
  PACK_waitloads(0);
  PORT_drawslot(PORT_process(0));
  PACK_waitloads(0);
  PORT_drawslot(PORT_process(0));
  EXPECT_EQ(PORT_state(0), PORTS_SHOWN);
  EXPECT_EQ(PORT_loaded(0), 13);
  // The pack no longer points into the slot's buffer.
  EXPECT_EQ(PACK_entrystate(PACK_find("portrait.dat"), 13), 0u);
  PORT_setslot(12, 0);
  PORT_close();  // with the read in flight
  EXPECT_EQ(PACK_find("portrait.dat"), PACK_NONE);
  EXPECT_EQ(PACK_waitloads(1), 0);

  // Found open: stays open, and the read in flight is settled first.
  const std::uint16_t h = PACK_open("portrait.dat", PORT_INDEXBYTES);
  PORT_open(2);
  PORT_setslot(12, 0);
  PORT_setslot(13, 1);
  PORT_close();
  EXPECT_EQ(PACK_waitloads(1), 0);
  EXPECT_EQ(PACK_find("portrait.dat"), h);
  EXPECT_EQ(PACK_entrystate(h, 12) & PACK_CALLERMEMORY, 0u);
  PACK_close(h);
}

}  // namespace
