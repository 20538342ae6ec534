/*
 * Answers the matchmaking calls from the scripted results in the current MmServer, and records in
 * it what the caller did. A connect has to succeed first: until then the calls that go through
 * mmconnected return MM_NOTCONNECTED. One mutex is held for the whole of each call, so calls from
 * several threads run one after another.
 */
#include "platform/matchlib.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

std::mutex mmlock;
// Not owned: whoever sets it keeps the server alive until another, or null, is set.
MmServer* mmserver = nullptr;

// The server when connected; null otherwise. Called with mmlock held.
MmServer* mmconnected(const char* call) {
  if (!mmserver) return nullptr;
  // Logged before the connection is checked, so refused calls show in the log as well.
  mmserver->calls.emplace_back(call);
  return mmserver->connected ? mmserver : nullptr;
}

}  // namespace

void mm_useserver(MmServer* server) {
  std::lock_guard g(mmlock);
  mmserver = server;
}

int mm_connect(const char* server) {
  std::lock_guard g(mmlock);
  if (!mmserver || !server) return MM_NOSERVER;
  mmserver->calls.emplace_back("connect");
  if (!mmserver->name.empty() && mmserver->name != server) return MM_NOSERVER;
  // Any scripted result but MM_OK also ends an earlier connection.
  mmserver->connected = mmserver->connect == MM_OK;
  return mmserver->connect;
}

int mm_initialize(const std::uint8_t* info, const MmLayout* layout, std::size_t infosize, std::uint32_t) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("initialize");
  if (!s) return MM_NOTCONNECTED;
  if (!info || !layout || layout->count > 10) return 0;
  // The size kept here is also the number of bytes mm_updategame copies later.
  s->info.assign(info, info + infosize);
  return s->initialize;
}

int mm_loginhost(MmJoinRoutine join) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("loginhost");
  if (!s) return MM_NOTCONNECTED;
  // A refused login leaves the routine stored before in place.
  if (s->loginhost == MM_OK) s->join = join;
  return s->loginhost;
}

int mm_loginplayer() {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("loginplayer");
  return s ? s->loginplayer : MM_NOTCONNECTED;
}

int mm_requestgame(std::uint8_t* address, std::uint8_t* record) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("requestgame");
  if (!s) return MM_NOTCONNECTED;
  if (s->requests.empty()) return s->requestend;
  // Copied, because pop_front destroys the queue's own element.
  const MmGame game = s->requests.front();
  s->requests.pop_front();
  if (game.result == MM_OK) {
    if (address) std::memcpy(address, game.address, MM_ADDRESSSIZE);
    if (record) std::memcpy(record, game.record, MM_RECORDSIZE);
  }
  return game.result;
}

int mm_selectgame(int) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("selectgame");
  return s ? s->select : MM_NOTCONNECTED;
}

int mm_fetchgame(int index, std::uint8_t* record) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("fetchgame");
  if (!s) return MM_NOTCONNECTED;
  if (index < 0 || static_cast<std::size_t>(index) >= s->games.size() || !record) return 0;
  const std::vector<std::uint8_t>& r = s->games[static_cast<std::size_t>(index)];
  // Cleared first so that a short record is padded with zeros: 40 stored bytes leave the last 12
  // at zero. Longer ones are cut at MM_RECORDSIZE.
  std::memset(record, 0, MM_RECORDSIZE);
  std::memcpy(record, r.data(), std::min(r.size(), MM_RECORDSIZE));
  return s->fetch;
}

int mm_updategame(const std::uint8_t* info) {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("updategame");
  if (!s) return MM_NOTCONNECTED;
  // The caller's block must be at least as long as the one given to mm_initialize; before that
  // call there is nothing to overwrite and the copy is skipped.
  if (info && !s->info.empty()) std::memcpy(s->info.data(), info, s->info.size());
  return s->update;
}

int mm_resetfilter() {
  std::lock_guard g(mmlock);
  MmServer* s = mmconnected("resetfilter");
  return s ? s->reset : MM_NOTCONNECTED;
}

void mm_close() {
  std::lock_guard g(mmlock);
  if (!mmserver) return;
  mmserver->calls.emplace_back("close");
  // Only the connection and the join routine are dropped; the call log, info block and unused
  // answers remain to be read.
  mmserver->connected = false;
  mmserver->join = nullptr;
}

}  // namespace plat
