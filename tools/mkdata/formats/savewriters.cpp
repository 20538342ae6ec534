/*
 * Builds save files in memory: block builders fill fixed-size, zeroed bodies at set offsets, and
 * MKSAVE_store() wraps the bodies in tagged, summed chunks. Settings and profile files differ only
 * in the chunks they pass to it. Offsets and body sizes are the format itself, so moving one field
 * shifts whatever follows.
 */
#include "tools/mkdata/formats/savewriters.h"

#include <cstddef>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites in place, low byte first; the buffer must already reach the last byte written, as
// none of these helpers grows it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Writes no terminator; the zeroed buffers supply it.
void puttext(Bytes& b, std::size_t at, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); i++) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// The all-time records' defaults: value, team, player code.
struct Record {
  int value, team, code;
};
const Record kRecords[14] = {{76, 10, 0x01DA},  {62, 17, 0x0327},  {48, 3, 0x00A3},  {50, 2, 0x0075},
                             {65, 9, 0x01BE},   {72, 22, 0x0436},  {374, 13, 0x0265}, {216, 3, 0x008E},
                             {165, 13, 0x0268}, {3, 14, 0x02A9},   {4, 13, 0x0272},  {5, 20, 0x03CD},
                             {9, 10, 0x01EA},   {89, 13, 0x0265}};

Bytes arec() {
  // Parallel arrays of 14: 13-byte names from 0, 16-bit values from 182 (14 x 13), 16-bit codes
  // from 210 and team bytes from 238, ending at 252.
  Bytes b(252, 0);
  for (int i = 0; i < 14; i++) {
    puttext(b, 13 * static_cast<std::size_t>(i), "CPU");
    put16(b, 182 + 2 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(kRecords[i].value));
    put16(b, 210 + 2 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(kRecords[i].code));
    b[238 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kRecords[i].team);
  }
  return b;
}

Bytes uset() {
  Bytes b(6740, 0);
  b[0] = 1;
  put16(b, 1, 300);
  const std::uint8_t bytes4to17[] = {1, 1, 1, 1, 0, 1, 0, 70, 120, 127, 90, 0, 0, 0};
  for (std::size_t i = 0; i < sizeof bytes4to17; i++) b[4 + i] = bytes4to17[i];
  // Offsets 29-31 and 37 get 7, the rest of 19-37 get 3.
  for (int k = 0; k < 19; k++) b[19 + static_cast<std::size_t>(k)] = (k >= 10 && k <= 12) || k == 18 ? 7 : 3;
  const std::uint8_t detail[] = {2, 0, 1, 1, 0, 255, 1, 1};
  for (std::size_t i = 0; i < sizeof detail; i++) b[38 + i] = detail[i];
  put16(b, 46, 640);
  put16(b, 48, 480);
  put16(b, 50, 0xFFFF);
  // The last 16 bytes stay 0.
  for (std::size_t i = 68; i < 6724; i++) b[i] = 0xFF;
  return b;
}

}  // namespace

std::vector<std::uint8_t> MKSAVE_store(const std::vector<MksaveChunk>& chunks) {
  Bytes out(12, 0);
  for (const MksaveChunk& c : chunks) {
    const std::size_t at = out.size();
    out.resize(at + 12 + c.body.size(), 0);
    for (std::size_t i = 0; i < 4 && i < c.tag.size(); i++) out[at + i] = static_cast<std::uint8_t>(c.tag[i]);
    put32(out, at + 4, static_cast<std::uint32_t>(12 + c.body.size()));
    // Covers the body alone and wraps at 32 bits.
    std::uint32_t sum = 0;
    for (std::uint8_t v : c.body) sum += v;
    put32(out, at + 8, sum);
    for (std::size_t i = 0; i < c.body.size(); i++) out[at + 12 + i] = c.body[i];
  }
  // Filled in last, because the size and the sum need the finished chunks; the sum includes the
  // chunk headers but not these 12 bytes.
  puttext(out, 0, "TF98");
  put32(out, 4, static_cast<std::uint32_t>(out.size()));
  std::uint32_t sum = 0;
  for (std::size_t i = 12; i < out.size(); i++) sum += out[i];
  put32(out, 8, sum);
  return out;
}

std::vector<std::uint8_t> MKSAVE_settings() {
  Bytes vers(6, 0);
  puttext(vers, 0, "V2.09");
  return MKSAVE_store({{"AREC", arec()},
                       {"ROST", Bytes(5208, 0)},
                       {"CREA", Bytes(6912, 0)},
                       {"USET", uset()},
                       {"CODE", Bytes(184, 0)},
                       {"DATE", Bytes(4, 0)},
                       {"ADDR", Bytes(1512, 0)},
                       {"VERS", vers}});
}

std::vector<std::uint8_t> MKSAVE_profile(const std::string& name, int team, int playbook) {
  Bytes p(3972, 0);
  // Cut to 9 characters, so bytes 9-11 stay 0 ahead of the playbook at 12.
  puttext(p, 0, name.substr(0, 9));
  put16(p, 12, static_cast<std::uint32_t>(playbook));
  p[15] = 1;  // saved
  p[20] = static_cast<std::uint8_t>(team);
  p[21] = 1;  // automatic depth charts
  // Unset depth-chart slots pack as 63 (every bit set); order bytes 0.
  for (std::size_t i = 96; i < 717; i++) p[i] = 0xFF;
  // Records of 38 bytes start at 762 with the name 4 bytes in: 766, 804 and so on to 2552.
  for (std::size_t play = 0; play < 48; play++) puttext(p, 762 + 38 * play + 4, "EMPTY");
  return MKSAVE_store({{"USPR", p}});
}
