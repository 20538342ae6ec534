// Fixtures of the league tests: a roster data file written byte by byte
// from the format's own table (no league code), a program folder with the
// search paths and the settings and season stores, and match teams filled
// by hand. Every fixture puts the league modules and their stand-ins back
// to their start.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/seams/fieldplayer_seam.h"
#include "league/franchise.h"
#include "tests/support/frantest.h"
#include "core/seams/frontend_seam.h"
#include "frontend/pak.h"
#include "core/seams/playbook_seam.h"
#include "tests/support/playbook_fixture.h"
#include "sim/seams/sim_seam.h"
#include "league/season.h"
#include "core/input/ctrlconfig.h"
#include "core/random.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "platform/date.h"
#include "sim/vocab.h"
#include "tests/support/files_fixture.h"
#include "tests/support/netfake.h"
#include "tests/support/sim_world.h"

namespace leaguetest {

// Offsets of the roster file written by RosterFile.
constexpr std::size_t kHeader = 36;
constexpr std::size_t kTeam = 221;
constexpr std::size_t kPlayer = 54;

struct FilePlayer {
  std::string name;
  std::uint8_t jersey = 1;
  std::uint8_t position = 0;
  std::uint8_t rating = 100;  // every rating column
  std::uint16_t portrait = 0;
  std::uint16_t identity = 0;
};

// A roster data file from the table: header {offset, size, 0} x 3, team
// records, player records, the 24-byte info block.
struct RosterFile {
  int teams = 126;
  std::vector<FilePlayer> players;
  std::vector<std::array<std::uint16_t, 55>> rosters;  // by team; missing teams are empty
  std::uint32_t date = 0x07CF0101;
  std::uint32_t playercount = 0xFFFFFFFF;  // all players
  std::uint32_t freeagents = 0;
  std::uint32_t firstfreeagent = 0;
  std::string firstname = "BEARS";

  std::size_t s0() const { return static_cast<std::size_t>(teams) * kTeam; }
  std::size_t s1() const { return players.size() * kPlayer; }
  std::size_t teamat(int t) const { return kHeader + static_cast<std::size_t>(t) * kTeam; }
  std::size_t playerat(int p) const { return kHeader + s0() + static_cast<std::size_t>(p) * kPlayer; }
  std::size_t infoat() const { return kHeader + s0() + s1(); }

  Bytes image() const {
    Bytes b;
    for (std::size_t v : {kHeader, s0(), std::size_t{0}, kHeader + s0(), s1(), std::size_t{0}, kHeader + s0() + s1(),
                          std::size_t{24}, std::size_t{0}})
      le32(b, static_cast<std::uint32_t>(v));
    for (int t = 0; t < teams; t++) {
      Bytes rec(kTeam, 0);
      rec[0] = static_cast<std::uint8_t>(t);
      const std::string name = t == 0 ? firstname : "TEAM" + std::to_string(t);
      const std::string texts[5] = {name, "THE " + name, "REGION", "CITY", "T" + std::to_string(t)};
      const std::size_t at[5] = {1, 22, 43, 64, 85};
      for (int i = 0; i < 5; i++)
        for (std::size_t k = 0; k < texts[i].size(); k++) rec[at[i] + k] = static_cast<std::uint8_t>(texts[i][k]);
      for (int s = 0; s < 55; s++) {
        const std::uint16_t id =
            static_cast<std::size_t>(t) < rosters.size() ? rosters[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)] : 0xFFFF;
        rec[111 + 2 * static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(id);
        rec[112 + 2 * static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(id >> 8);
      }
      b.insert(b.end(), rec.begin(), rec.end());
    }
    for (const FilePlayer& p : players) {
      Bytes rec(kPlayer, 0);
      for (std::size_t k = 0; k < p.name.size() && k < 12; k++) rec[k] = static_cast<std::uint8_t>(p.name[k]);
      rec[13] = p.jersey;
      rec[14] = p.position;
      for (int c = 0; c < 23; c++) rec[15 + static_cast<std::size_t>(c)] = p.rating;
      rec[44] = static_cast<std::uint8_t>(p.portrait >> 8);
      rec[45] = static_cast<std::uint8_t>(p.portrait);
      rec[50] = static_cast<std::uint8_t>(p.identity >> 8);
      rec[51] = static_cast<std::uint8_t>(p.identity);
      b.insert(b.end(), rec.begin(), rec.end());
    }
    le32(b, date);
    le32(b, 0);
    le32(b, playercount == 0xFFFFFFFF ? static_cast<std::uint32_t>(players.size()) : playercount);
    le32(b, freeagents);
    le32(b, firstfreeagent);
    le32(b, 0);
    return b;
  }
};

inline std::array<std::uint16_t, 55> roster(std::initializer_list<int> ids) {
  std::array<std::uint16_t, 55> r;
  r.fill(0xFFFF);
  std::size_t i = 0;
  for (int id : ids) r[i++] = static_cast<std::uint16_t>(id);
  return r;
}

// A file of `n` players P0 ... with positions cycling 0-22 and jerseys
// 1-99; team 0 holds players 0-19, team 1 players 20-39.
inline RosterFile smallleague(int n = 60) {
  RosterFile f;
  for (int i = 0; i < n; i++) {
    FilePlayer p;
    p.name = "P" + std::to_string(i);
    p.position = static_cast<std::uint8_t>(i % 23);
    p.jersey = static_cast<std::uint8_t>(1 + i % 99);
    p.portrait = static_cast<std::uint16_t>(i + 1);
    p.identity = static_cast<std::uint16_t>(i + 1);
    f.players.push_back(p);
  }
  std::array<std::uint16_t, 55> t0, t1;
  t0.fill(0xFFFF);
  t1.fill(0xFFFF);
  for (int i = 0; i < 20; i++) {
    t0[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    t1[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(20 + i);
  }
  f.rosters = {t0, t1};
  return f;
}

// Puts every league module and stand-in back to its start.
inline void resetleague() {
  ROSTER_shutdown();
  MATCHTEAM_reset();
  DEPTH_reset();
  SEAS_reset();
  STAT_reset();
  FIELDSEAM_reset();
  PBOOKSEAM_reset();
  PBOOK_free();
  CTEAM_shutdown();
  FRANTEST_use(false);
  FRAN_setroutines(nullptr);
  netfake::endgame();
  CTRL_setkeepconfigs(0);
  playflags = 0;
  offenseteam = 0;
  defenseteam = 1;
  restoringgame = 0;
  plat::clear_local_date();
}

}  // namespace leaguetest

// Match teams filled by hand; no files. The game heap is up for the
// network games some tests pretend (the message layer's receive ring lives
// there).
class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::resetleague();
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    ASSERT_TRUE(field.start());
    SYS_seedrandom(1);
  }
  void TearDown() override {
    field.stop();
    DEBUG_setsink(nullptr);
    leaguetest::resetleague();
    GMEM_shutdown();
  }
  SimWorld field;  // the field players the lineup seats
  // Puts a player into a match team slot: id, position byte, jersey and
  // every rating column.
  PlayerRecord& put(int team, int slot, PlayerId id, std::uint8_t position, std::uint8_t rating = 100,
                    std::uint8_t jersey = 1) {
    matchteams[team].ids[static_cast<std::size_t>(slot)] = id;
    PlayerRecord& r = matchteams[team].records[static_cast<std::size_t>(slot)];
    r = PlayerRecord{};
    REC_settext(r.name, "PLAYER" + std::to_string(slot));
    r.position = position;
    r.jersey = jersey;
    r.ratings.fill(rating);
    return r;
  }
  void clearteam(int team) {
    matchteams[team].ids.fill(PID_EMPTY);
    PlayerRecord empty{};
    empty.jersey = 255;
    empty.position = 255;
    matchteams[team].records.fill(empty);
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> diagnostics;
  HeapDesc heap_{};
};

// A program folder with the search paths and the settings and season
// stores, and the league modules at their start.
class LeagueFilesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    leaguetest::resetleague();
    startio();
    const std::uint8_t signature[19] = {'T', 'F', '9', '8', 0, 32, 0};
    BRAM_init(signature);
    storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(BRAM_create(&storelayout_settings));
    storeslots[STORE_SEASON] = static_cast<std::uint16_t>(BRAM_create(&storelayout_season));
    ASSERT_TRUE(field.start(false));
  }
  void TearDown() override {
    field.stop();
    leaguetest::resetleague();
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    FilesTest::TearDown();
  }
  SimWorld field;  // the field players the lineup seats
  int settings() const { return storeslots[STORE_SETTINGS]; }
  int season() const { return storeslots[STORE_SEASON]; }
  void putdate(int slot, std::uint32_t date) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; i++) b[i] = static_cast<std::uint8_t>(date >> (8 * i));
    ASSERT_EQ(BRAM_writechunk("DATE", b, slot), BRAM_FOUND);
  }
  std::uint32_t storedate(int slot) {
    std::uint8_t b[4] = {};
    BRAM_readchunk("DATE", b, slot);
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24;
  }
};
