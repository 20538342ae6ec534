// A matchmaking client library of our own, standing in for an outside one:
// the ten calls the matchmaking providers make, answered by an in-process
// server that a program or a test configures. Without a server every
// connect fails (no server reachable), so nothing else answers either.
//
// Results: 1 is success; MM_NONEYET from mm_requestgame means no game yet
// (poll again); MM_NOSERVER is the failed connect; anything else ends what
// was asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

inline constexpr int MM_OK = 1;
inline constexpr int MM_NONEYET = 1006;
inline constexpr int MM_NOSERVER = -1;
inline constexpr int MM_NOTCONNECTED = -2;
inline constexpr std::size_t MM_ADDRESSSIZE = 20;
inline constexpr std::size_t MM_RECORDSIZE = 52;

// The library calls a host's join routine with a joiner's 20-byte address.
using MmJoinRoutine = void (*)(const std::uint8_t* address);

// The field widths after a game record's 32-byte name.
struct MmLayout {
  int count = 0;
  int widths[10] = {};
};

int mm_connect(const char* server);
int mm_initialize(const std::uint8_t* info, const MmLayout* layout, std::size_t infosize, std::uint32_t timeoutms);
int mm_loginhost(MmJoinRoutine join);
int mm_loginplayer();
int mm_requestgame(std::uint8_t* address, std::uint8_t* record);
int mm_selectgame(int index);
int mm_fetchgame(int index, std::uint8_t* record);
int mm_updategame(const std::uint8_t* info);
int mm_resetfilter();
void mm_close();

// The in-process server: scripted results and what it was told.
struct MmGame {
  int result = MM_OK;
  std::uint8_t address[MM_ADDRESSSIZE] = {};
  std::uint8_t record[MM_RECORDSIZE] = {};
};
struct MmServer {
  std::string name;  // the server address a connect must name ("" any)
  int connect = MM_OK, initialize = MM_OK, loginhost = MM_OK, loginplayer = MM_OK, select = MM_OK, fetch = MM_OK,
      update = MM_OK, reset = MM_OK;
  // The answers to mm_requestgame in turn; once used up, `requestend`.
  std::deque<MmGame> requests;
  int requestend = 0;
  // The records mm_fetchgame copies, by index.
  std::vector<std::vector<std::uint8_t>> games;
  // What the library was told.
  std::vector<std::string> calls;
  std::vector<std::uint8_t> info;  // the last info block
  MmJoinRoutine join = nullptr;    // the logged-in host's routine
  bool connected = false;
};
// The server the library reaches (null: none). Calls lock the server while
// they run; a test reads it after the calls have returned.
void mm_useserver(MmServer* server);

}  // namespace plat
