// The network lobby's screens as drawn: IPXconnect, TCP/IPconnect,
// MODEMconnect and SERIALconnect (MAINmenu's network entries), the
// ADDRESSbook they open, the CHAT screen every connect ends in and the
// waiting menu of a network match. Their rules live beside them
// (frontend/connect.h, frontend/addrbook.h, frontend/chatrules.h,
// frontend/waitmenu.h); these screens draw them and hand them the events.
//
// Items of the front end's screen package (local texts; row markers are
// sub-objects 21 + row):
//   LOBBY_TCPMENU     6 rows  NAME, PASSWORD, ADDRESS, ADDRESS BOOK, HOST, JOIN;
//                     labels 1-6, values 7-12, the title 13
//   LOBBY_IPXMENU     5 rows  NAME, PASSWORD, ADDRESS BOOK, HOST, JOIN (as above)
//   LOBBY_IPXGAMES    5 rows of found games, texts 1-5
//   LOBBY_MODEMMENU   8 rows  NAME, MODEMS, DIAL, INIT, PHONE, ADDRESS BOOK,
//                     ANSWER, DIAL (as above)
//   LOBBY_SERIALMENU  4 rows  NAME, PORT, HOST, JOIN (as above)
//   LOBBY_BOOKMENU    3 rows  SELECT ENTRY, EDIT ENTRY, CLEAR ENTRY
//   LOBBY_BOOKLIST    8 rows, the book's entries (label or "EMPTY")
//   LOBBY_BOOKDETAIL  6 rows, the entry's field labels and values and SAVE
//   LOBBY_CHATMENU    3 rows  DISCONNECT, EJECT PLYR, START / CONTINUE
//   LOBBY_CHATPLAYERS 8 rows of player names
//   LOBBY_CHATLINES   9 rows of chat lines, then the outgoing entry (text 10)
//   LOBBY_WAITMENU    3 rows  PAUSE, CHAT, DISCONNECT
//
// Settled here:
// - A text field is edited in the toolkit's text-entry pop-up; the phone
//   field refuses (keeps its old text on) an entry with a character
//   outside its alphabet.
// - The panels a connect or a refusal shows are the front end's message
//   boxes; the "WAITING FOR CONNECT" and "CONNECTING..." panels are pop-up
//   panels without buttons, up for the length of the blocking call.
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr std::uint16_t LOBBY_TCPMENU = 4408;
inline constexpr std::uint16_t LOBBY_IPXMENU = 4416;
inline constexpr std::uint16_t LOBBY_IPXGAMES = 4424;
inline constexpr std::uint16_t LOBBY_MODEMMENU = 4432;
inline constexpr std::uint16_t LOBBY_SERIALMENU = 4440;
inline constexpr std::uint16_t LOBBY_BOOKMENU = 4448;
inline constexpr std::uint16_t LOBBY_BOOKLIST = 4456;
inline constexpr std::uint16_t LOBBY_BOOKDETAIL = 4464;
inline constexpr std::uint16_t LOBBY_CHATMENU = 4472;
inline constexpr std::uint16_t LOBBY_CHATPLAYERS = 4480;
inline constexpr std::uint16_t LOBBY_CHATLINES = 4488;
inline constexpr std::uint16_t LOBBY_WAITMENU = 4496;

inline constexpr int LOBBY_TCPROWS = 6;
inline constexpr int LOBBY_IPXROWS = 5;
inline constexpr int LOBBY_IPXGAMEROWS = 5;
inline constexpr int LOBBY_MODEMROWS = 8;
inline constexpr int LOBBY_SERIALROWS = 4;
inline constexpr int LOBBY_BOOKROWS = 3;
inline constexpr int LOBBY_BOOKLISTROWS = 8;
inline constexpr int LOBBY_BOOKDETAILROWS = 6;
inline constexpr int LOBBY_CHATMENUROWS = 3;
inline constexpr int LOBBY_WAITROWS = 3;

extern ScreenDesc CONNECTipx, CONNECTtcp, CONNECTserial, CONNECTmodem, ADDRESSbook, CHATscreen, WAITmenu;

// The openers of MAINmenu's network entries.
void LOBBY_openipx();
void LOBBY_opentcp();
void LOBBY_openmodem();
void LOBBY_openserial();
// The select sound (effect 36) is let finish before TCP/IPconnect's
// blocking look-up of the local address, for at most LOBBY_SOUNDWAITMS
// (false: it was still playing then).
inline constexpr int LOBBY_SELECTEFFECT = 36;
inline constexpr int LOBBY_NEWLINEEFFECT = 31;
inline constexpr std::uint32_t LOBBY_SOUNDWAITMS = 2000;
bool LOBBY_waitselectsound();
// HOST and a join of IPXconnect: with the IPX session already holding a
// game, "ALREADY CONNECTED" / "DISCONNECT?" first (frontend/connect.h).
void LOBBY_confirmsession(void (*action)());
// ADDRESSbook for the entries of a session type (modem 6, TCP/IP 1, IPX 0).
void LOBBY_openbook(int sessiontype);
// Mode 0 pushes CHAT (from the in-game menus and the waiting menu); mode 1
// is the entry after a connect: the link-broken flag cleared, the match
// teams preset (away 19, home 3) and the screen replaced by CHAT.
void LOBBY_chatscreen(int mode);
// The CHAT screen's polling of joiners (the host's, in the front end)
// stops; whether it runs.
void CHAT_stopprocess();
bool CHAT_polling();
// The CHAT screen's outgoing window empties and hides (the lobby is being
// left for the game set-up or by DISCONNECT).
void CHAT_hideentry();
