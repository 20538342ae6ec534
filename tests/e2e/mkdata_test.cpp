// The sample data set: written the same on every run, and every packed data
// file opens with the index length its opener passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "core/files/filedev.h"
#include "core/files/pack.h"
#include "frontend/loadscreen.h"
#include "match/label.h"
#include "match/pcallbar.h"
#include "match/playart.h"
#include "match/replayplay.h"
#include "match/stadium.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/2d/spritebank.h"
#include "render/3d/animbank.h"
#include "render/3d/modeldata.h"
#include "render/images/flic.h"
#include "render/images/font.h"
#include "render/images/picture.h"
#include "sim/officials.h"
#include "tests/support/files_fixture.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;

Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

int mkdata(const fs::path& dir) { return e2e::makedata(dir); }

// An entry of an open pack as bytes (empty when it cannot be loaded).
std::span<const std::uint8_t> entry(std::uint16_t h, std::uint32_t n) {
  const void* p = PACK_getentry(h, n);
  return p ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(p), PACK_entrysize(h, n))
           : std::span<const std::uint8_t>();
}

class SampleData : public FilesTest {};

TEST_F(SampleData, IsTheSameOnEveryRun) {
  ASSERT_EQ(mkdata(root / "one"), 0);
  ASSERT_EQ(mkdata(root / "two"), 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "one")) {
    const fs::path rel = fs::relative(e.path(), root / "one");
    ASSERT_TRUE(fs::exists(root / "two" / rel)) << rel;
    if (e.is_regular_file()) {
      EXPECT_EQ(slurp(e.path()), slurp(root / "two" / rel)) << rel;
      files++;
    }
  }
  EXPECT_GE(files, 19);
}

struct Opener {
  const char* name;
  std::uint32_t indexbytes;
};

// The index lengths the programs' openers pass.
constexpr Opener kOpeners[] = {
    {"ig.dat", 1704},        {"igt.dat", 50100},     {"pix01.dat", 3384},      {"stpix.dat", 12},
    {"model01.dat", 3528},   {"loaddata.dat", 2736}, {"portrait.dat", 22584},  {"portr_sr.dat", 22584},
    {"holding.dat", 1068},   {"mouse1.dat", 48},     {"helmets.dat", 4812},    {"ctpix.dat", 1668},
    {"fonts01.dat", 48},     {"snddata.dat", 204},   {"COMNTARY.DAT", 26736},  {"sprites.dat", 780},
    {"rostdata.dat", 36},
};

TEST_F(SampleData, EveryPackOpensWithItsOpenersIndexLength) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  for (const Opener& o : kOpeners) {
    SCOPED_TRACE(o.name);
    const std::uint16_t h = PACK_open(o.name, o.indexbytes);
    ASSERT_NE(h, PACK_NONE);
    // The index is exactly as long as its opener says: the first section
    // starts where the index ends.
    fs::path where;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.path().filename() == o.name) where = e.path();
    const Bytes file = slurp(where);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0] | (file[1] << 8) | (file[2] << 16) | (file[3] << 24), static_cast<int>(o.indexbytes));
    const std::uint32_t n = o.indexbytes / 12;
    EXPECT_EQ(PACK_entrycount(h), n);
    for (std::uint32_t i = 0; i < n; i += (n > 300 ? 97 : 1)) ASSERT_NE(PACK_getentry(h, i), nullptr) << i;
    PACK_close(h);
  }
  const std::uint16_t st = PACK_open("stpix.dat", 12);
  const std::uint16_t bank = PACK_opennested(st, 0);
  EXPECT_EQ(PACK_entrycount(bank), 40u);
  PACK_close(bank);
  PACK_close(st);
  PACK_init(0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SampleData, ArchivesOfBothFormsMount) {
  ASSERT_EQ(mkdata(root), 0);
  for (const char* name : {"archive1.big", "archive2.big"}) {
    SCOPED_TRACE(name);
    std::int32_t id = 0;
    ASSERT_EQ(FILE_mount(name, 0, 100, &id), 1);
    std::int32_t h = 0;
    ASSERT_EQ(FILE_open((std::string(name) + "|readme.txt").c_str(), FILE_OPENREAD, 100, &h), 1);
    char text[64] = {};
    EXPECT_GT(FILE_read(h, 0, text, sizeof text - 1, 100), 10u);
    EXPECT_EQ(std::string(text).rfind("Sample archive", 0), 0u);
    FILE_close(h, 100);
    FILE_unmount(id, 100);
  }
  EXPECT_TRUE(fs::is_directory(root / "TOLVAR99/tolvar99/cinema"));
  EXPECT_TRUE(fs::is_directory(root / "rosters"));
}

// The entries of pictures, fonts and FLICs read back by the game's readers
// with the flags their callers pass.
TEST_F(SampleData, PicturesFontsAndFlicsReadAsTheirKinds) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  const std::uint16_t pix = PACK_open("pix01.dat", 3384);
  ASSERT_NE(pix, PACK_NONE);
  // The splash tiles, made with no flags: plain 160 x 240 pictures.
  for (std::uint32_t n = 239; n <= 254; n++) {
    SCOPED_TRACE(n);
    ASSERT_EQ(PIC_readrecord(entry(pix, n), 0, scratch, &r), 1);
    EXPECT_EQ(r.width, 160);
    EXPECT_EQ(r.height, 240);
    EXPECT_EQ(r.depth, n < 247 ? 16 : 8);
    EXPECT_FALSE(r.packed);
  }
  // The menu backdrop's nine tile sets and its logo, made with no flags.
  for (std::uint32_t n = 3; n <= 75; n++) {
    ASSERT_EQ(PIC_readrecord(entry(pix, n), 0, scratch, &r), 1) << n;
    EXPECT_FALSE(r.packed) << n;
  }
  EXPECT_EQ(PIC_readrecord(entry(pix, 269), 0, scratch, &r), 0) << "the help picture is run-length packed";
  ASSERT_EQ(PIC_readrecord(entry(pix, 269), PIC_MAYPACK, scratch, &r), 1);
  EXPECT_TRUE(r.packed);
  EXPECT_EQ(PIC_readrecord(entry(pix, 141), 0, scratch, &r), 1);
  EXPECT_EQ(r.depth, 4);
  for (std::uint32_t n = 166; n <= 169; n++) {
    FlicState s;
    EXPECT_EQ(FLIC_open(entry(pix, n), &s), 1) << n;
  }
  const std::span<const std::uint8_t> grey = entry(pix, 281);
  // The match scene takes exactly the head and the pixels (it makes its own
  // grey ramp): any other size leaves the scene without the texture.
  ASSERT_EQ(grey.size(), 10u + 65536);
  EXPECT_EQ(grey.size(), SCENE_GREYBYTES);
  EXPECT_EQ(grey[4] | grey[5] << 8, 256);
  EXPECT_EQ(grey[8], 8);
  PACK_close(pix);

  const std::uint16_t fonts = PACK_open("fonts01.dat", 48);
  FONT_resetslots();
  for (std::uint32_t n = 0; n < 4; n++) EXPECT_EQ(FONT_loaddata(entry(fonts, n), static_cast<std::uint16_t>(n)), static_cast<int>(n));
  EXPECT_GT(FONT_textwidth(3, "TOLVAR"), FONT_textwidth(1, "TOLVAR")) << "entry 3 is the large font";
  FONT_freeall();
  PACK_close(fonts);

  const std::uint16_t holding = PACK_open("holding.dat", 1068);
  const std::span<const std::uint8_t> banner = entry(holding, 84);
  ASSERT_EQ(banner.size(), 4618u);
  EXPECT_EQ(banner[0] | banner[1] << 8 | banner[2] << 16, 4096);
  ASSERT_EQ(PIC_readrecord(banner, 0, scratch, &r), 1);
  EXPECT_EQ(r.width, 128);
  EXPECT_EQ(r.height, 32);
  EXPECT_EQ(r.depth, 8);
  EXPECT_FALSE(r.packed);
  EXPECT_EQ(r.palette[0] | r.palette[1] << 8, 0x7FFF);
  // The replay's pictures at the sizes the overlay lays out, each pad
  // picture different from its keyboard twin.
  for (std::uint32_t n = RPLY_PADPICTURES; n <= RPLY_REPLAYPICTURE; n++) {
    SCOPED_TRACE(n);
    ASSERT_EQ(PIC_readrecord(entry(holding, n), 0, scratch, &r), 1);
    EXPECT_EQ(r.depth, 4);
    EXPECT_EQ(r.width, n == RPLY_REPLAYPICTURE ? 96 : RPLY_CONTROLWIDTH);
    EXPECT_EQ(r.height, n == RPLY_REPLAYPICTURE ? 24 : RPLY_CONTROLHEIGHT);
  }
  for (std::uint32_t i = 0; i < 4; i++) {
    const auto pad = entry(holding, RPLY_PADPICTURES + i);
    const Bytes padbytes(pad.begin(), pad.end());
    const auto key = entry(holding, RPLY_KEYPICTURES + i);
    EXPECT_NE(padbytes, Bytes(key.begin(), key.end())) << i;
  }
  PACK_close(holding);

  const std::uint16_t ig = PACK_open("ig.dat", 1704);
  for (std::uint32_t n : {8u, 64u, 65u, 67u, 69u, 70u}) EXPECT_EQ(PIC_readrecord(entry(ig, n), 0, scratch, &r), 1) << n;
  // The play-call screen's pictures at their final sizes: the lineup
  // markers and labels take a 32 x 32 frame (the 512-byte label bitmap).
  for (auto [n, w, h] : {std::tuple{8u, 128, 80}, std::tuple{69u, 32, 32}, std::tuple{70u, 32, 32}}) {
    ASSERT_EQ(PIC_readrecord(entry(ig, n), 0, scratch, &r), 1) << n;
    EXPECT_EQ(r.width, w) << n;
    EXPECT_EQ(r.height, h) << n;
  }
  PACK_close(ig);
  PACK_init(0);
}

// The play art: the shared glyph block holds its seven tables (ten digits,
// the symbols, 136 and 251 route glyphs) and the thumbnail picture is the
// play-calling screens' 128 x 80 4-bit drawing.
// The team pictures of igt.dat: the four team objects (t + 129, t + 258, t
// and t + 268 in the front end or t + 387 in a match) and the team-bank
// picture's second variant (t + 139), for every team number of the sample
// league and the custom teams' 126.
TEST_F(SampleData, EveryTeamPictureOfTheTeamBankReads) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t igt = PACK_open("igt.dat", 50100);
  ASSERT_NE(igt, PACK_NONE);
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  for (std::uint32_t row : {0u, 129u, 139u, 258u, 268u, 387u})
    for (std::uint32_t t = 0; t <= 126; t++) {
      SCOPED_TRACE(row + t);
      ASSERT_EQ(PIC_readrecord(entry(igt, row + t), 0, scratch, &r), 1);
      EXPECT_EQ(r.width, 48);
      EXPECT_EQ(r.height, 32);
      EXPECT_EQ(r.depth, 4);
    }
  PACK_close(igt);
  PACK_init(0);
}

TEST_F(SampleData, ThePlayArtBlockAndTheThumbnailPictureFitTheDrawing) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t ig = PACK_open("ig.dat", 1704);
  const std::span<const std::uint8_t> block = entry(ig, 140);
  std::string why;
  ASSERT_TRUE(PART_checkblock(block, &why)) << why;
  const auto count = [&](int t) {
    const std::size_t at = block[4 + 4 * t] | block[5 + 4 * t] << 8 | block[6 + 4 * t] << 16;
    return block[at] | block[at + 1] << 8;
  };
  const int counts[7] = {10, 3, 1, 3, 136, 1, 251};
  for (int t = 0; t < 7; t++) EXPECT_EQ(count(t), counts[t]) << t;
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  ASSERT_EQ(PIC_readrecord(entry(ig, 8), 0, scratch, &r), 1);
  EXPECT_EQ(r.width, PART_THUMBWIDTH);
  EXPECT_EQ(r.height, PART_THUMBHEIGHT);
  EXPECT_EQ(r.depth, 4);
  PACK_close(ig);
  PACK_init(0);
}

// The front end's shell: every loading picture the loading screen asks
// for reads as a texture of its size; the helmets, team pictures and
// stpix.dat pictures are pictures; the shell screens' package items exist.
TEST_F(SampleData, TheFrontEndShellsPicturesReadAsTheirKinds) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t load = PACK_open("loaddata.dat", LOAD_INDEXBYTES);
  ASSERT_NE(load, PACK_NONE);
  struct Size {
    std::uint32_t first, last;
    int w, h;
  };
  for (const Size& z : {Size{8, 111, 160, 240}, Size{112, 113, 52, 12}, Size{114, 121, 96, 24},
                        Size{122, 122, 246, 11}, Size{123, 123, 192, 24}})
    for (std::uint32_t n = z.first; n <= z.last; n++) {
      SCOPED_TRACE(n);
      LoadPicture p;
      ASSERT_TRUE(LOAD_readpicture(entry(load, n), &p));
      EXPECT_EQ(p.width, z.w);
      EXPECT_EQ(p.height, z.h);
    }
  PACK_close(load);
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  const std::uint16_t helmets = PACK_open("helmets.dat", 4812);
  const std::uint16_t bank = PACK_opennested(helmets, 0);
  ASSERT_EQ(PACK_entrycount(bank), 126u);
  for (std::uint32_t t = 0; t < 126; t += 25) EXPECT_EQ(PIC_readrecord(entry(bank, t), 0, scratch, &r), 1) << t;
  PACK_close(bank);
  for (std::uint32_t n : {9u, 10u, 135u, 136u}) EXPECT_EQ(PIC_readrecord(entry(helmets, n), PIC_MAYPACK, scratch, &r), 1) << n;
  PACK_close(helmets);
  const std::uint16_t st = PACK_open("stpix.dat", 12);
  const std::uint16_t stbank = PACK_opennested(st, 0);
  for (std::uint32_t n = 0; n < 40; n++) EXPECT_EQ(PIC_readrecord(entry(stbank, n), 0, scratch, &r), 1) << n;
  PACK_close(stbank);
  PACK_close(st);
  const std::uint16_t pix = PACK_open("pix01.dat", 3384);
  for (std::uint32_t n : {121u, 164u, 165u, 191u, 192u}) EXPECT_EQ(PIC_readrecord(entry(pix, n), 0, scratch, &r), 1) << n;
  // The video library's caption and transport images.
  for (std::uint32_t n = 271; n <= 278; n++) EXPECT_EQ(PIC_readrecord(entry(pix, n), 0, scratch, &r), 1) << n;
  PACK_close(pix);
  const std::uint16_t holding = PACK_open("holding.dat", 1068);
  const Bytes package(entry(holding, PRM_FRONTENDENTRY).begin(), entry(holding, PRM_FRONTENDENTRY).end());
  const auto itemsize = [&](std::uint32_t id) {
    const std::size_t at = 8u * (id / 8);
    if (at + 8 > package.size()) return 0u;
    return static_cast<unsigned>(package[at + 4] | package[at + 5] << 8 | package[at + 6] << 16);
  };
  for (std::uint32_t id : {896u, 904u, 944u, 952u, 960u, 968u, 976u}) EXPECT_GT(itemsize(id), 5u) << id;
  PACK_close(holding);
  PACK_init(0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

// The officials' and chain crew's palettes: entries 46 and 47 of ig.dat
// have the sizes the officials' start checks, and the colours are opaque.
TEST_F(SampleData, TheOfficialsPalettesAreInTheMatchDataFile) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t ig = PACK_open("ig.dat", 1704);
  ASSERT_NE(ig, PACK_NONE);
  const std::span<const std::uint8_t> officials = entry(ig, 46), chain = entry(ig, 47);
  EXPECT_EQ(officials.size(), OFF_PALETTE16);
  EXPECT_EQ(chain.size(), OFF_PALETTE256);
  EXPECT_EQ(OFF_loadpalettes(officials, chain), 1);
  EXPECT_TRUE(officialspalette[16] & 0x8000);
  EXPECT_TRUE(chainpalette[255] & 0x8000);
  PACK_close(ig);
  PACK_init(0);
}

// The chain crew's and the markers' sprites: resident bank 2 (entry 10 of
// sprites.dat) passes the bank check, shows a frame from every direction in
// poses 519 (standing) and 520 (walking) and in pose 0 (the down marker
// and the penalty flag), and holds rows 519 and 520 that show those poses.
TEST_F(SampleData, TheChainCrewAndMarkerSpritesAreInTheFieldObjectBank) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t sprites = PACK_open("sprites.dat", 780);
  ASSERT_NE(sprites, PACK_NONE);
  const std::span<const std::uint8_t> e = entry(sprites, 10);
  std::vector<std::uint8_t> bytes(e.begin(), e.end());
  PACK_close(sprites);
  PACK_init(0);
  SpriteBank bank;
  std::string why;
  ASSERT_TRUE(SPRB_check(bytes, &bank, &why)) << why;
  for (int pose : {0, POSE_CHAINSTAND, POSE_CHAINWALK})
    for (std::uint32_t d = 0; d < 8; d++)
      EXPECT_TRUE(SPRB_frame(&bank, SPRB_direction(&bank, static_cast<std::uint32_t>(pose), d) & 0x3FFF).valid)
          << pose << " " << d;
  EXPECT_NE(SPRB_direction(&bank, POSE_CHAINSTAND, 0), SPRB_direction(&bank, POSE_CHAINWALK, 0))
      << "standing and walking differ";
  for (int pose : {POSE_CHAINSTAND, POSE_CHAINWALK}) {
    bool found = false;
    for (std::size_t i = 0; i < bank.rowinfo.size(); i++)
      if ((bank.rowinfo[i] & 0xFFFF) == static_cast<std::uint32_t>(pose)) {
        found = true;
        EXPECT_EQ(SPRB_u16(bank.bytes, bank.rowstart[i] + 2), pose) << "the row shows its pose";
      }
    EXPECT_TRUE(found) << "row " << pose;
  }
}

// The play banks each play asks for (6, 7, 11-14 of sprites.dat) pass the
// bank check and hold choice lists for the keys with callbacks of their
// own (0, 4, 25, 27, 47, 54): more than one direction, with criteria that
// tell them apart.
TEST_F(SampleData, ThePlayBanksHoldChoiceListsForTheOwnCallbacks) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t sprites = PACK_open("sprites.dat", 780);
  ASSERT_NE(sprites, PACK_NONE);
  for (std::uint32_t n : {6u, 7u, 11u, 12u, 13u, 14u}) {
    const std::span<const std::uint8_t> e = entry(sprites, n);
    AnimBankInfo info;
    std::string why;
    ASSERT_TRUE(ANIMB_check(e, &info, &why)) << n << ": " << why;
    for (std::uint16_t key : {0, 4, 25, 27, 47, 54}) {
      const std::int32_t k = ANIMB_findkey(e, info, key);
      ASSERT_GE(k, 0) << n << " key " << key;
      const std::uint32_t list = ANIMB_directionlist(e, info, static_cast<std::uint32_t>(k));
      const std::uint32_t count = ANIMB_u32(e, list);
      EXPECT_GE(count, 2u) << n << " key " << key;
      std::set<std::uint32_t> criteria;
      for (std::uint32_t d = 0; d < count; d++) criteria.insert(ANIMB_u32(e, list + 4 + 8 * d + 4));
      EXPECT_EQ(criteria.size(), count) << n << " key " << key << ": every alternative differs";
    }
  }
  PACK_close(sprites);
  PACK_init(0);
}

// A field player's sequence is chosen among every loaded bank of his
// family that holds its key. The falls and hit reactions (10, 12, 17-24,
// 26) set the mark that lets a tackled carrier be ruled down: only the
// field players' bank (entry 0) may hold them, or a fall could be played by
// another bank's loop or celebration and the carrier never ruled down.
TEST_F(SampleData, OnlyThePlayersBankHoldsTheFalls) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t sprites = PACK_open("sprites.dat", 780);
  ASSERT_NE(sprites, PACK_NONE);
  int banks = 0;
  for (std::uint32_t n = 0; n < PACK_entrycount(sprites); n++) {
    const std::span<const std::uint8_t> e = entry(sprites, n);
    AnimBankInfo info;
    std::string why;
    if (e.empty() || !ANIMB_check(e, &info, &why) || info.family != 0) continue;
    banks++;
    for (std::uint16_t key : {10, 12, 17, 18, 19, 20, 21, 22, 23, 24, 26}) {
      if (n == 0) EXPECT_GE(ANIMB_findkey(e, info, key), 0) << "the players' bank lacks fall " << key;
      else EXPECT_LT(ANIMB_findkey(e, info, key), 0) << "entry " << n << " holds fall " << key;
    }
  }
  EXPECT_GT(banks, 10);
  PACK_close(sprites);
  PACK_init(0);
}

// The button pictures 256-264 (pad buttons 0-8, shown by the receiver
// icons): the game's own bank loader opens sprites.dat's entry 2 and finds
// each row once, its pose showing a 16 x 16 frame from every direction, and
// no two buttons look alike.
TEST_F(SampleData, TheButtonPicturesOpenThroughTheSpriteBankLoader) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const SpriteBank* bank = SPRB_loadbank(2);
  ASSERT_NE(bank, nullptr);
  std::vector<std::vector<std::uint8_t>> faces;
  for (std::uint32_t picture = 256; picture <= 264; picture++) {
    int found = 0;
    for (std::size_t i = 0; i < bank->rowinfo.size(); i++) {
      if ((bank->rowinfo[i] & 0xFFFF) != picture) continue;
      found++;
      const std::uint16_t pose = SPRB_u16(bank->bytes, bank->rowstart[i] + 2);
      for (std::uint32_t d = 0; d < 8; d++) {
        const SpriteFrame f = SPRB_frame(bank, SPRB_direction(bank, pose, d) & 0x3FFF);
        ASSERT_TRUE(f.valid) << picture << " " << d;
        EXPECT_EQ(f.width, 16) << picture;
        EXPECT_EQ(f.height, 16) << picture;
        if (d == 0) {
          // The frame's bytes run to the next frame's data.
          std::uint32_t end = f.data + f.databytes;
          for (std::uint32_t j = 0; j < bank->framecount; j++) {
            const SpriteFrame g = SPRB_frame(bank, j);
            if (g.valid && g.data > f.data) end = std::min(end, g.data);
          }
          faces.emplace_back(bank->bytes.begin() + f.data, bank->bytes.begin() + end);
        }
      }
    }
    EXPECT_EQ(found, 1) << "picture " << picture;
  }
  for (std::size_t i = 0; i < faces.size(); i++)
    for (std::size_t k = i + 1; k < faces.size(); k++)
      EXPECT_NE(faces[i], faces[k]) << "buttons " << i << " and " << k << " look alike";
  SPRB_closebanks();
  PACK_init(0);
}

// What the human control shows: the icon, marker and cursor rows 256-271
// of resident sprite bank 1 (sprites.dat entry 2), each with a picture from
// every direction; the wind pictures of ig.dat (16 arrows and the calm
// picture as FLICs, the gauge a plain picture); the overlay labels' two
// fonts and their palette image (16 palettes of 16 colours) in holding.dat.
TEST_F(SampleData, TheHumanControlsPicturesReadAsTheirKinds) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t sprites = PACK_open("sprites.dat", 780);
  ASSERT_NE(sprites, PACK_NONE);
  const std::span<const std::uint8_t> e = entry(sprites, 2);
  std::vector<std::uint8_t> bytes(e.begin(), e.end());
  PACK_close(sprites);
  SpriteBank bank;
  std::string why;
  ASSERT_TRUE(SPRB_check(bytes, &bank, &why)) << why;
  for (std::uint32_t row = 256; row <= 271; row++) {
    int found = 0;
    for (std::size_t i = 0; i < bank.rowinfo.size(); i++)
      if ((bank.rowinfo[i] & 0xFFFF) == row) {
        found++;
        const std::uint16_t pose = SPRB_u16(bank.bytes, bank.rowstart[i] + 2);
        for (std::uint32_t d = 0; d < 8; d++)
          EXPECT_TRUE(SPRB_frame(&bank, SPRB_direction(&bank, pose, d) & 0x3FFF).valid) << row << " " << d;
      }
    EXPECT_EQ(found, 1) << "row " << row;
  }

  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  const std::uint16_t ig = PACK_open("ig.dat", 1704);
  ASSERT_NE(ig, PACK_NONE);
  std::vector<std::vector<std::uint8_t>> firstframes;
  for (std::uint32_t n = 11; n <= 26; n++) {
    FlicState s;
    ASSERT_EQ(FLIC_open(entry(ig, n), &s), 1) << n;
    firstframes.emplace_back(entry(ig, n).begin(), entry(ig, n).end());
  }
  for (std::size_t i = 0; i < firstframes.size(); i++)
    for (std::size_t k = i + 1; k < firstframes.size(); k++)
      EXPECT_NE(firstframes[i], firstframes[k]) << "wind pictures " << 11 + i << " and " << 11 + k << " are alike";
  FlicState calm;
  EXPECT_EQ(FLIC_open(entry(ig, 44), &calm), 1);
  ASSERT_EQ(PIC_readrecord(entry(ig, 43), 0, scratch, &r), 1);
  EXPECT_EQ(r.width, 128);
  EXPECT_EQ(r.height, 32);
  PACK_close(ig);

  const std::uint16_t holding = PACK_open("holding.dat", 1068);
  ASSERT_NE(holding, PACK_NONE);
  // The label fonts: the play-call screen reads font B (69) too; font A
  // (70) has the bar's cells where font B has A-T.
  PCALL_setfont(entry(holding, 69));
  EXPECT_TRUE(PCALL_hasfont());
  EXPECT_GT(PCALL_textwidth("QB"), 0);
  PCALL_setfont({});
  EXPECT_GT(prmTextWidth("QB", entry(holding, 69), 0, 0), 0);
  EXPECT_GT(prmTextWidth(LABEL_glyphs(3).data(), entry(holding, 70), 0, 9), 0);  // font A from glyph 9
  const std::span<const std::uint8_t> image = entry(holding, 73);
  ASSERT_EQ(image.size(), 16u * 32u);
  for (std::size_t i = 0; i < image.size(); i += 2) EXPECT_EQ(image[i + 1] & 0x80, 0) << "colour " << i / 2 << " is 15 bits";
  PACK_close(holding);
  PACK_init(0);
}

// The stadium (7, its low-detail twin 88) and the skies (208-217) as the
// match's scene draws them: at scale -1 on every axis about (8, 8, 8)
// render units, the skies about (16, 16, 16), so a stored point p shows at
// offset - p. So drawn, the stadium stands on the field (its lowest point
// at height 0, its stands and press box above), the skies hang over it,
// the grass's corners run round the upright way seen from above (the
// drawer's screen winding test keeps them), every material is exempt
// from the face-normal test (which a mirror turns round), and the
// pre-game part boxes 2 and 3 (read times the scale, in world units) lie
// left and right of midfield, team 0's at x < 0.
TEST_F(SampleData, TheStadiumAndSkiesStandUprightUnderTheScenesMirror) {
  ASSERT_EQ(mkdata(root), 0);
  startio();
  PACK_init(32);
  const std::uint16_t models = PACK_open("model01.dat", 3528);
  ASSERT_NE(models, PACK_NONE);
  struct Case {
    std::uint32_t entry;
    float offset;
    float lowest, highest;  // heights as drawn, render units
  };
  const Case cases[] = {{7, 8.0f, 0.0f, 1300.0f},    {88, 8.0f, 0.0f, 1300.0f},  {208, 16.0f, -200.0f, 7000.0f},
                        {209, 16.0f, 6000.0f, 6200.0f}, {216, 16.0f, -200.0f, 7000.0f}, {217, 16.0f, 6000.0f, 6200.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::span<const std::uint8_t> stored = entry(models, c.entry);
    std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
    ModelLayout l{};
    std::string why;
    ASSERT_TRUE(MDLD_check(bytes, &l, &why)) << why;
    float low = 1e9f, high = -1e9f;
    for (std::uint32_t v = 0; v < l.vertexcount; v++) {
      float p[3];
      MDLD_points(bytes, l.positions + 12 * v, 1, p);
      low = std::min(low, c.offset - p[2]);
      high = std::max(high, c.offset - p[2]);
    }
    EXPECT_NEAR(low, c.lowest, 0.01f);
    EXPECT_NEAR(high, c.highest, 0.01f);
    for (std::uint32_t m = 0; m < l.materialcount; m++) EXPECT_EQ(MDLD_material(bytes, l, m).sides & 1, 1) << m;
    if (c.entry != 7 && c.entry != 88) continue;
    // Material 0 is the grass: as drawn, its corners run anticlockwise
    // seen from above (its upright normal points up).
    int grass = 0;
    for (std::uint32_t t = 0; t < l.trianglecount; t++) {
      const ModelTriangle tri = MDLD_triangle(bytes, l, t);
      if (tri.material != 0) continue;
      float w[3][3];
      for (int k = 0; k < 3; k++) {
        MDLD_points(bytes, l.positions + 12 * tri.corner[k], 1, w[k]);
        for (float& v : w[k]) v = c.offset - v;
      }
      const float ax = w[1][0] - w[0][0], ay = w[1][1] - w[0][1], bx = w[2][0] - w[0][0], by = w[2][1] - w[0][1];
      EXPECT_GT(ax * by - ay * bx, 0.0f) << "triangle " << t;
      grass++;
    }
    EXPECT_GE(grass, 2);
    ASSERT_GE(l.boxcount, 4u);
    for (std::uint32_t part : {2u, 3u}) {
      float box[6];
      MDLD_points(bytes, l.boxes + MDLD_BOXBYTES * part, 2, box);
      const float x = -(box[0] + box[3]) * 0.5f / 4.8f, y = -(box[1] + box[4]) * 0.5f / 4.8f;
      EXPECT_NEAR(x, part == 2 ? -218.75f : 218.75f, 0.01f) << "part " << part;
      EXPECT_NEAR(y, 0.0f, 0.01f) << "part " << part;
    }
  }
  PACK_close(models);
  PACK_init(0);
}
