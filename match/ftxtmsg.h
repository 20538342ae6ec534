// The field texts over the network: the host decides what is written over
// the field and the client repeats it. Four game messages, written and
// read field by field, little-endian:
//   52 show a banner:  u8 52, u8 sub, then by sub: 0, 2, 4 nothing;
//                      1 u16 index, u16 ticks; 3 u16 team; 6 u16 picture.
//   53 close a text:   u8 53, u8 sub (0-6), u16 value, u16 0; sub 6 is the
//                      two bytes alone.
//   54 field message:  u8 54, u8 type (0-13), three i32 at 2, 6, 10 as the
//                      type uses them, a 20-byte text field at 14 for the
//                      record line (4) and the caption (13, u32 flag at 2).
//   55 play event:     u8 55, i16 kind, i16 value, i16 first and second
//                      player (team << 8 | slot, -1 none).
//
// Settled here:
// - Everything is taken only from the host's link, on a client; the one
//   exception is the penalty answer (54 type 12), taken only on the host.
// - A message is taken only at its exact length with every field in
//   range: banner index 0-11, team 0-1, field slots 0-10 of a player who
//   exists, roster indexes inside the team's tables, portraits inside the
//   portrait pack, penalty kinds 0-18, record indexes 0-15, texts ended by
//   a NUL inside their 20 bytes. Anything else is dropped whole with a
//   diagnostic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct NetConnection;

inline constexpr std::uint8_t NETM_FTXTBANNER = 52;
inline constexpr std::uint8_t NETM_FTXTCLOSE = 53;
inline constexpr std::uint8_t NETM_FTXTEVENT = 54;
inline constexpr std::uint8_t NETM_FTXTPLAY = 55;
inline constexpr std::size_t FTXT_TEXTFIELD = 20;
inline constexpr std::size_t FTXT_EVENTLONG = 14 + FTXT_TEXTFIELD;  // 34
inline constexpr std::size_t FTXT_PLAYBYTES = 9;
static_assert(FTXT_EVENTLONG == 34);

// The exact lengths; 0 for a sub or type that does not exist.
std::size_t FTXT_bannerlength(int sub);
std::size_t FTXT_closelength(int sub);
std::size_t FTXT_eventlength(int type, bool withtext);

// The messages' bytes (empty for a sub or type that does not exist). A text
// longer than 19 characters is cut to 19.
std::vector<std::uint8_t> FTXT_bannerbytes(int sub, int a, int b);
std::vector<std::uint8_t> FTXT_closebytes(int sub, int value);
std::vector<std::uint8_t> FTXT_eventbytes(int type, std::int32_t a, std::int32_t b, std::int32_t c,
                                          std::string_view text);
std::vector<std::uint8_t> FTXT_playeventbytes(int kind, int value, int first, int second);

// The host's sends: broadcasts to every client.
void FTXT_sendbanner(int sub, int a, int b);
void FTXT_sendclose(int sub, int value);
void FTXT_sendmessage(int type, int a, int b, int c, std::string_view text);
void FTXT_sendplayevent(int kind, int value, int first, int second);

// The receive hooks of the dispatcher: 1 when the message was taken.
int FTXT_netbanner(const NetConnection* from, std::span<const std::uint8_t> message);
int FTXT_nettext(const NetConnection* from, std::span<const std::uint8_t> message);
int FTXT_netevent(const NetConnection* from, std::span<const std::uint8_t> message);
int FTXT_netplayevent(const NetConnection* from, std::span<const std::uint8_t> message);
