/*
 * Tests the save store: chunks of tagged data kept in numbered slots in memory, and the files they
 * are saved to and loaded from. The helpers build the expected file image byte by byte on their
 * own, so store and file contents are compared with something the store code did not produce. A
 * typical test creates a slot from a layout, writes chunks, saves, then finds the file again
 * through a folder scan and loads it. File faults are injected to show that a failed or
 * interrupted save leaves a whole file behind. Slots, the scan list and the faults are shared
 * state that has to be cleared between tests.
 */
#include "core/save/bram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "tests/support/files_fixture.h"

namespace {

// Layouts from the table of the save store.
const BramItem kSettingsItems[] = {{"AREC", 252, 0, nullptr, nullptr, nullptr, 0},
                                   {"ROST", 5208, 0, nullptr, nullptr, nullptr, 0},
                                   {"CREA", 6912, 0, nullptr, nullptr, nullptr, 0},
                                   {"USET", 6740, 0, nullptr, nullptr, nullptr, 0},
                                   {"CODE", 184, 0, nullptr, nullptr, nullptr, 0},
                                   {"DATE", 4, 0, nullptr, nullptr, nullptr, 0},
                                   {"ADDR", 1512, 0, nullptr, nullptr, nullptr, 0},
                                   {"VERS", 6, 0, nullptr, nullptr, nullptr, 0}};
// The item sizes add up to 20818; eight 12-byte chunk headers and the 12-byte file header make the
// 20926 that the first test expects.
const BramLayout kSettings{0, 8, nullptr, nullptr, kSettingsItems};
const BramItem kSavedGameItems[] = {{"SVGM", 23098, 0, nullptr, nullptr, nullptr, 0},
                                    {"DATE", 4, 0, nullptr, nullptr, nullptr, 0}};
// 23098 + 4 of data, two chunk headers and the file header, 36 bytes together, make 23138.
const BramLayout kSavedGame{0, 2, nullptr, nullptr, kSavedGameItems};
const BramItem kSmallItems[] = {{"AAAA", 40, 0, nullptr, nullptr, nullptr, 0},
                                {"BBBB", 100, 0, nullptr, nullptr, nullptr, 0},
                                {"CCCC", 8, 0, nullptr, nullptr, nullptr, 0}};
// 148 bytes of data and 48 of headers make a store of 196 bytes, small enough to follow the
// carving tests by hand.
const BramLayout kSmall{0, 3, nullptr, nullptr, kSmallItems};

// The first four bytes are the ones that image() puts at the start of a file by default.
const std::uint8_t kSignature[19] = {'T', 'F', '9', '8', 0, 32, 0};

std::uint32_t sum(const Bytes& b, std::size_t from, std::size_t n) {
  std::uint32_t s = 0;
  for (std::size_t i = from; i < from + n; i++) s += b[i];
  return s;
}

// A save file from the tables: a header chunk {signature, file size, byte
// sum of everything after it}, then each chunk {tag, size with header, byte
// sum of the body, body}.
Bytes image(const std::vector<std::pair<std::string, Bytes>>& chunks, const char* signature = "TF98") {
  Bytes b(signature, signature + 4);
  // Size and sum are not known until all chunks are in, so zeros hold their places at offsets 4
  // and 8 and are overwritten at the end.
  le32(b, 0);
  le32(b, 0);
  for (const auto& [tag, body] : chunks) {
    b.insert(b.end(), tag.begin(), tag.end());
    le32(b, static_cast<std::uint32_t>(body.size() + 12));
    le32(b, sum(body, 0, body.size()));
    b.insert(b.end(), body.begin(), body.end());
  }
  const auto size = static_cast<std::uint32_t>(b.size());
  // Starts at 12 to leave out the file header itself, but takes in the chunk headers. Changing a
  // chunk's tag, size or sum therefore upsets this sum as well.
  const std::uint32_t s = sum(b, 12, b.size() - 12);
  for (int i = 0; i < 4; i++) {
    b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    b[8 + i] = static_cast<std::uint8_t>(s >> (8 * i));
  }
  return b;
}

// The step of 7 makes neighbouring bytes differ, so shifted data shows up, and two different seeds
// differ at each position.
Bytes filled(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; i++) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

class SaveStores : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Follows the base SetUp, which prepares the root folder used on the next line.
    BRAM_init(kSignature);
    std::filesystem::create_directories(root / "save");
  }
  void TearDown() override {
    // The slots and the scan list outlive the fixture object, so they are released here, before
    // the base class takes its files down.
    for (int i = 0; i < BRAM_SLOTS; i++) BRAM_close(i);
    BRAM_freescan();
    FilesTest::TearDown();
  }
  // The directory entry of a file in the save folder.
  const BramDirEntry* entry(const std::string& fullname) {
    // Scans anew on each call, so a file put in the folder just before is found. The result is
    // null when the scan does not list that name.
    const int n = BRAM_scan();
    for (int i = 0; i < n; i++)
      if (fullname == BRAM_direntry(i)->fullname) return BRAM_direntry(i);
    return nullptr;
  }
  Bytes storebytes(int slot) { return Bytes(BRAM_block(slot), BRAM_block(slot) + BRAM_storesize(slot)); }
  int save(int slot, const char* name) {
    BramFileRec rec;
    BRAM_initfilerec(&rec, name, slot);
    return BRAM_save(&rec, nullptr, 0);
  }
};

TEST_F(SaveStores, AFreshSettingsStoreHoldsEveryChunkZeroed) {
  EXPECT_EQ(BRAM_savesize(&kSettings), 20926u);
  const int slot = BRAM_create(&kSettings);
  ASSERT_EQ(slot, 0);
  std::vector<std::pair<std::string, Bytes>> chunks;
  for (const BramItem& i : kSettingsItems) chunks.emplace_back(i.tag, Bytes(i.size, 0));
  // A body of zeros has the sum 0, so the whole store can be predicted from the layout alone.
  EXPECT_EQ(storebytes(slot), image(chunks));
  // The layout fills the store exactly, so no free chunk is left over.
  EXPECT_EQ(BRAM_findchunk("FREE", slot), nullptr);
  EXPECT_EQ(BRAM_ischanged(slot), 0);
}

TEST_F(SaveStores, AFileMadeFromTheTablesLoads) {
  const Bytes svgm = filled(23098, 3), date = {1, 2, 3, 4};
  // The file comes from image() and not from BRAM_save, so loading is tested apart from saving.
  put("save/EXHIB, A VS B.SAV0", image({{"SVGM", svgm}, {"DATE", date}}));
  const int slot = BRAM_create(&kSavedGame);
  const BramDirEntry* e = entry("EXHIB, A VS B.SAV0");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "EXHIB, A VS B");
  EXPECT_STREQ(e->extension, "SAV0");
  EXPECT_EQ(e->size, 23138u);
  ASSERT_EQ(BRAM_load(e, slot, &kSavedGame, BRAM_LOADFREEONFAIL), BRAM_OK);
  Bytes got(23098);
  EXPECT_EQ(BRAM_readchunk("SVGM", got.data(), slot), BRAM_FOUND);
  EXPECT_EQ(got, svgm);
  std::uint8_t d[4];
  EXPECT_EQ(BRAM_readchunk("DATE", d, slot), BRAM_FOUND);
  EXPECT_EQ(d[3], 4);
}

TEST_F(SaveStores, WhatTheGameSavesIsTheExpectedImage) {
  const int slot = BRAM_create(&kSavedGame);
  const Bytes svgm = filled(23098, 9), date = {9, 9, 7, 1};
  BRAM_writechunk("SVGM", svgm.data(), slot);
  BRAM_writechunk("DATE", date.data(), slot);
  // Writing a chunk marks the store as changed, and only the successful save below clears the
  // mark.
  EXPECT_EQ(BRAM_ischanged(slot), 1);
  ASSERT_EQ(save(slot, "EXHIB, A VS B.SAV0"), BRAM_OK);
  EXPECT_EQ(BRAM_ischanged(slot), 0);
  EXPECT_EQ(get("save/EXHIB, A VS B.SAV0"), image({{"SVGM", svgm}, {"DATE", date}}));
  // A block is 8192 bytes, so 23138 bytes need three.
  EXPECT_EQ(BRAM_blocksfor(0, slot), 3u);
}

TEST_F(SaveStores, ChunksRoundTripThroughResizeDeleteAndSave) {
  const int slot = BRAM_create(&kSmall);
  const Bytes a = filled(40, 1), c = filled(8, 2);
  BRAM_writechunk("AAAA", a.data(), slot);
  BRAM_writechunk("CCCC", c.data(), slot);
  // BBBB gives its room back, AAAA grows into part of it, DDDD takes more.
  EXPECT_EQ(BRAM_deletechunk("BBBB", slot), BRAM_FOUND);
  EXPECT_EQ(BRAM_findchunk("BBBB", slot), nullptr);
  // Deleting BBBB freed 112 bytes, its header included. AAAA takes 20 of them and DDDD takes 42,
  // 30 and a header, which leaves 50.
  EXPECT_EQ(BRAM_resizechunk("AAAA", 60, slot), BRAM_FOUND);
  EXPECT_EQ(BRAM_chunksize("AAAA", slot), 60u);
  EXPECT_EQ(BRAM_addchunk("DDDD", 30, slot), BRAM_FOUND);
  const Bytes d = filled(30, 5);
  BRAM_writechunk("DDDD", d.data(), slot);
  EXPECT_EQ(BRAM_resizechunk("CCCC", 4, slot), 0);  // leaves 4 bytes no chunk can hold
  // Growing from 8 to 100 would need 92 more bytes while just 50 are free.
  EXPECT_EQ(BRAM_resizechunk("CCCC", 100, slot), 0);
  ASSERT_EQ(save(slot, "ROUND.TRP"), BRAM_OK);

  const Bytes before = storebytes(slot);
  // Closed and created again so that what is compared comes from the file and not from the old
  // memory.
  BRAM_close(slot);
  const int again = BRAM_create(&kSmall);
  // The file holds AAAA, CCCC and DDDD while the layout names BBBB. The load takes the chunks as
  // the file has them, since the store size is the same.
  ASSERT_EQ(BRAM_load(entry("ROUND.TRP"), again, &kSmall, 0), BRAM_OK);
  EXPECT_EQ(storebytes(again), before);
  Bytes got(60);
  ASSERT_EQ(BRAM_readchunk("AAAA", got.data(), again), BRAM_FOUND);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 40), a);
  // The 20 bytes gained by growing read as zeros, and the first 40 keep their data.
  EXPECT_EQ(Bytes(got.begin() + 40, got.end()), Bytes(20, 0));
  Bytes dd(30);
  ASSERT_EQ(BRAM_readchunk("DDDD", dd.data(), again), BRAM_FOUND);
  EXPECT_EQ(dd, d);
  // Shrinking gives the tail back to free space that later chunks use.
  EXPECT_EQ(BRAM_resizechunk("AAAA", 10, again), BRAM_FOUND);
  // Cutting AAAA from 60 to 10 frees 50 bytes, just what EEEE needs: 38 and a 12-byte header.
  EXPECT_EQ(BRAM_addchunk("EEEE", 38, again), BRAM_FOUND);
}

TEST_F(SaveStores, ADamagedChunkReadsAsZerosAndTheNextSaveIsClean) {
  const int slot = BRAM_create(&kSmall);
  const Bytes a = filled(40, 1), b = filled(100, 2);
  BRAM_writechunk("AAAA", a.data(), slot);
  BRAM_writechunk("BBBB", b.data(), slot);
  ASSERT_EQ(save(slot, "DAMAGED.SAV0"), BRAM_OK);
  // One body byte changes in the store after its sum was taken.
  static_cast<std::uint8_t*>(BRAM_findchunk("AAAA", slot))[5] ^= 1;
  // Filled with 0xEE beforehand, so the zeros expected below must have been written by the read.
  Bytes after(40, 0xEE);
  EXPECT_EQ(BRAM_readchunk("AAAA", after.data(), slot), BRAM_FOUND) << "found, and read as fresh";
  EXPECT_EQ(after, Bytes(40, 0));
  EXPECT_TRUE(said("CHUNK 'AAAA' OF STORE 0 IS DAMAGED"));
  // The store itself now holds the zeros with their sum, 0.
  const auto* chunk = static_cast<const std::uint8_t*>(BRAM_findchunk("AAAA", slot)) - BRAM_HEADER;
  EXPECT_EQ(Bytes(chunk + 8, chunk + 12), Bytes(4, 0));
  EXPECT_EQ(Bytes(chunk + 12, chunk + 52), Bytes(40, 0));
  // Read again, the chunk is sound: no second report.
  diagnostics.clear();
  Bytes again(40, 0xEE);
  EXPECT_EQ(BRAM_readchunk("AAAA", again.data(), slot), BRAM_FOUND);
  EXPECT_EQ(again, Bytes(40, 0));
  EXPECT_TRUE(diagnostics.empty());
  // The next save carries no damaged bytes: every sum in it holds.
  ASSERT_EQ(save(slot, "DAMAGED.SAV0"), BRAM_OK);
  EXPECT_EQ(get("save/DAMAGED.SAV0"), image({{"AAAA", Bytes(40, 0)}, {"BBBB", b}, {"CCCC", Bytes(8, 0)}}));
  // The other chunks are untouched.
  Bytes gotb(100);
  EXPECT_EQ(BRAM_readchunk("BBBB", gotb.data(), slot), BRAM_FOUND);
  EXPECT_EQ(gotb, b);
}

TEST_F(SaveStores, HeaderSumsAreRepairedOrRefusedByFlags) {
  Bytes season = image({{"AAAA", filled(40, 1)}, {"BBBB", filled(100, 2)}, {"CCCC", filled(8, 3)}});
  // Offset 8 is the low byte of the file's overall sum. The chunks and their own sums stay right,
  // so just the header check can object.
  season[8] ^= 0xFF;
  put("save/WK 5.SEA0", season);
  const int slot = BRAM_create(&kSmall);
  ASSERT_EQ(BRAM_load(entry("WK 5.SEA0"), slot, &kSmall, BRAM_LOADFREEONFAIL | BRAM_LOADREPAIRSUM), BRAM_OK);
  season[8] ^= 0xFF;
  // The byte was flipped back first: the store must hold the right sum and not the wrong one from
  // the file. It is then flipped again for the second file.
  EXPECT_EQ(storebytes(slot), season);
  season[8] ^= 0xFF;
  put("save/TOLV99 SETTINGS", season);
  ASSERT_EQ(BRAM_load(entry("TOLV99 SETTINGS"), slot, &kSmall, 3), BRAM_FAILED);
  // This failed load also gives up the store, so the slot has no block left.
  EXPECT_EQ(BRAM_block(slot), nullptr);
}

TEST_F(SaveStores, OtherSignaturesLoadOnlyWhenAskedTo) {
  // The overall sum starts after the header, so it holds for this signature too, and the signature
  // is the only thing that can be refused.
  put("save/OTHER.SAV0", image({{"AAAA", filled(40, 1)}, {"BBBB", filled(100, 2)}, {"CCCC", filled(8, 3)}}, "XX01"));
  const int slot = BRAM_create(&kSmall);
  EXPECT_EQ(BRAM_load(entry("OTHER.SAV0"), slot, &kSmall, 0), BRAM_FAILED);
  EXPECT_EQ(BRAM_load(entry("OTHER.SAV0"), slot, &kSmall, BRAM_LOADANYSIGNATURE), BRAM_OK);
  EXPECT_EQ(BRAM_load(entry("OTHER.SAV0"), slot, &kSmall, BRAM_LOADNOCHECKS), BRAM_OK);
}

TEST_F(SaveStores, BadFilesLeaveTheStoreAsItWas) {
  const Bytes good = image({{"AAAA", filled(40, 1)}, {"BBBB", filled(100, 2)}, {"CCCC", filled(8, 3)}});
  Bytes shorter(good.begin(), good.end() - 10);
  Bytes longer = good;
  longer.push_back(0);
  Bytes pastend = good;
  // Sizes are stored low byte first, so AAAA now claims 0x7FFF, or 32767 bytes, in a store of 196.
  pastend[12 + 4] = 0xFF;  // AAAA's size runs past the store
  pastend[12 + 5] = 0x7F;
  Bytes badsum = good;
  // Offset 40 lies inside AAAA's body, which runs from 24 to 63, so the chunk walk still works and
  // the sums no longer match.
  badsum[40] ^= 0x10;
  Bytes tiny = good;
  tiny[12 + 4] = 3;  // smaller than a chunk header
  tiny[12 + 5] = 0;
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"shorter", shorter}, {"longer", longer}, {"pastend", pastend}, {"badsum", badsum}, {"tiny", tiny}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const int slot = BRAM_create(&kSmall);
    const Bytes a = filled(40, 77);
    // The store gets data of its own first, so a load that had copied part of the file before
    // refusing it would show up.
    BRAM_writechunk("AAAA", a.data(), slot);
    const Bytes before = storebytes(slot);
    put(std::string("save/") + name + ".SAV0", bytes);
    EXPECT_EQ(BRAM_load(entry(std::string(name) + ".SAV0"), slot, &kSmall, 0), BRAM_FAILED);
    EXPECT_EQ(storebytes(slot), before);
    // The mark set by the write above must survive the refused load, as that data is still
    // unsaved.
    EXPECT_EQ(BRAM_ischanged(slot), 1);
    BRAM_close(slot);
  }
  // Either message about the length will do.
  EXPECT_TRUE(said("IS NOT AS LONG") || said("BYTES, THE STORE"));
  EXPECT_TRUE(said("RUNS PAST THE STORE"));
  EXPECT_TRUE(said("CHECKSUM IS WRONG"));
}

TEST_F(SaveStores, ACrashBeforeTheRenameKeepsTheOldSave) {
  const int slot = BRAM_create(&kSmall);
  const Bytes first = filled(40, 1);
  BRAM_writechunk("AAAA", first.data(), slot);
  ASSERT_EQ(save(slot, "KEEP.SAV0"), BRAM_OK);
  const Bytes old = get("save/KEEP.SAV0");
  const Bytes second = filled(40, 2);
  BRAM_writechunk("AAAA", second.data(), slot);
  // The new file gets written, but taking the old one's place fails. The old file has to stay byte
  // for byte, and the store stays marked as changed so that the data can be saved again.
  plat::set_file_faults({.fail_rename = true});
  EXPECT_EQ(save(slot, "KEEP.SAV0"), BRAM_FAILED);
  plat::set_file_faults({});
  EXPECT_EQ(get("save/KEEP.SAV0"), old);
  EXPECT_EQ(BRAM_ischanged(slot), 1);
  // What a crash at that point leaves behind is no save, and the next save
  // goes through.
  put("save/.KEEP.SAV0.new", Bytes(10, 1));
  // The leftover starts with a dot and ends in .new, so the scan counts just the real save.
  EXPECT_EQ(BRAM_scan(), 1);
  ASSERT_EQ(save(slot, "KEEP.SAV0"), BRAM_OK);
  EXPECT_NE(get("save/KEEP.SAV0"), old);
  EXPECT_EQ(BRAM_ischanged(slot), 0);
}

TEST_F(SaveStores, ACrashOrPowerCutAtAnyStepLeavesTheOldOrTheNewSaveWhole) {
  // The steps of a save that change the disk: make the new file, write it,
  // flush it, rename it over the old one, sync the folder.
  constexpr int kSteps = 5;
  const int slot = BRAM_create(&kSmall);
  for (bool powercut : {false, true}) {
    // Zero stops before the first step and five lets the whole save through, so each break point
    // between steps is tried, once as a crash and once as a power cut.
    for (int crash = 0; crash <= kSteps; crash++) {
      SCOPED_TRACE(std::string(powercut ? "power cut" : "crash") + " after " + std::to_string(crash) + " steps");
      const Bytes first = filled(40, static_cast<std::uint8_t>(crash));
      BRAM_writechunk("AAAA", first.data(), slot);
      ASSERT_EQ(save(slot, "CUT.SAV0"), BRAM_OK);
      const Bytes old = get("save/CUT.SAV0");
      // Seeds 100 apart make the old and new contents differ in each pass, so the two can be told
      // apart afterwards.
      const Bytes second = filled(40, static_cast<std::uint8_t>(100 + crash));
      BRAM_writechunk("AAAA", second.data(), slot);
      // Saves the same store under another name without faults to learn what a complete new file
      // looks like. It is removed again because the scan below must find one save.
      ASSERT_EQ(save(slot, "REF.SAV0"), BRAM_OK);
      const Bytes fresh = get("save/REF.SAV0");
      std::filesystem::remove(root / "save/REF.SAV0");

      plat::set_file_faults({.steps_before_crash = crash, .model_power_cut = powercut});
      const int result = save(slot, "CUT.SAV0");
      // The power cut comes after the save returns and before the faults are reset, while the
      // model of what reached the disk is still on.
      if (powercut) plat::file_power_cut();
      plat::set_file_faults({});
      // Only a save that went all the way reports success.
      EXPECT_EQ(result, crash == kSteps ? BRAM_OK : BRAM_FAILED);

      // The next run lists the folder: the unfinished save is gone, and the
      // save is the old one or the new one, whole; the new one when the save
      // said it was done.
      ASSERT_EQ(BRAM_scan(), 1);
      EXPECT_FALSE(std::filesystem::exists(root / "save/.CUT.SAV0.new"));
      const Bytes now = get("save/CUT.SAV0");
      EXPECT_TRUE(now == old || now == fresh);
      if (result == BRAM_OK) {
        EXPECT_EQ(now, fresh);
      }
    }
  }
}

TEST_F(SaveStores, AFullDiskKeepsTheOldSave) {
  const int slot = BRAM_create(&kSavedGame);
  ASSERT_EQ(save(slot, "FULL.SAV0"), BRAM_OK);
  const Bytes old = get("save/FULL.SAV0");
  const Bytes svgm = filled(23098, 4);
  BRAM_writechunk("SVGM", svgm.data(), slot);
  // The file needs 23138 bytes, so writing breaks off part of the way. The scan at the end shows
  // that the partial file is not listed as a save.
  plat::set_file_faults({.write_budget = 10000});
  EXPECT_EQ(save(slot, "FULL.SAV0"), BRAM_FAILED);
  plat::set_file_faults({});
  EXPECT_EQ(get("save/FULL.SAV0"), old);
  EXPECT_EQ(BRAM_ischanged(slot), 1);
  EXPECT_EQ(BRAM_scan(), 1);
}

TEST_F(SaveStores, TypedNamesStayInsideTheSaveFolder) {
  const int slot = BRAM_create(&kSmall);
  struct Case {
    const char* typed;
    const char* file;  // null: refused
  };
  // Separators, colon, bar and tab each turn into one underscore, so "C:\WIN" becomes "C__WIN".
  // Names that are empty, start with a dot or contain ".." are refused. "NODOT." is refused
  // because nothing follows its only dot, while "TWO.DOTS." splits at the first dot and keeps
  // "DOTS." as its extension.
  const Case cases[] = {
      {"..\\..\\EVIL.SAV0", nullptr}, {"../x.SAV0", nullptr},        {"a/b.SAV0", "a_b.SAV0"},
      {"C:\\WIN.SAV0", "C__WIN.SAV0"}, {"tab\there.SAV0", "tab_here.SAV0"}, {".hidden", nullptr},
      {"", nullptr},                   {"..", nullptr},                {"x|y.SAV0", "x_y.SAV0"},
      {"NODOT.", nullptr},             {"TWO.DOTS.", "TWO.DOTS."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(save(slot, c.typed), c.file ? BRAM_OK : BRAM_FAILED);
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(root / "save" / c.file));
    }
  }
  int inside = 0;
  // Walks the whole root and not just the save folder, to catch a file that landed elsewhere. Five
  // of the typed names are accepted, hence the count of 5.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().parent_path(), root / "save") << e.path();
    inside++;
  }
  EXPECT_EQ(inside, 5);
  BramDirEntry hostile{};
  // Deleting goes by deletename, so that field has to be checked for paths just as a typed name
  // is.
  std::strcpy(hostile.deletename, "..\\..\\tolvd3d");
  EXPECT_EQ(BRAM_deletefile(&hostile), BRAM_FAILED);
}

TEST_F(SaveStores, SlotsAndCarvingAreLimited) {
  for (int i = 0; i < BRAM_SLOTS; i++) EXPECT_EQ(BRAM_create(&kSmall), i);
  EXPECT_EQ(BRAM_create(&kSmall), -1);
  EXPECT_TRUE(said("ALL 6 STORE SLOTS ARE IN USE"));
  BRAM_close(2);
  // The lowest free slot is handed out, here the one just closed.
  EXPECT_EQ(BRAM_create(&kSmall), 2);
  BRAM_deletechunk("BBBB", 2);
  EXPECT_EQ(BRAM_addchunk("XXXX", 105, 2), 0);  // 7 bytes would be left over
  // 100 bytes and a 12-byte header use up exactly what BBBB gave back.
  EXPECT_EQ(BRAM_addchunk("XXXX", 100, 2), BRAM_FOUND);
}

// Adds nothing to the fixture; it gives the folder tests a suite name of their own.
class SaveFolder : public SaveStores {};

TEST_F(SaveFolder, ListingSplitsNamesAtTheFirstDot) {
  put("save/SEASON1.SEA", {1});
  put("save/NOTES", {});
  put("save/X.Y.Z", {1, 2});
  std::filesystem::create_directories(root / "save/sub");
  // The subfolder is left out, the empty file counts, and entries come sorted by name and not in
  // the order they were made.
  ASSERT_EQ(BRAM_scan(), 3);
  const BramDirEntry* notes = BRAM_direntry(0);
  EXPECT_STREQ(notes->fullname, "NOTES");
  EXPECT_STREQ(notes->extension, "");
  EXPECT_EQ(notes->size, 0u);
  EXPECT_STREQ(BRAM_direntry(1)->name, "SEASON1");
  EXPECT_STREQ(BRAM_direntry(1)->fullname, "SEASON1.SEA");
  EXPECT_STREQ(BRAM_direntry(2)->name, "X");
  EXPECT_STREQ(BRAM_direntry(2)->extension, "Y.Z");
  EXPECT_EQ(std::memcmp(BRAM_direntry(2)->product, BRAM_PRODUCTCODE, 4), 0);
  EXPECT_EQ(BRAM_direntry(3), nullptr);
  // Deleting uses the delete names, whatever the shown names became.
  BramDirEntry* e = BRAM_direntry(1);
  // Changes just the shown name; the file must still be found through deletename.
  std::strcpy(e->name, "SHOWN");
  EXPECT_EQ(BRAM_deletefile(e), BRAM_OK);
  EXPECT_FALSE(std::filesystem::exists(root / "save/SEASON1.SEA"));
  std::filesystem::remove_all(root / "save");
  // Made again empty, so the scan finds a folder with nothing in it. A missing folder has its own
  // test.
  std::filesystem::create_directories(root / "save");
  EXPECT_EQ(BRAM_scan(), 0);
  EXPECT_EQ(BRAM_direntry(0), nullptr);
}

TEST_F(SaveFolder, OnlyFilesTheFolderCanLoadAndDeleteAreListed) {
  put("save/GOOD.SAV0", {1, 2, 3});
  put("save/.GOOD.SAV0.new", {9});   // a save a crash left unfinished
  put("save/.OTHER.SAV0.new", {9});  // the same, of a name not saved since
  put("save/.hidden", {1});
  put("save/a..b.SAV0", {1});        // ".." is never a save name
  put("save/back\\slash.SAV0", {1}); // would load "back_slash.SAV0"
  put("save/colon:x.SAV0", {1});
  put("save/ENDS.", {1});             // would load "ENDS"
  ASSERT_EQ(mkfifo((root / "save/PIPE.SAV0").c_str(), 0600), 0);
  // A name is listed only if loading it would lead back to the same file, and only for regular
  // files, which leaves out the FIFO.
  ASSERT_EQ(BRAM_scan(), 1);
  EXPECT_STREQ(BRAM_direntry(0)->fullname, "GOOD.SAV0");
  EXPECT_FALSE(std::filesystem::exists(root / "save/.GOOD.SAV0.new"));
  EXPECT_FALSE(std::filesystem::exists(root / "save/.OTHER.SAV0.new"));
  // The scan removes unfinished saves, with or without a finished one beside them, but leaves
  // other dot files where they are.
  EXPECT_TRUE(std::filesystem::exists(root / "save/.hidden"));
  std::uint8_t buffer[8] = {};
  std::uint32_t got = 0;
  EXPECT_EQ(BRAM_readfile(BRAM_direntry(0), buffer, sizeof buffer, &got), BRAM_OK);
  EXPECT_EQ(got, 3u);
  // Opening a save also takes away what a crash left of its own name, and
  // a FIFO in place of a save is refused without waiting for a writer.
  put("save/.GOOD.SAV0.new", {9});
  EXPECT_EQ(BRAM_readfile(BRAM_direntry(0), buffer, sizeof buffer, &got), BRAM_OK);
  EXPECT_FALSE(std::filesystem::exists(root / "save/.GOOD.SAV0.new"));
  BramDirEntry pipe{};
  // The entry is filled in by hand because the scan does not list the FIFO. Reading builds the
  // file name from name and extension.
  std::strcpy(pipe.name, "PIPE");
  std::strcpy(pipe.extension, "SAV0");
  EXPECT_EQ(BRAM_readfile(&pipe, buffer, sizeof buffer, &got), BRAM_FAILED);
  EXPECT_EQ(BRAM_deletefile(BRAM_direntry(0)), BRAM_OK);
}

TEST_F(SaveFolder, SavesOfOneKind) {
  for (const char* n : {"TOLV99 WK 1.SEA0", "TOLV99 WK 2.SEA1", "EXHIB, A VS B.SAV0", "TOLV99 SETTINGS", "x.sea0"})
    put(std::string("save/") + n, {1});
  int found[4] = {-1, -1, -1, -1};
  // The return value counts all matches, but no more than the given number of indexes is stored:
  // two are found, one is written and found[1] keeps its -1. The match is on the start of the
  // extension and minds case, so "x.sea0" does not count.
  EXPECT_EQ(BRAM_scankind("SEA", found, 1), 2);
  EXPECT_STREQ(BRAM_direntry(found[0])->fullname, "TOLV99 WK 1.SEA0");
  EXPECT_EQ(found[1], -1);
  EXPECT_EQ(BRAM_scankind("SAV", found, 4), 1);
}

TEST_F(SaveFolder, BlocksAndFreeSpace) {
  EXPECT_EQ(BRAM_sizetoblocks(0), 0u);
  EXPECT_EQ(BRAM_sizetoblocks(1), 1u);
  // Exactly two blocks of 8192 stay two; a single byte already takes one, and 20926 rounds up to
  // three.
  EXPECT_EQ(BRAM_sizetoblocks(16384), 2u);
  EXPECT_EQ(BRAM_sizetoblocks(20926), 3u);
  EXPECT_EQ(BRAM_blockcount(), 8u);
  EXPECT_STREQ(BRAM_savefolder(), "C:\\save\\");
  // 7 KiB is less than one block, so the device counts as full, while 8 KiB is just enough.
  plat::set_file_faults({.free_bytes = 7 * 1024});
  EXPECT_EQ(BRAM_devicestate(0), BRAM_NOSPACE);
  plat::set_file_faults({.free_bytes = 8 * 1024});
  EXPECT_EQ(BRAM_devicestate(0), BRAM_OK);
  plat::set_file_faults({.free_bytes = 100 * 1024});
  // Free space rounds down, unlike sizes: 100 KiB is 12.5 blocks, so 12 can be used.
  EXPECT_EQ(BRAM_freeblocks(), 12u);
  EXPECT_EQ(BRAM_port(), 0);
  BRAM_nextport();
  EXPECT_EQ(BRAM_port(), 1);
  BRAM_nextport();
  EXPECT_EQ(BRAM_port(), 0);
  // There are two ports, 0 and 1, and stepping wraps both ways, so going back from 0 gives 1.
  BRAM_prevport();
  EXPECT_EQ(BRAM_port(), 1);
}

TEST_F(SaveFolder, AMissingFolderIsMadeOnTheFirstSave) {
  std::filesystem::remove_all(root / "save");
  // A folder that does not exist is scanned as an empty one and not treated as an error.
  EXPECT_EQ(BRAM_scan(), 0);
  const int slot = BRAM_create(&kSmall);
  EXPECT_EQ(save(slot, "FIRST.SAV0"), BRAM_OK);
  EXPECT_EQ(BRAM_scan(), 1);
}

}  // namespace
