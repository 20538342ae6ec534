// The sample portraits: every portrait number a player of the sample
// rosters carries is a face in both portrait packs, small enough for a
// portrait slot, and a portrait slot shows it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/files/pack.h"
#include "core/proc.h"
#include "league/records.h"
#include "leaguescreens/port.h"
#include "render/images/picture.h"
#include "tests/support/files_fixture.h"
#include "tests/support/programs.h"

namespace {

class SamplePortraits : public FilesTest {};

TEST_F(SamplePortraits, EveryRosterPortraitIsAFaceASlotCanHold) {
  ASSERT_EQ(e2e::makedata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t rosters = PACK_open("rostdata.dat", 36);
  ASSERT_NE(rosters, PACK_NONE);
  const auto* players = static_cast<const std::uint8_t*>(PACK_getentry(rosters, 1));
  ASSERT_NE(players, nullptr);
  const std::uint32_t count = PACK_entrysize(rosters, 1) / PLAYERRECORD_BYTES;
  std::set<std::uint32_t> used;
  for (std::uint32_t i = 0; i < count; i++) {
    const std::uint8_t* r = players + static_cast<std::size_t>(i) * PLAYERRECORD_BYTES;
    used.insert(static_cast<std::uint32_t>(r[44] << 8 | r[45]));
  }
  PACK_close(rosters);
  ASSERT_GT(used.size(), 100u);
  for (const char* name : {"portrait.dat", "portr_sr.dat"}) {
    SCOPED_TRACE(name);
    const std::uint16_t h = PACK_open(name, PORT_INDEXBYTES);
    ASSERT_NE(h, PACK_NONE);
    EXPECT_EQ(PACK_entrycount(h), PORT_ENTRIES);
    std::vector<std::uint8_t> scratch;
    for (std::uint32_t n : used) {
      ASSERT_LT(n, PORT_ENTRIES);
      ASSERT_LE(PACK_entrysize(h, n), PORT_BUFFERBYTES) << n;
      const void* e = PACK_getentry(h, n);
      ASSERT_NE(e, nullptr) << n;
      PictureRecord pic{};
      ASSERT_EQ(PIC_readrecord(std::span(static_cast<const std::uint8_t*>(e), PACK_entrysize(h, n)), PIC_FROMMEMORY,
                               scratch, &pic),
                1)
          << n;
      PACK_freeentry(h, n);
    }
    PACK_close(h);
  }
  // A slot reads the first of them through the file device.
  PROC_init(8);
  PORT_open(1);
  PORT_setslot(static_cast<int>(*used.begin()), 0);
  PACK_waitloads(0);
  PORT_drawslot(PORT_process(0));
  EXPECT_EQ(PORT_state(0), PORTS_SHOWN);
  EXPECT_EQ(PORT_loaded(0), static_cast<std::int16_t>(*used.begin()));
  PORT_close();
  PROC_shutdown();
  PACK_init(0);
}

}  // namespace
