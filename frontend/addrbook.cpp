/*
 * Keeps the address book of connection entries, stored as one fixed-size chunk in the settings
 * slot. ADDR_read turns the bytes into entries and repairs them by the field table of each entry's
 * type, and the same tables drive blanking, text entry, option stepping and display. LOBBY
 * routines keep one chosen entry in memory and save it into its own row of the book. The screen
 * routines edit a copy of the book in place, with one undo entry, and do not write it to the store
 * themselves.
 */
#include "frontend/addrbook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"

namespace {

const char* const kAddrDial[] = {"PULSE", "TONE"};
// The space must be in the alphabet, because a blank phone field is stored as one space and would
// otherwise be filtered away on loading.
constexpr const char* kAddrPhone = " 0123456789,-";

// Sizes count the ending zero, so NAME holds 9 characters. DIAL is a choice: its first byte is an
// index into the options, with 1, TONE, as the default.
const AddrField kAddrModem[] = {
    {"NAME", 10, nullptr, 0, 0, nullptr, " "},
    {"DIAL", 0, kAddrDial, 2, 1, nullptr, nullptr},
    {"INIT", 21, nullptr, 0, 0, nullptr, "ATZ"},
    {"PHONE", 21, nullptr, 0, 0, kAddrPhone, " "},
};
const AddrField kAddrTcp[] = {
    {"NAME", 10, nullptr, 0, 0, nullptr, " "},
    {"PASWD", 10, nullptr, 0, 0, nullptr, " "},
    {"ADDR", 31, nullptr, 0, 0, nullptr, " "},
};
const AddrField kAddrIpx[] = {
    {"NAME", 10, nullptr, 0, 0, nullptr, " "},
    {"PASWD", 10, nullptr, 0, 0, nullptr, " "},
    {"HOST", 14, nullptr, 0, 0, nullptr, " "},
};

AddrEntry addrcurrent;

// Byte offsets within a stored entry, 31 apart; type, use mark and label come before the first.
constexpr std::size_t kAddrFieldAt[ADDR_FIELDS] = {13, 44, 75, 106, 137};

// A text ending inside `size` bytes, with only the alphabet's characters
// (others dropped) when there is one.
void addrsound(char* text, std::size_t room, int size, const char* alphabet) {
  // With room 31 and size 10, byte 9 is made zero, so at most 9 characters stay.
  const std::size_t limit = std::min<std::size_t>(room, static_cast<std::size_t>(std::max(size, 1)));
  text[limit - 1] = 0;
  std::size_t n = strnlen(text, limit);
  if (alphabet) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; i++)
      if (std::strchr(alphabet, text[i]) && text[i]) text[k++] = text[i];
    n = k;
  }
  // The whole rest of the room is cleared, so dropped characters do not get written back with the
  // entry.
  std::memset(text + n, 0, room - n);
}

int addrslot() { return storeslots[STORE_SETTINGS]; }

}  // namespace

std::span<const AddrField> ADDR_fields(int type) {
  switch (type) {
    case ADDR_MODEM: return kAddrModem;
    case ADDR_TCP: return kAddrTcp;
    case ADDR_IPX: return kAddrIpx;
    default: return {};
  }
}

// The book is emptied first, so a chunk of the wrong size gives false and an empty book, not a
// half-filled one.
bool ADDR_read(std::span<const std::uint8_t> bytes, AddrBook& book) {
  book = AddrBook{};
  if (bytes.size() != ADDR_CHUNKBYTES) return false;
  for (int i = 0; i < ADDR_ENTRIES; i++) {
    const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(i) * ADDR_ENTRYBYTES;
    AddrEntry& e = book[static_cast<std::size_t>(i)];
    // Larger values become ADDR_NONE, which therefore has to stay the highest type number.
    e.type = std::min<std::uint8_t>(p[0], ADDR_NONE);
    e.inuse = p[1];
    std::memcpy(e.label, p + 2, ADDR_LABELBYTES);
    addrsound(e.label, ADDR_LABELBYTES, static_cast<int>(ADDR_LABELBYTES), nullptr);
    for (int f = 0; f < ADDR_FIELDS; f++) std::memcpy(e.field[f], p + kAddrFieldAt[f], ADDR_FIELDBYTES);
    const std::span<const AddrField> fields = ADDR_fields(e.type);
    for (int f = 0; f < ADDR_FIELDS; f++) {
      char* text = e.field[f];
      // Fields the type does not use have no size or alphabet of their own, but are still made to
      // end inside their room.
      if (f >= static_cast<int>(fields.size())) {
        addrsound(text, ADDR_FIELDBYTES, static_cast<int>(ADDR_FIELDBYTES), nullptr);
        continue;
      }
      const AddrField& d = fields[static_cast<std::size_t>(f)];
      if (d.options) {
        // Read as unsigned, so a byte above 127 cannot pass as a negative index. For DIAL a stored
        // 7 becomes 1, TONE.
        const std::uint8_t v = static_cast<std::uint8_t>(text[0]);
        std::memset(text, 0, ADDR_FIELDBYTES);
        text[0] = static_cast<char>(v < d.optioncount ? v : d.optiondefault);
      } else {
        addrsound(text, ADDR_FIELDBYTES, d.size, d.alphabet);
      }
    }
  }
  return true;
}

void ADDR_write(const AddrBook& book, std::span<std::uint8_t, ADDR_CHUNKBYTES> bytes) {
  // Bytes of the chunk that no member covers are written as zero, so equal books give equal
  // chunks.
  std::fill(bytes.begin(), bytes.end(), 0);
  for (int i = 0; i < ADDR_ENTRIES; i++) {
    std::uint8_t* p = bytes.data() + static_cast<std::size_t>(i) * ADDR_ENTRYBYTES;
    const AddrEntry& e = book[static_cast<std::size_t>(i)];
    p[0] = e.type;
    p[1] = e.inuse;
    std::memcpy(p + 2, e.label, ADDR_LABELBYTES);
    for (int f = 0; f < ADDR_FIELDS; f++) std::memcpy(p + kAddrFieldAt[f], e.field[f], ADDR_FIELDBYTES);
  }
}

// The chunk size is checked before reading, because the buffer has exactly that many bytes. No
// settings slot gives an empty book quietly; a chunk of another size is logged as well.
AddrBook ADDR_load() {
  AddrBook book;
  const int slot = addrslot();
  std::array<std::uint8_t, ADDR_CHUNKBYTES> raw{};
  if (slot == STORE_NONE || BRAM_chunksize("ADDR", slot) != ADDR_CHUNKBYTES) {
    if (slot != STORE_NONE) errorf("ADDR_load - ADDRESS BOOK MISSING OR DAMAGED: AN EMPTY BOOK\n");
    ADDR_read({}, book);
    return book;
  }
  BRAM_readchunk("ADDR", raw.data(), slot);
  ADDR_read(raw, book);
  return book;
}

void ADDR_store(const AddrBook& book) {
  const int slot = addrslot();
  // Writes only over an existing chunk of the right size and otherwise leaves without notice.
  if (slot == STORE_NONE || BRAM_chunksize("ADDR", slot) != ADDR_CHUNKBYTES) return;
  std::array<std::uint8_t, ADDR_CHUNKBYTES> raw{};
  ADDR_write(book, raw);
  BRAM_writechunk("ADDR", raw.data(), slot);
}

std::uint8_t ADDR_typeofsession(int sessiontype) {
  switch (sessiontype) {
    case 6: return ADDR_MODEM;
    case 1: return ADDR_TCP;
    case 0: return ADDR_IPX;
    default: return ADDR_NONE;
  }
}

// Null, the empty text and spaces alone count as blank; a tab does not.
bool ADDR_isblank(const char* text) {
  if (!text) return true;
  for (; *text; text++)
    if (*text != ' ') return false;
  return true;
}

// Option fields get their default index, text fields the blank text of the table. A type without
// fields ends up with only the one-space label.
void ADDR_blank(AddrEntry& entry, std::uint8_t type, std::uint8_t inuse) {
  entry = AddrEntry{};
  entry.type = type;
  entry.inuse = inuse;
  entry.label[0] = ' ';
  const std::span<const AddrField> fields = ADDR_fields(type);
  for (std::size_t f = 0; f < fields.size(); f++) {
    if (fields[f].options) entry.field[f][0] = static_cast<char>(fields[f].optiondefault);
    else std::snprintf(entry.field[f], ADDR_FIELDBYTES, "%s", fields[f].blank);
  }
}

bool ADDR_settext(AddrEntry& entry, int field, const char* text) {
  const std::span<const AddrField> fields = ADDR_fields(entry.type);
  if (!text || field < 0 || field >= static_cast<int>(fields.size())) return false;
  const AddrField& d = fields[static_cast<std::size_t>(field)];
  if (d.options) return false;
  // Longer text is cut to size - 1, and only the part that is kept is checked. Unlike addrsound,
  // one character outside the alphabet refuses the whole text and leaves the entry as it was.
  const std::size_t n = strnlen(text, static_cast<std::size_t>(d.size - 1));
  if (d.alphabet)
    for (std::size_t i = 0; i < n; i++)
      if (!std::strchr(d.alphabet, text[i])) return false;
  char* out = entry.field[field];
  // Cleared before the copy, so text must not point into this same field.
  std::memset(out, 0, ADDR_FIELDBYTES);
  std::memcpy(out, text, n);
  return true;
}

void ADDR_stepoption(AddrEntry& entry, int field) {
  const std::span<const AddrField> fields = ADDR_fields(entry.type);
  if (field < 0 || field >= static_cast<int>(fields.size()) || !fields[static_cast<std::size_t>(field)].options) return;
  const int count = fields[static_cast<std::size_t>(field)].optioncount;
  const int v = static_cast<std::uint8_t>(entry.field[field][0]);
  // The remainder wraps the choice: PULSE 0 goes to TONE 1 and then back to 0. It also brings an
  // index beyond the table back into range.
  entry.field[field][0] = static_cast<char>((v + 1) % count);
}

bool ADDR_complete(const AddrEntry& entry) {
  switch (entry.type) {
    case ADDR_MODEM:
      // Field 1 is left out because it holds the DIAL index: PULSE is 0, which ADDR_isblank would
      // take for an empty text.
      return !ADDR_isblank(entry.field[0]) && !ADDR_isblank(entry.field[2]) && !ADDR_isblank(entry.field[3]);
    case ADDR_TCP:
    case ADDR_IPX:
      return !ADDR_isblank(entry.field[0]) && !ADDR_isblank(entry.field[1]) && !ADDR_isblank(entry.field[2]);
    default: return false;
  }
}

AddrEntry& LOBBY_currententry() { return addrcurrent; }

void LOBBY_loadentry() {
  const AddrBook book = ADDR_load();
  addrcurrent = book[ADDR_CURRENT];
  // Without a type the entry has no fields and counts as incomplete, so old contents of an unused
  // row are not taken up.
  if (!addrcurrent.inuse) addrcurrent.type = ADDR_NONE;
}

// Loads the whole book to replace one row, so the other rows are kept. True means that the entry
// was complete; addrcurrent is not changed here.
bool LOBBY_saveentry(const AddrEntry& entry) {
  if (!ADDR_complete(entry)) return false;
  AddrBook book = ADDR_load();
  book[ADDR_CURRENT] = entry;
  book[ADDR_CURRENT].inuse = 1;
  ADDR_store(book);
  return true;
}

// ---- The ADDRESSbook screen's rules ---------------------------------------------------

int ADDR_selectrow(AddrBookScreen& s, int row) {
  // An unused row is reported before a wrong type. On success the row is copied, so later edits of
  // the book do not reach the chosen entry.
  if (row < 0 || row >= ADDR_BOOKENTRIES) return ADDR_UNUSED;
  const AddrEntry& e = s.book[static_cast<std::size_t>(row)];
  if (e.inuse != ADDR_INUSE) return ADDR_UNUSED;
  if (e.type != s.type) return ADDR_WRONGTYPE;
  addrcurrent = e;
  return ADDR_OK;
}

int ADDR_beginedit(AddrBookScreen& s, int row) {
  if (row < 0 || row >= ADDR_BOOKENTRIES) return ADDR_UNUSED;
  AddrEntry& e = s.book[static_cast<std::size_t>(row)];
  const bool used = e.inuse == ADDR_INUSE;
  if (used && e.type != s.type) return ADDR_WRONGTYPE;
  // Saved before the row is blanked, so that cancelling gives an unused row back as it was.
  s.undo = e;
  s.row = row;
  s.editing = true;
  if (!used) ADDR_blank(e, s.type, ADDR_INUSE);
  e.type = s.type;
  e.inuse = ADDR_INUSE;
  return ADDR_OK;
}

void ADDR_canceledit(AddrBookScreen& s) {
  // Once an edit has ended, the undo entry is out of date and must not be put back.
  if (!s.editing) return;
  s.book[static_cast<std::size_t>(s.row)] = s.undo;
  s.editing = false;
}

void ADDR_endedit(AddrBookScreen& s) { s.editing = false; }

// Only answers whether the user has to be asked; ADDR_clearrow does the clearing.
int ADDR_askclear(const AddrBookScreen& s, int row) {
  if (row < 0 || row >= ADDR_BOOKENTRIES) return ADDR_UNUSED;
  return s.book[static_cast<std::size_t>(row)].inuse == ADDR_INUSE ? ADDR_ASK : ADDR_UNUSED;
}

void ADDR_clearrow(AddrBookScreen& s, int row) {
  if (row < 0 || row >= ADDR_BOOKENTRIES) return;
  AddrEntry& e = s.book[static_cast<std::size_t>(row)];
  // The type is passed by value, so it survives although ADDR_blank resets the entry first. The
  // row keeps it but counts as unused.
  ADDR_blank(e, e.type, 0);
}

// A text field returns a pointer into the entry itself, valid only as long as the entry lives and
// changing with it. Options return the table's words, and a field out of range gives an empty
// text.
const char* ADDR_fieldtext(const AddrEntry& entry, int field) {
  const std::span<const AddrField> fields = ADDR_fields(entry.type);
  if (field < 0 || field >= static_cast<int>(fields.size())) return "";
  const AddrField& d = fields[static_cast<std::size_t>(field)];
  if (d.options) {
    const int v = static_cast<std::uint8_t>(entry.field[field][0]);
    return d.options[v < d.optioncount ? v : d.optiondefault];
  }
  return entry.field[field];
}
