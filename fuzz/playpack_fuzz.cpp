// A created play's choice record (the first 38 bytes) and an assignment
// catalogue (the rest): the catalogue's checks, then packing, the art
// record and the slot list. A packed play is always a whole script of at
// most 361 bytes with at most five receivers; a refused one leaves the
// buffers as they were. Then the create-play panel walks the same record
// over the same catalogue: every slot stepped both ways in both modes, for
// both kinds of play, its captions filled and the play packed again.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "match/seams/playcall_seam.h"
#include "league/matchteam.h"
#include "match/createpanel.h"
#include "match/playbook.h"
#include "match/playpack.h"
#include "match/practicestate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < PCALL_PLAYBYTES) return 0;
  const std::span<const std::uint8_t> record(data, PCALL_PLAYBYTES);
  const std::vector<std::uint8_t> catalogue(data + PCALL_PLAYBYTES, data + size);
  PCALL_setcatalogue(catalogue);
  for (int offensive = 0; offensive < 2; offensive++) {
    std::vector<std::uint8_t> buf(PCALL_SCRIPTBYTES, 0xA5);
    if (PCALL_packplay(record, buf, offensive)) {
      const std::size_t n = PBOOK_scriptlength(buf);
      if (n == 0 || n > PCALL_SCRIPTBYTES) __builtin_trap();
      int receivers = 0;
      for (std::size_t k = 4; k < 9; k++) receivers += (buf[k] & 0xF0) ? 1 : 0;
      if (receivers > PCALL_MAXRECEIVERS) __builtin_trap();
      PCALL_matchformation(record, buf);
    } else if (std::any_of(buf.begin(), buf.end(), [](std::uint8_t b) { return b != 0xA5; })) {
      __builtin_trap();
    }
    std::array<std::uint8_t, PCALL_ARTBYTES> art{};
    art.fill(0x5A);
    if (PCALL_packplayinfo(record, art)) {
      PCALL_packslots(buf, art);
    } else if (std::any_of(art.begin(), art.end(), [](std::uint8_t b) { return b != 0x5A; })) {
      __builtin_trap();
    }
  }
  std::uint8_t holder[4] = {};
  matchteams[1].playrecord = holder;
  for (std::uint8_t kind = 1; kind <= 2; kind++) {
    std::copy(record.begin(), record.end(), practiceplayrecord);
    practicecreatekind = kind;
    pcallcreate = CreatePanel{};
    pcallcreate.open = 1;
    pcallcreate.team = 1;
    for (int slot = 0; slot < 11; slot++) {
      pcallcreate.slot = static_cast<std::uint8_t>(slot);
      for (int delta : {1, -1, 0}) {
        PCALL_stepcategory(delta);
        PCALL_stepvariant(delta);
        PCALL_fillcaptions();
      }
      PCALL_rebuildplay();
    }
  }
  matchteams[0].playrecord = matchteams[1].playrecord = nullptr;
  std::fill(std::begin(practiceplayrecord), std::end(practiceplayrecord), 0);
  PCALL_fieldexit();
  return 0;
}
