// The lobby's chat lines and their two game messages.
//
// Thirty lines of 100 characters live from the network's start
// (LOBBY_netbegin) to its end; an empty line holds one space. A cursor
// names the next line to write (wrapping, so the 31st line overwrites the
// oldest) and a new-line flag tells the CHAT screen and window that a line
// arrived.
//
// Messages (little-endian):
//   24  {24, u16 length, u32 sender's player id, "NAME: line" and its
//       terminator}: a client's line, sent to the host only
//   25  the same layout: a line for every player, sent by the host
//
// Settled here:
// - The length field is the length of the sender's name plus the length
//   of the whole entered text plus 11, the same in every line of one text;
//   each message is sent as that many bytes, zero after the terminator, so
//   the field is exactly the bytes received. A message whose field differs
//   from its bytes, whose text is not terminated inside it, or that is
//   shorter than a header and one character, is dropped with a diagnostic.
// - The host relays a client's line (24 becomes 25, the bytes otherwise
//   unchanged) only when its player id is that client's own and its text
//   is at most a line (100 characters) long. 25 is taken only from the
//   host (the host's own copy comes back to it through the receive ring).
// - A text is split by the message formatter to the entry's width less the
//   sender's name and ": "; a formatted line is further cut so that
//   "NAME: line" never passes 100 characters (a font not loaded measures
//   nothing), and a text is taken up to CHAT_MAXTEXT characters.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetConnection;
struct NetPlayer;

inline constexpr std::uint8_t LOBBYMSG_CHATUP = 24;
inline constexpr std::uint8_t LOBBYMSG_CHAT = 25;
inline constexpr int CHAT_LINES = 30;
inline constexpr int CHAT_LINECHARS = 100;
inline constexpr int CHAT_ENTRYCHARS = 79;   // the CHAT screen's outgoing entry
inline constexpr int CHAT_ENTRYWIDTH = 340;  // its width in pixels
inline constexpr std::int16_t CHAT_FONT = 0;
inline constexpr std::uint32_t CHAT_HEADER = 7;     // type, length, player id
inline constexpr std::size_t CHAT_MAXTEXT = 255;    // longest text sent at once
inline constexpr std::uint32_t CHAT_MAXMESSAGE = CHAT_HEADER + 20 + CHAT_MAXTEXT + 11;

// Creates the lines (count lines of width characters, at most the sizes
// above), blank, cursor 0. LOBBY_freechatlines gives them back.
void LOBBY_newchatlines(int count, int width);
void LOBBY_freechatlines();
// Every line blank, the cursor 0, the new-line flag clear.
void LOBBY_clearchatlines();
// Line n (0 .. count-1; "" outside or before the lines exist).
const char* LOBBY_chatline(int n);
int LOBBY_chatcount();
int LOBBY_chatcursor();
bool LOBBY_chatnewline();
void LOBBY_clearchatnewline();

// Sends a text as chat lines of `player` (the host to every player as 25,
// a client to the host as 24). Returns the number of lines sent.
int LOBBY_sendchat(NetPlayer* player, const char* text);
// The lines a text makes for a sender's name ("NAME: line" each).
int LOBBY_chatsplit(const char* name, const char* text, char out[][CHAT_LINECHARS + 1], int room);
// Messages 24 and 25 from the dispatch table. False: dropped.
bool LOBBY_receivechat(NetConnection* conn, const std::uint8_t* message, std::uint32_t length);
