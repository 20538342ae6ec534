// Playbook blocks for tests, laid out field by field from the block's own
// tables (header, formation table, play table, scripts, art records, coach
// table list, text table, fixed formations, menu table, default audibles,
// menu lists), so the reader's offsets are checked against a hand layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/pack.h"
#include "match/playbook.h"
#include "tests/support/putbytes.h"

namespace pbookfix {

struct Entry {
  std::uint8_t kind, ref;
  std::uint16_t target;
};
struct Play {
  std::vector<std::uint8_t> script;  // empty: a reserved place (offset 0)
  std::vector<std::uint8_t> art;     // empty: none
};
struct Book {
  std::vector<std::string> texts;
  std::vector<std::array<std::uint8_t, 132>> formations;
  std::vector<std::vector<std::uint8_t>> formationart;  // per formation, empty: none
  std::vector<Play> plays;
  std::vector<std::vector<std::array<std::uint16_t, 2>>> coach;  // {play id, weight}
  std::array<std::uint32_t, 3> fixed{0, 0, 0};
  std::array<std::array<std::uint16_t, 2>, 9> audibles{};  // {play, formation}
  std::vector<std::vector<Entry>> lists;  // list 1's last entry is the hidden one

  // Where each part landed (for tests that damage a field).
  std::size_t menu = 0, formationtable = 0, playtable = 0, coachlist = 0, texttable = 0, fixedtable = 0,
              audibletable = 0;
  std::vector<std::size_t> listat, scriptat, textat;

  std::vector<std::uint8_t> bytes() {
    using putbytes::put16;
    using putbytes::put32;
    std::vector<std::uint8_t> b(28, 0);
    formationtable = b.size();
    put16(b, formationtable, static_cast<std::uint16_t>(formations.size()));
    put16(b, formationtable + 2, 0);
    for (const auto& f : formations) b.insert(b.end(), f.begin(), f.end());
    for (std::size_t i = 0; i < formationart.size() && i < formations.size(); i++) {
      if (formationart[i].empty()) continue;
      const std::size_t at = b.size();
      b.insert(b.end(), formationart[i].begin(), formationart[i].end());
      put32(b, formationtable + 4 + 132 * i + 128, static_cast<std::uint32_t>(at));
    }
    scriptat.assign(plays.size(), 0);
    std::vector<std::size_t> artat(plays.size(), 0);
    for (std::size_t i = 0; i < plays.size(); i++) {
      if (!plays[i].script.empty()) {
        scriptat[i] = b.size();
        b.insert(b.end(), plays[i].script.begin(), plays[i].script.end());
      }
      if (!plays[i].art.empty()) {
        artat[i] = b.size();
        b.insert(b.end(), plays[i].art.begin(), plays[i].art.end());
      }
    }
    playtable = b.size();
    put32(b, playtable, static_cast<std::uint32_t>(plays.size()));
    for (std::size_t i = 0; i < plays.size(); i++) {
      put32(b, playtable + 4 + 8 * i, static_cast<std::uint32_t>(scriptat[i]));
      put32(b, playtable + 8 + 8 * i, static_cast<std::uint32_t>(artat[i]));
    }
    std::vector<std::size_t> tableat;
    for (const auto& t : coach) {
      tableat.push_back(b.size());
      const std::size_t at = b.size();
      put16(b, at, static_cast<std::uint16_t>(t.size()));
      put16(b, at + 2, 0);
      for (std::size_t k = 0; k < t.size(); k++) {
        put16(b, at + 4 + 4 * k, t[k][0]);
        put16(b, at + 6 + 4 * k, static_cast<std::uint16_t>(t[k][1]));
      }
    }
    coachlist = b.size();
    put16(b, coachlist, static_cast<std::uint16_t>(coach.size()));
    put16(b, coachlist + 2, 0);
    for (std::size_t i = 0; i < coach.size(); i++) put32(b, coachlist + 4 + 4 * i, static_cast<std::uint32_t>(tableat[i]));
    textat.clear();
    for (const std::string& t : texts) {
      textat.push_back(b.size());
      b.insert(b.end(), t.begin(), t.end());
      b.push_back(0);
    }
    texttable = b.size();
    put32(b, texttable, static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); i++) put32(b, texttable + 4 + 4 * i, static_cast<std::uint32_t>(textat[i]));
    fixedtable = b.size();
    put32(b, fixedtable, 3);
    for (std::size_t i = 0; i < 3; i++) put32(b, fixedtable + 4 + 4 * i, fixed[i]);
    audibletable = b.size();
    put32(b, audibletable, 9);
    for (std::size_t i = 0; i < 9; i++) {
      put16(b, audibletable + 4 + 4 * i, audibles[i][0]);
      put16(b, audibletable + 6 + 4 * i, audibles[i][1]);
    }
    listat.clear();
    for (std::size_t l = 0; l < lists.size(); l++) {
      const std::size_t at = b.size();
      listat.push_back(at);
      const std::size_t count = lists[l].size() - (l == 1 && !lists[l].empty() ? 1 : 0);
      put16(b, at, static_cast<std::uint16_t>(count));
      put16(b, at + 2, 0x5A5A);  // the spare word carries no meaning
      for (std::size_t e = 0; e < lists[l].size(); e++) {
        b.push_back(lists[l][e].kind);
        b.push_back(lists[l][e].ref);
        put16(b, b.size(), lists[l][e].target);
      }
    }
    menu = b.size();
    put16(b, menu, static_cast<std::uint16_t>(lists.size()));
    put16(b, menu + 2, 0);
    put32(b, menu + 4, static_cast<std::uint32_t>(audibletable));
    for (std::size_t l = 0; l < lists.size(); l++) put32(b, menu + 8 + 4 * l, static_cast<std::uint32_t>(listat[l]));
    put32(b, 0, 0);
    put32(b, 4, static_cast<std::uint32_t>(menu));
    put32(b, 8, static_cast<std::uint32_t>(formationtable));
    put32(b, 12, static_cast<std::uint32_t>(playtable));
    put32(b, 16, static_cast<std::uint32_t>(coachlist));
    put32(b, 20, static_cast<std::uint32_t>(texttable));
    put32(b, 24, static_cast<std::uint32_t>(fixedtable));
    return b;
  }
};

// A play script: name text, play word, five receiver bytes, then the slots'
// command bytes (`slots` holds whole slots; missing ones are idle).
inline std::vector<std::uint8_t> script(std::uint16_t name, std::uint16_t word, std::array<std::uint8_t, 5> receivers,
                                        const std::vector<std::vector<std::uint8_t>>& slots) {
  std::vector<std::uint8_t> s(9, 0);
  s[0] = static_cast<std::uint8_t>(name);
  s[1] = static_cast<std::uint8_t>(name >> 8);
  s[2] = static_cast<std::uint8_t>(word);
  s[3] = static_cast<std::uint8_t>(word >> 8);
  for (std::size_t i = 0; i < 5; i++) s[4 + i] = receivers[i];
  for (std::size_t i = 0; i < 11; i++) {
    if (i < slots.size() && !slots[i].empty())
      for (std::uint8_t c : slots[i]) s.push_back(c);
    else
      s.push_back(0x80);
  }
  return s;
}

// A formation record: name and set texts, class, code, personnel pairs.
inline std::array<std::uint8_t, 132> formation(std::uint8_t name, std::uint8_t set, std::uint8_t cls, std::uint8_t code,
                                               const std::array<std::uint8_t, 22>& pairs = {}) {
  std::array<std::uint8_t, 132> f{};
  f[0] = name;
  f[1] = set;
  f[2] = cls;
  f[3] = code;
  for (std::size_t i = 0; i < 22; i++) f[6 + i] = pairs[i];
  for (std::size_t i = 0; i < 11; i++) f[116 + i] = static_cast<std::uint8_t>(i);
  return f;
}

// The small book of the tests: two formations ("I FORM"/"NORMAL" and the
// closing "CUSTOM"/"PLAYS"), three plays (a run, a pass, a second run of
// formation 0) and the 24 reserved places, 23 coach tables, three menu
// lists (list 1 with its hidden CUSTOM group leading to list 3, whose set
// leads to list 4, the custom plays' list).
inline Book smallbook() {
  Book k;
  k.texts = {"I FORM", "NORMAL", "DIVE", "SLANT", "CUSTOM", "PLAYS", "SWEEP", "RUNS"};
  for (int i = 0; i < 24; i++) k.texts.push_back("");
  k.formations = {formation(0, 1, 0, 21), formation(4, 5, 0, 99)};
  k.formationart = {std::vector<std::uint8_t>(28, 0x11), {}};
  // slot 0: hand-off {11, a, b} then idle; slot 4 a route leg {10, x, y, z}.
  k.plays.push_back({script(2, 0xC000, {0, 0, 0, 0, 0}, {{0x8B, 4, 0}}), std::vector<std::uint8_t>(28, 0x22)});
  k.plays.push_back({script(3, 0xA000, {0xF4, 0xF9, 0, 0, 0}, {{0x93}, {}, {}, {}, {0x8A, 1, 2, 3}}),
                     std::vector<std::uint8_t>(28, 0x33)});
  k.plays.push_back({script(6, 0xC000, {0, 0, 0, 0, 0}, {}), {}});
  for (int i = 0; i < 24; i++) k.plays.push_back({});
  k.formationart.resize(2);
  for (int i = 0; i < 23; i++) k.coach.push_back({{0, 50}, {1, 50}});
  k.fixed = {0, 0, 0};
  for (auto& a : k.audibles) a = {1, 0};
  k.audibles[8] = {0xFFFF, 0};
  k.lists = {
      {{2, 0, 5}},                                 // 0: safety kick: the set of list 5
      {{3, 7, 5}, {3, 4, 3}},                       // 1: group RUNS; hidden: CUSTOM
      {{0, 0, 2}},                                 // 2: kickoff: a play
      {{2, 1, 4}},                                 // 3: the CUSTOM group's set
      {},                                          // 4: the custom plays (none yet)
      {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}},           // 5: the set's plays
  };
  return k;
}

// Puts a book of the given formations into a side (the playbooks counted
// as loaded) as the given entry of the given team, so that a request for
// them keeps it: what the league and simulation tests need of a loaded book.
inline void install(int side, const std::vector<std::array<std::uint8_t, 132>>& formations,
                    std::uint32_t entry = 0, int team = 0) {
  if (!PBOOK_isloaded()) PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  (side == 0 ? PBOOK_loadside0 : PBOOK_loadside1)(entry, 0, team);
  Book k = smallbook();
  k.formations = formations;
  k.formationart.clear();
  k.lists[3][0].ref = 0;
  PBOOK_install(k.bytes(), side, 1, 1);
}
inline void install(int side, const std::vector<std::array<std::uint8_t, 22>>& pairs, std::uint32_t entry = 0,
                    int team = 0) {
  // The diagram art of each formation starts with the same pairs.
  if (!PBOOK_isloaded()) PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  (side == 0 ? PBOOK_loadside0 : PBOOK_loadside1)(entry, 0, team);
  std::vector<std::array<std::uint8_t, 132>> f;
  for (const auto& p : pairs) f.push_back(formation(0, 1, 0, 21, p));
  Book k = smallbook();
  k.formations = f;
  k.formationart.clear();
  for (const auto& p : pairs) {
    std::vector<std::uint8_t> art(p.begin(), p.end());
    art.resize(28, 0);
    k.formationart.push_back(art);
  }
  k.lists[3][0].ref = 0;
  PBOOK_install(k.bytes(), side, 1, 1);
}

}  // namespace pbookfix
