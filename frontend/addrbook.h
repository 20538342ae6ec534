// The address book: saved connection settings of the network connect
// screens, chunk ADDR of the settings store (nine entries of 168 bytes).
//
// Entry layout (bytes):
//     0   1  type: 0 modem, 1 TCP/IP, 2 IPX, 3 none
//     1   1  in use: 170 in entries 0-7 (the book), nonzero in entry 8
//     2  11  label shown in the book (up to 10 characters)
//    13  31  field 1      44  31  field 2      75  31  field 3
//   106  31  field 4     137  31  field 5
// Entries 0-7 are the book shown on ADDRESSbook; entry 8 is the current
// entry, the settings a connect screen used last.
//
// Fields by type (label, size with terminator, options or characters):
//   modem   "NAME" 10, "DIAL" PULSE/TONE (default TONE), "INIT" 21 ("ATZ"),
//           "PHONE" 21 of " 0123456789,-"
//   TCP/IP  "NAME" 10, "PASWD" 10, "ADDR" 31
//   IPX     "NAME" 10, "PASWD" 10, "HOST" 14 (the game name)
//
// Settled here:
// - An option field keeps its index in the field's first byte.
// - The chunk is read field by field and made sound as it is read: each
//   text field ends inside its size for the entry's type (the label inside
//   its 11 bytes), a type above 3 reads as 3 (none), an option index past
//   its options takes the option's default, the phone field keeps only its
//   characters. A chunk of the wrong size (or none) is an empty book.
// - The current entry is one record in memory shared with the connect
//   screens; it reaches the store only through LOBBY_saveentry, and only
//   when it is complete.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint8_t ADDR_MODEM = 0;
inline constexpr std::uint8_t ADDR_TCP = 1;
inline constexpr std::uint8_t ADDR_IPX = 2;
inline constexpr std::uint8_t ADDR_NONE = 3;
inline constexpr std::uint8_t ADDR_INUSE = 170;
inline constexpr int ADDR_BOOKENTRIES = 8;
inline constexpr int ADDR_CURRENT = 8;
inline constexpr int ADDR_ENTRIES = 9;
inline constexpr int ADDR_FIELDS = 5;
inline constexpr std::size_t ADDR_LABELBYTES = 11;
inline constexpr std::size_t ADDR_FIELDBYTES = 31;
inline constexpr std::size_t ADDR_ENTRYBYTES = 168;
inline constexpr std::size_t ADDR_CHUNKBYTES = 1512;

struct AddrEntry {
  std::uint8_t type = ADDR_NONE;
  std::uint8_t inuse = 0;
  char label[ADDR_LABELBYTES] = {};
  char field[ADDR_FIELDS][ADDR_FIELDBYTES] = {};
};
static_assert(sizeof(AddrEntry) == ADDR_ENTRYBYTES);
static_assert(ADDR_ENTRIES * ADDR_ENTRYBYTES == ADDR_CHUNKBYTES);

using AddrBook = std::array<AddrEntry, ADDR_ENTRIES>;

// A field of an entry type: a text of `size` bytes with its terminator
// (limited to `alphabet` when set) or, with options, an option index.
struct AddrField {
  const char* label;
  int size;
  const char* const* options;  // null: a text field
  int optioncount;
  int optiondefault;
  const char* alphabet;        // null: any character
  const char* blank;           // what a blanked entry holds (text fields)
};
// The fields of a type (0-2; none for others) and their count.
std::span<const AddrField> ADDR_fields(int type);

// The chunk read field by field and made sound; false (and an empty book)
// when it is not a whole chunk.
bool ADDR_read(std::span<const std::uint8_t> bytes, AddrBook& book);
void ADDR_write(const AddrBook& book, std::span<std::uint8_t, ADDR_CHUNKBYTES> bytes);
// The book read from / written to the settings store (an empty book when
// the store has no sound chunk; the write is skipped then).
AddrBook ADDR_load();
void ADDR_store(const AddrBook& book);

// Entry type of a session type (modem 6, TCP/IP 1, IPX 0; else none).
std::uint8_t ADDR_typeofsession(int sessiontype);
// Whether a text counts as empty (only spaces, or nothing).
bool ADDR_isblank(const char* text);

// An entry blanked for a type: options take their default, "INIT" "ATZ",
// other text fields a space; marked in use when `inuse`.
void ADDR_blank(AddrEntry& entry, std::uint8_t type, std::uint8_t inuse);
// A text field set, cut to its size and limited to its characters. False:
// not a text field of the entry's type, or a character outside the
// alphabet (the field is then left as it was).
bool ADDR_settext(AddrEntry& entry, int field, const char* text);
// An option field stepped to its next option (wrapping).
void ADDR_stepoption(AddrEntry& entry, int field);
// Whether the entry is complete enough to keep as the current entry
// (modem: name, init and phone; TCP/IP and IPX: name, password and
// third field all non-empty).
bool ADDR_complete(const AddrEntry& entry);

// The current entry shared with the connect screens.
AddrEntry& LOBBY_currententry();
// Entry 8 of the stored book into the current entry (type 3 when it is
// not in use).
void LOBBY_loadentry();
// The entry saved as entry 8 when it is complete (its in-use byte 1).
// True: saved.
bool LOBBY_saveentry(const AddrEntry& entry);

// ---- The ADDRESSbook screen's rules ------------------------------------------------

// Results of the book's actions; the message texts the screen shows.
enum AddrResult { ADDR_OK = 0, ADDR_WRONGTYPE = 1, ADDR_UNUSED = 2, ADDR_ASK = 3 };
inline constexpr const char* ADDR_WRONGTYPETEXT = "ENTRY IS OF WRONG TYPE";
inline constexpr const char* ADDR_UNUSEDTEXT = "UNUSED ENTRY";

struct AddrBookScreen {
  AddrBook book;
  std::uint8_t type = ADDR_NONE;  // the book's type
  int row = 0;                    // the list cursor
  int mode = 0;                   // 0 select, 1 edit, 2 clear
  AddrEntry undo;                 // the entry before its edit
  bool editing = false;
};
// Select mode: an entry in use of the book's type becomes the current entry.
int ADDR_selectrow(AddrBookScreen& s, int row);
// Edit mode: the entry is kept as the undo copy, takes the book's type
// (blanked first when unused) and is marked in use.
int ADDR_beginedit(AddrBookScreen& s, int row);
// Back in the detail grid (or a cancelled label): the undo copy returns.
void ADDR_canceledit(AddrBookScreen& s);
// "SAVE" in the detail grid: the edits are kept.
void ADDR_endedit(AddrBookScreen& s);
// Clear mode: ADDR_ASK for an entry in use (the screen asks), else
// ADDR_UNUSED; ADDR_clearrow blanks it and marks it unused.
int ADDR_askclear(const AddrBookScreen& s, int row);
void ADDR_clearrow(AddrBookScreen& s, int row);
// The text a field shows in the detail grid (an option's name, or the text).
const char* ADDR_fieldtext(const AddrEntry& entry, int field);
