// Commentary banks on any bytes: a packed data file of a few entries of
// any content, and a list of any phrase numbers, loaded in chained
// background reads and joined, then decoded by the fill to the end of the
// stream. Entries whose length does not fit their size, lists of phrases
// outside the bank, too long or empty must be refused; nothing may be read
// or written outside the joined buffer.
//
// Input: byte 0 the number of entries (1-16); byte 1 the number of words
// of the list (0-12), then those words as signed bytes (a -1 among them
// ends the list early, none at all leaves a list without its end); then per
// entry a 16-bit size and that many bytes (cut at the end of the input).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "audio/aud.h"
#include "audio/sndengine.h"
#include "audio/speech.h"
#include "core/fatal.h"
#include "core/files/pack.h"
#include "fuzz/fuzz_setup.h"
#include "fuzz/soundwindow.h"
#include "platform/msgbox.h"

namespace {

struct Stop {};

const std::string& setup() {
  static const std::string root = [] {
    const std::string r = fuzzsetup::folder(true);
    FATAL_sethandler([](std::string_view) { throw Stop{}; });
    plat::set_message_box_handler([](const plat::MsgBox&) { return plat::MsgAnswer::Cancel; });
    PACK_init(0);
    SOUNDFUZZ_window("speechbank fuzz");
    AUD_setquality(2);
    SND_init(0x808, -1);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = setup();
  if (size < 2 || size > (1u << 18)) return 0;
  const std::uint32_t n = 1 + data[0] % 16;
  const std::size_t words = data[1] % 13;
  if (size < 2 + words) return 0;
  std::vector<std::int32_t> list(SPEECH_LISTSLOTS + 3, 0);
  for (std::size_t i = 0; i < words; i++) list[i] = static_cast<std::int8_t>(data[2 + i]);
  if (words < SPEECH_LISTSLOTS) list[words] = -1;

  std::vector<std::vector<std::uint8_t>> entries;
  std::size_t at = 2 + words;
  for (std::uint32_t e = 0; e < n; e++) {
    std::size_t bytes = 0;
    if (at + 2 <= size) {
      bytes = static_cast<std::size_t>(data[at] | (data[at + 1] << 8));
      at += 2;
    }
    bytes = std::min(bytes, size - std::min(at, size));
    entries.emplace_back(data + at, data + at + bytes);
    at += bytes;
  }
  std::vector<std::uint8_t> file;
  std::uint32_t offset = n * 12;
  for (const auto& e : entries) {
    for (std::uint32_t v : {offset, static_cast<std::uint32_t>(e.size()), 0u})
      for (int i = 0; i < 4; i++) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    offset += (static_cast<std::uint32_t>(e.size()) + 3) & ~3u;
  }
  for (const auto& e : entries) {
    file.insert(file.end(), e.begin(), e.end());
    file.resize((file.size() + 3) & ~std::size_t{3}, 0);
  }
  {
    std::ofstream out(root + "/fuzz.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  try {
    SPEECH_open("fuzz.dat", n * 12);
    SPEECH_playlist(list.data());
    for (int i = 0; i < 40 && SPEECH_state() != 0 && SPEECH_state() != 4; i++) {
      SPEECH_service();
      PACK_waitloads(0);
    }
    if (loadflags & backgroundloadflag && SPEECH_state() != 1 && SPEECH_state() != 2) __builtin_trap();
    const void* piece = nullptr;
    std::int32_t count = 0;
    for (int i = 0; i < 2000 && SPEECH_fill(&piece, &count) == 0; i++)
      if (count < 0 || count > SPEECH_FILLBYTES / 2) __builtin_trap();
    SPEECH_service();
    if (SPEECH_state() != 0) __builtin_trap();
    SPEECH_close();
  } catch (const Stop&) {
    SPEECH_close();
    PACK_init(0);
  }
  return 0;
}
