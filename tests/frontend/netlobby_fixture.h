// For the tests of the network lobby's screens and chat: a game heap of the
// test's own, diagnostics kept, the dispatch module and the chat lines
// fresh, the game clock at 1000 (given back afterwards) and any pretended
// network game ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"

class NetLobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    DEBUG_setsink([this](std::string_view t) { diagnostics_.emplace_back(t); });
    LOBBY_reset();
    LOBBY_newchatlines(CHAT_LINES, CHAT_LINECHARS);
    clock_ = gameclock;
    gameclock = 1000;
  }
  void TearDown() override {
    netfake::endgame();
    LOBBY_freechatlines();
    LOBBY_reset();
    gameclock = clock_;
    DEBUG_setsink(nullptr);
    GMEM_shutdown();
  }
  // A pretended game with the other machine: ALICE the host, BOB the client.
  NetPlayer* game(bool host) {
    NetPlayer* me = netfake::pretendgame(host ? NETP_HOST : NETP_CLIENT, true);
    EXPECT_NE(me, nullptr);
    if (!me) return nullptr;
    std::snprintf(me->name, sizeof me->name, "%s", host ? "ALICE" : "BOB");
    std::snprintf(netfake::peer()->name, sizeof me->name, "%s", host ? "BOB" : "ALICE");
    netfake::takesends();
    return me;
  }
  void fromPeer(const std::vector<std::uint8_t>& m) {
    LOBBY_dispatch(netfake::peer()->conn, m.data(), static_cast<std::uint32_t>(m.size()), 0);
  }
  void fromSelf(const std::vector<std::uint8_t>& m) {
    LOBBY_dispatch(NETG_localplayer()->conn, m.data(), static_cast<std::uint32_t>(m.size()), 0);
  }
  // A chat message as the layout gives it, its length field the bytes
  // (`extra` zero bytes after the terminator).
  static std::vector<std::uint8_t> chatmessage(std::uint8_t type, std::uint32_t id, const std::string& text,
                                               int extra = 0) {
    std::vector<std::uint8_t> m(CHAT_HEADER + text.size() + 1 + static_cast<std::size_t>(extra), 0);
    m[0] = type;
    m[1] = static_cast<std::uint8_t>(m.size());
    m[2] = static_cast<std::uint8_t>(m.size() >> 8);
    for (int b = 0; b < 4; b++) m[3 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(id >> (8 * b));
    std::copy(text.begin(), text.end(), m.begin() + CHAT_HEADER);
    return m;
  }

  HeapDesc heap_{};
  std::vector<std::string> diagnostics_;
  std::uint32_t clock_ = 0;
};
