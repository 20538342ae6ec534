// Commentary lists (game message 12) from a peer on any bytes, received by
// the host of a network game with a commentary bank open: a message that
// is not 4n + 5 bytes with n <= 9, the type, the -1 in its place and
// phrases 0-2227 must change nothing; one that is plays, and is never sent
// on.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "audio/sndengine.h"
#include "audio/speech.h"
#include "core/files/pack.h"
#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "net/netgame.h"
#include "fuzz/soundwindow.h"

namespace {

// The network in one place: this machine hosts a game, and whether it has
// sent anything since.
bool g_sent = false;
void host() {
  NETFUZZ_localgame(0x1);
  NETG_setbroadcasthook([](const std::uint8_t*, int, std::uint32_t) { g_sent = true; });
}
bool sentanything() { return g_sent; }

void setup() {
  static const bool done = [] {
    const std::string root = fuzzsetup::folder(true);
    // A bank of 2,228 phrases of one end-marked block each.
    std::vector<std::uint8_t> file;
    for (std::uint32_t e = 0; e < SPEECH_PHRASES; e++)
      for (std::uint32_t v : {SPEECH_INDEXBYTES + 16 * e, 13u, 0u})
        for (int i = 0; i < 4; i++) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (std::uint32_t e = 0; e < SPEECH_PHRASES; e++) {
      const std::uint8_t entry[16] = {0, 0, 9, 0, 0x31, 0x12, 0x34, 0x56, 0x70, 0x12, 0x34, 0x56, 0x70};
      file.insert(file.end(), entry, entry + 16);
    }
    std::ofstream(root + "/COMNTARY.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    PACK_init(0);
    SOUNDFUZZ_window("speechmsg fuzz");
    AUD_setquality(2);
    SND_init(0x808, -1);
    SPEECH_open("COMNTARY.DAT", SPEECH_INDEXBYTES);
    host();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  SPEECH_receive(data, static_cast<std::uint32_t>(size));
  for (int i = 0; i < 30 && SPEECH_state() != 0 && SPEECH_state() != 4; i++) {
    SPEECH_service();
    PACK_waitloads(0);
  }
  const void* piece = nullptr;
  std::int32_t count = 0;
  for (int i = 0; i < 100 && SPEECH_fill(&piece, &count) == 0; i++) {
  }
  SPEECH_stop();
  if (sentanything()) __builtin_trap();  // a received list is never sent on
  return 0;
}
