// The commentary bank's writer: the encoder's blocks decode (by the game's
// decoder) close to what was encoded, only the last block is end-marked,
// entries carry their data length, and the bank has every phrase, the same
// bytes on every call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/speechadpcm.h"
#include "tools/mkdata/formats/commentarywriter.h"

namespace {

std::vector<std::int16_t> decoded(const std::vector<std::uint8_t>& blocks) {
  std::vector<std::uint8_t> out(blocks.size() / SPEECH_BLOCKBYTES * 32 + 32);
  SpeechCursor c{blocks.data(), blocks.data() + blocks.size()};
  const std::int32_t n = AUD_decodeadpcm(&c, out.data(), static_cast<std::int32_t>(out.size()), 1);
  std::vector<std::int16_t> s(static_cast<std::size_t>(n / 2));
  for (std::size_t i = 0; i < s.size(); i++) s[i] = static_cast<std::int16_t>(out[2 * i] | (out[2 * i + 1] << 8));
  return s;
}

// Signal to error, in decibels.
double snr(const std::vector<std::int16_t>& want, const std::vector<std::int16_t>& got) {
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < want.size(); i++) {
    const double w = want[i], g = got[i];
    signal += w * w;
    noise += (w - g) * (w - g);
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(CommentaryWriter, PhrasesDecodeCloseToWhatWasEncoded) {
  // Phrases of each kind (syllables, hiss, chimes), at both rates.
  for (int phrase : {0, 3, 4, 300, 1001, 2090, 2227}) {
    SCOPED_TRACE(phrase);
    const std::vector<std::int16_t> pcm = MKSND_phrase(phrase);
    ASSERT_GE(pcm.size(), 1024u);
    ASSERT_LE(pcm.size(), 2048u);
    ASSERT_EQ(pcm.size() % 16, 0u);
    const std::vector<std::uint8_t> blocks = MKSND_speechadpcm(pcm);
    ASSERT_EQ(blocks.size(), pcm.size() / 16 * SPEECH_BLOCKBYTES);
    for (std::size_t b = 0; b < blocks.size(); b += SPEECH_BLOCKBYTES)
      EXPECT_EQ(blocks[b] & 3, b + SPEECH_BLOCKBYTES == blocks.size() ? 1 : 0) << "block " << b / 9;
    const std::vector<std::int16_t> back = decoded(blocks);
    ASSERT_EQ(back.size(), pcm.size());
    EXPECT_GT(snr(pcm, back), 20.0);
  }
}

TEST(CommentaryWriter, ASilentPhraseIsOneMarkedBlock) {
  const std::vector<std::uint8_t> none = MKSND_speechadpcm({});
  ASSERT_EQ(none.size(), 9u);
  EXPECT_EQ(none[0] & 3, 1);
  const std::vector<std::int16_t> odd(20, 1000);
  EXPECT_EQ(MKSND_speechadpcm(odd).size(), 18u);  // padded to whole blocks
}

TEST(CommentaryWriter, TheBankHoldsEveryPhraseWithItsLength) {
  const std::vector<std::vector<std::uint8_t>> bank = MKSND_commentary();
  ASSERT_EQ(bank.size(), 2228u);
  for (int p : {0, 291, 292, 2090, 2091, 2227}) {
    const std::vector<std::uint8_t>& e = bank[static_cast<std::size_t>(p)];
    ASSERT_GE(e.size(), 4u + 9u);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(static_cast<std::size_t>(e[2] | (e[3] << 8)), e.size() - 4);
    EXPECT_EQ((e.size() - 4) % 9, 0u);
  }
  EXPECT_EQ(MKSND_commentaryentry(MKSND_speechadpcm(MKSND_phrase(1234))), bank[1234]);
}

}  // namespace
