/*
 * Splits outgoing text into "NAME: line" messages, checks and relays incoming ones, and keeps
 * received lines in a ring for display. Sending stores nothing: a line enters the ring only when
 * LOBBY_receivechat accepts a message 25. A client's text therefore goes to the host as 24, is
 * checked there against the sending connection, and is broadcast as 25. LOBBY_newchatlines must
 * run before lines can be kept, since without it the ring is empty and arriving lines are
 * discarded.
 */
#include "frontend/chat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/shelllog.h"
#include "net/netgame.h"
#include "render/images/font.h"
#include "ui/msgfmt.h"

namespace {

struct ChatLines {
  std::vector<std::array<char, CHAT_LINECHARS + 1>> lines;
  int width = CHAT_LINECHARS;
  int cursor = 0;
  bool newline = false;
};
ChatLines chat;

void chatblank(std::array<char, CHAT_LINECHARS + 1>& line) {
  line.fill(0);
  line[0] = ' ';
}

// Returns false so that each failed check can log its reason and leave in one statement.
bool chatdrop(std::uint8_t type, const char* why) {
  errorf("LOBBY_receivechat - MESSAGE %u DROPPED: %s\n", type, why);
  return false;
}

// Assembled byte by byte, so neither the machine's byte order nor the alignment of p matters.
std::uint16_t chatget16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t chatget32(const std::uint8_t* p) {
  return chatget16(p) | static_cast<std::uint32_t>(chatget16(p + 2)) << 16;
}

// The line at the cursor takes the text (cut to a line and terminated).
void chatstore(const char* text) {
  // This also protects the modulo below, which would divide by zero with no lines.
  if (chat.lines.empty()) return;
  auto& line = chat.lines[static_cast<std::size_t>(chat.cursor)];
  // Zeroing the whole line removes the older, perhaps longer text and supplies the terminator, as
  // width is at most 100 in an array of 101.
  line.fill(0);
  const std::size_t n = strnlen(text, static_cast<std::size_t>(chat.width));
  std::memcpy(line.data(), text, n);
  if (n == 0) line[0] = ' ';
  // With 30 lines, cursor 29 wraps to 0, where the oldest line is overwritten next.
  chat.cursor = (chat.cursor + 1) % static_cast<int>(chat.lines.size());
  chat.newline = true;
  // The run's log keeps what was said (a network run is checked by it).
  SHELL_logline("chat " + std::string(line.data(), n));
}

}  // namespace

void LOBBY_newchatlines(int count, int width) {
  count = std::clamp(count, 1, CHAT_LINES);
  chat.width = std::clamp(width, 1, CHAT_LINECHARS);
  chat.lines.assign(static_cast<std::size_t>(count), {});
  // The lines were just assigned as zeros; this gives each its single space and resets the cursor,
  // which could lie past a smaller count.
  LOBBY_clearchatlines();
}

void LOBBY_freechatlines() { chat = ChatLines{}; }

void LOBBY_clearchatlines() {
  for (auto& line : chat.lines) chatblank(line);
  chat.cursor = 0;
  chat.newline = false;
}

// The pointer leads into the ring itself, so it must not be kept across LOBBY_newchatlines or
// LOBBY_freechatlines.
const char* LOBBY_chatline(int n) {
  if (n < 0 || n >= static_cast<int>(chat.lines.size())) return "";
  return chat.lines[static_cast<std::size_t>(n)].data();
}
int LOBBY_chatcount() { return static_cast<int>(chat.lines.size()); }
int LOBBY_chatcursor() { return chat.cursor; }
bool LOBBY_chatnewline() { return chat.newline; }
void LOBBY_clearchatnewline() { chat.newline = false; }

int LOBBY_chatsplit(const char* name, const char* text, char out[][CHAT_LINECHARS + 1], int room) {
  if (!name || !text || room <= 0) return 0;
  // Cutting the name to 97 characters leaves a budget of at least 1 below; with a budget of 0 the
  // cutting loop would never advance.
  const std::string who(name, strnlen(name, CHAT_LINECHARS - 3));
  const std::string whole(text, strnlen(text, CHAT_MAXTEXT));
  // The formatter's lines first (by pixels), each then cut so that the
  // prefixed line keeps inside a chat line.
  const int width = CHAT_ENTRYWIDTH - FONT_textwidth(CHAT_FONT, who) - FONT_textwidth(CHAT_FONT, ": ");
  // The 2 is for ": ". A name of 3 characters leaves 100 - 3 - 2 = 95 for text on each line.
  const std::size_t budget = static_cast<std::size_t>(CHAT_LINECHARS) - who.size() - 2;
  constexpr int kSlots = static_cast<int>(CHAT_MAXTEXT) + 1;
  std::vector<PrmText> slots(kSlots + 1, 0);
  // Slot 0 tells the formatter how many slots follow, hence the extra element and the loop from 1.
  slots[0] = kSlots;
  std::vector<std::string> pieces;
  if (width > 0) {
    const char* const noargs[1] = {nullptr};
    MSGFMT_format(whole.c_str(), noargs, slots.data(), static_cast<std::int16_t>(width), CHAT_FONT);
    for (int i = 1; i <= kSlots; i++)
      if (slots[static_cast<std::size_t>(i)]) pieces.emplace_back(reinterpret_cast<const char*>(slots[static_cast<std::size_t>(i)]));
    // The pieces are already copied into strings, so the formatter's texts can be released here.
    MSGFMT_free(slots.data());
  }
  // Reached when the name takes up the whole width or the formatter gives no lines; the budget
  // alone then cuts the text.
  if (pieces.empty()) pieces.push_back(whole);
  int count = 0;
  for (const std::string& piece : pieces) {
    std::size_t at = 0;
    // Testing at the end lets an empty piece still produce one line holding just the name prefix.
    do {
      if (count >= room) return count;
      const std::string part = piece.substr(at, budget);
      std::snprintf(out[count], CHAT_LINECHARS + 1, "%s: %s", who.c_str(), part.c_str());
      count++;
      at += budget;
    } while (at < piece.size());
  }
  return count;
}

int LOBBY_sendchat(NetPlayer* player, const char* text) {
  if (!player || !text || !text[0]) return 0;
  NetPlayer* me = NETG_localplayer();
  if (!me) return 0;
  // The local player's role picks the route, while `player` supplies the name and id put in the
  // message.
  const bool host = (me->flags & NETP_HOST) != 0;
  char lines[CHAT_MAXTEXT + 1][CHAT_LINECHARS + 1];
  const int count = LOBBY_chatsplit(player->name, text, lines, static_cast<int>(CHAT_MAXTEXT) + 1);
  // For "BOB" and "HELLO" this is 3 + 5 + 11 = 19: 7 of header, 10 for "BOB: HELLO", the
  // terminator and one spare zero.
  const std::uint32_t length = static_cast<std::uint32_t>(strnlen(player->name, sizeof player->name)) +
                               static_cast<std::uint32_t>(strnlen(text, CHAT_MAXTEXT)) + 11;
  NetPlayer* hostplayer = nullptr;
  if (!host)
    for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
      if (p->flags & NETP_HOST) {
        hostplayer = p;
        break;
      }
  int sent = 0;
  for (int i = 0; i < count; i++) {
    // Every message is the length field's bytes long; the line and its
    // terminator always fit (the line is shorter than the whole text).
    std::vector<std::uint8_t> m(length, 0);
    m[0] = host ? LOBBYMSG_CHAT : LOBBYMSG_CHATUP;
    m[1] = static_cast<std::uint8_t>(length);
    m[2] = static_cast<std::uint8_t>(length >> 8);
    for (int b = 0; b < 4; b++) m[3 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(player->id >> (8 * b));
    const std::size_t n = std::min<std::size_t>(std::strlen(lines[i]), length - CHAT_HEADER - 1);
    std::memcpy(m.data() + CHAT_HEADER, lines[i], n);
    if (host) NETG_broadcast(m.data(), static_cast<int>(length), 0);
    else if (hostplayer) NETG_sendto(hostplayer, m.data(), static_cast<int>(length));
    else continue;
    sent++;
  }
  return sent;
}

bool LOBBY_receivechat(NetConnection* conn, const std::uint8_t* m, std::uint32_t n) {
  if (!m || n < 1) return false;
  const std::uint8_t type = m[0];
  if (type != LOBBYMSG_CHAT && type != LOBBYMSG_CHATUP) return false;
  // The minimum of 9 covers the header, one character and a terminator, so the fixed-offset reads
  // below stay inside the message.
  if (n < CHAT_HEADER + 2 || n > CHAT_MAXMESSAGE) return chatdrop(type, "wrong length");
  if (chatget16(m + 1) != n) return chatdrop(type, "length field is not the bytes received");
  const char* text = reinterpret_cast<const char*>(m + CHAT_HEADER);
  // Must precede chatstore and strlen, which both rely on finding a terminator within the received
  // bytes.
  if (!std::memchr(text, 0, n - CHAT_HEADER)) return chatdrop(type, "text not terminated");
  // The sender is taken from the connection, not from the id in the message, which is only
  // compared with it later.
  NetPlayer* sender = NETG_playerbyconn(conn);
  if (!sender) return chatdrop(type, "no such player");
  if (type == LOBBYMSG_CHAT) {
    if (!(sender->flags & NETP_HOST)) return chatdrop(type, "not from the host");
    chatstore(text);
    return true;
  }
  // A client's line: only the host relays it, and only as the client's own.
  const NetPlayer* me = NETG_localplayer();
  if (!me || !(me->flags & NETP_HOST)) return chatdrop(type, "only a host takes it");
  if (sender->flags & NETP_LOCAL) return chatdrop(type, "not from a client");
  if (chatget32(m + 3) != sender->id) return chatdrop(type, "another player's id");
  // Only lines to be relayed are refused for length; a long message 25 is cut by chatstore
  // instead.
  if (std::strlen(text) > static_cast<std::size_t>(CHAT_LINECHARS)) return chatdrop(type, "longer than a line");
  // The received bytes are const, so the type is changed in a copy; its size stays n and the
  // length field still holds.
  std::vector<std::uint8_t> relay(m, m + n);
  relay[0] = LOBBYMSG_CHAT;
  NETG_broadcast(relay.data(), static_cast<int>(n), 0);
  return true;
}
