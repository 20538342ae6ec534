// Assignment catalogues for tests, laid out field by field from the
// catalogue's own tables: 8 bytes not read, the offsets of the command
// block, variant row and position list tables (u16 count, u16, u32
// offsets), of the formation table (12 bytes per code) and of the text
// table (u32 count, u32 offsets).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/putbytes.h"

namespace catfix {

struct Block {
  std::uint8_t art, name;
  std::vector<std::uint8_t> commands;
};
struct Row {
  std::uint8_t caption;
  std::vector<std::uint16_t> blocks;
};
struct Category {
  std::uint16_t row, partner;
};
struct Catalogue {
  std::vector<Block> blocks;
  std::vector<Row> rows;
  std::vector<std::vector<Category>> lists;
  std::vector<std::array<std::uint8_t, 12>> formations;
  std::vector<std::string> texts;

  std::vector<std::uint8_t> bytes() const {
    using putbytes::put16;
    using putbytes::put32;
    std::vector<std::uint8_t> b(28, 0xEE);  // bytes 0-7 are not read
    auto table = [&](std::size_t n, auto&& one) {
      std::vector<std::uint32_t> at;
      for (std::size_t i = 0; i < n; i++) {
        at.push_back(static_cast<std::uint32_t>(b.size()));
        one(i);
      }
      const std::size_t t = b.size();
      put16(b, t, static_cast<std::uint16_t>(n));
      put16(b, t + 2, 0);
      for (std::size_t i = 0; i < n; i++) put32(b, t + 4 + 4 * i, at[i]);
      return static_cast<std::uint32_t>(t);
    };
    const std::uint32_t bt = table(blocks.size(), [&](std::size_t i) {
      const Block& k = blocks[i];
      const std::size_t at = b.size();
      put16(b, at, static_cast<std::uint16_t>(k.commands.size()));
      b.push_back(k.art);
      b.push_back(k.name);
      b.insert(b.end(), k.commands.begin(), k.commands.end());
    });
    const std::uint32_t rt = table(rows.size(), [&](std::size_t i) {
      const Row& r = rows[i];
      b.push_back(static_cast<std::uint8_t>(r.blocks.size()));
      b.push_back(r.caption);
      put16(b, b.size(), 0x7777);  // not read
      for (std::uint16_t v : r.blocks) put16(b, b.size(), v);
    });
    const std::uint32_t lt = table(lists.size(), [&](std::size_t i) {
      b.push_back(static_cast<std::uint8_t>(lists[i].size()));
      b.push_back(0x99);  // not read
      for (const Category& c : lists[i]) {
        put16(b, b.size(), c.row);
        put16(b, b.size(), c.partner);
      }
    });
    const auto ft = static_cast<std::uint32_t>(b.size());
    for (const auto& f : formations) b.insert(b.end(), f.begin(), f.end());
    std::vector<std::uint32_t> textat;
    for (const std::string& t : texts) {
      textat.push_back(static_cast<std::uint32_t>(b.size()));
      b.insert(b.end(), t.begin(), t.end());
      b.push_back(0);
    }
    const auto tt = static_cast<std::uint32_t>(b.size());
    put32(b, tt, static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); i++) put32(b, tt + 4 + 4 * i, textat[i]);
    put32(b, 8, bt);
    put32(b, 12, rt);
    put32(b, 16, lt);
    put32(b, 20, ft);
    put32(b, 24, tt);
    return b;
  }
};

// A small catalogue. Position codes: 0 quarterback, 1 lineman, 2 receiver,
// 3 back. Blocks: 0 QB drop {19}, 1 QB hand-off {11,4,0}, 2 line block
// {17}, 3 receiver slant {10,1,2,3}, 4 receiver go {10,0,9,0}, 5 back dive
// {9}, 6 back block {17}, 7 QB pitch {11,8,0}. Formation code 0: QB, five
// linemen, three receivers, two backs; code 1: QB, five linemen, five
// receivers.
inline Catalogue small() {
  Catalogue c;
  c.blocks = {{1, 0, {0x93}},          {2, 1, {0x8B, 4, 0}}, {3, 2, {0x91}},    {4, 3, {0x8A, 1, 2, 3}},
              {5, 4, {0x8A, 0, 9, 0}}, {6, 5, {0x89}},       {7, 6, {0x91}},    {8, 7, {0x8B, 8, 0}}};
  c.rows = {{0, {0}}, {0, {1, 7}}, {1, {2}}, {2, {3, 4}}, {3, {5}}, {4, {6}}};
  c.lists = {
      {{0, 0}},                        // QB: drop back
      {{2, 0}},                        // lineman: block
      {{3, 0xFFFE}, {2, 0}},           // receiver: route, or block
      {{4, 1}, {5, 0}},                // back: carry (hand-off row 1), or block
  };
  c.formations = {{0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 0}, {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0}};
  c.texts = {"DROP", "HAND OFF", "BLOCK", "SLANT", "GO", "DIVE", "LEAD", "PITCH"};
  return c;
}

}  // namespace catfix
