// The ADDRESSbook screen over the book's rules (frontend/addrbook.h): the
// mode menu, the list of entries 0-7 and the detail grid of the entry
// under the list cursor, which takes the focus while an entry is edited.
#include "frontend/netscreens.h"

#include <cstdio>
#include <span>
#include <string>

#include "frontend/addrbook.h"
#include "frontend/femsg.h"
#include "frontend/netscrkit.h"
#include "render/2d/presenthelp.h"
#include "ui/control.h"
#include "ui/menu.h"

namespace {

// The one instance, books, is shared by the handlers below, because the menu and pop-up callbacks
// carry no context of their own. shownrow is the entry the detail grid was last filled from; -1
// matches no row. field and edittext carry the pending edit from bookdetailrow to bookfieldok and
// bookfielddone.
struct BookScreen {
  AddrBookScreen rules;
  LobbyMenu m;
  LobbyMenu list;
  LobbyMenu detail;
  int shownrow = -1;
  int field = 0;          // the text field being edited
  std::string edittext;   // its text while the pop-up edits it
};
BookScreen books;
// booktype and bookrow stay outside BookScreen because LOBBY_openbook sets them before the screen
// is pushed and bookenter resets everything inside books.
std::uint8_t booktype = ADDR_NONE;
int bookrow = 0;

// The menu tables below hold pointers into these buffers, so a text is changed in place and its
// item redrawn; the arrays must outlive the menus.
char booklabels[LOBBY_BOOKLISTROWS][ADDR_LABELBYTES + 8];
char bookfieldlabels[LOBBY_BOOKDETAILROWS][12];
char bookfieldvalues[LOBBY_BOOKDETAILROWS][ADDR_FIELDBYTES + 1];

// Rewrites the eight labels from the book. It also runs before the list menu is built, when it
// fills the buffers and skips the redraw.
void booklistshow() {
  for (int n = 0; n < LOBBY_BOOKLISTROWS; n++) {
    const AddrEntry& e = books.rules.book[static_cast<std::size_t>(n)];
    // The precision ends the read after ADDR_LABELBYTES characters even when the label has no
    // terminating null.
    std::snprintf(booklabels[n], sizeof booklabels[n], "%.*s", static_cast<int>(ADDR_LABELBYTES), e.inuse ? e.label : "EMPTY");
    // A used entry whose label is blank gets a single space, so it can be told from an unused one,
    // which reads EMPTY.
    if (!booklabels[n][0] || ADDR_isblank(booklabels[n])) std::snprintf(booklabels[n], sizeof booklabels[n], "%s", e.inuse ? " " : "EMPTY");
    if (books.list.menu) MENU_redrawitem(books.list.menu, MENU_itemat(books.list.menu, n));
  }
}

// The detail grid: the field labels of the entry's type with their values,
// and SAVE; rows beyond them are hidden.
void bookdetailshow(int row) {
  const AddrEntry& e = books.rules.book[static_cast<std::size_t>(row)];
  // An unused entry has no type to go by, so the grid takes the book's own type and shows that
  // type's labels with blank values.
  const std::span<const AddrField> fields = ADDR_fields(e.inuse ? e.type : books.rules.type);
  const int count = static_cast<int>(fields.size());
  for (int i = 0; i < LOBBY_BOOKDETAILROWS; i++) {
    const bool field = i < count;
    // The row right after the last field is SAVE. With three fields, rows 0-2 are fields, row 3 is
    // SAVE and rows 4 and 5 are blanked and hidden.
    const bool save = i == count;
    std::snprintf(bookfieldlabels[i], sizeof bookfieldlabels[i], "%s", field ? fields[static_cast<std::size_t>(i)].label : save ? "SAVE" : " ");
    const char* value = field && e.inuse ? ADDR_fieldtext(e, i) : " ";
    std::snprintf(bookfieldvalues[i], sizeof bookfieldvalues[i], "%s", value && *value ? value : " ");
    if (books.detail.menu) {
      ScreenItem* item = MENU_itemat(books.detail.menu, i);
      MENU_showitem(books.detail.menu, item, field || save ? 1 : 0);
      MENU_redrawitem(books.detail.menu, item);
    }
  }
  // Remembered so that bookprocess refills the grid when the list cursor moves to another entry
  // and not on each frame.
  books.shownrow = row;
}

void bookcursors() {
  LobbyMenu* const menus[3] = {&books.m, &books.list, &books.detail};
  LOBBY_showcursors(menus, 3);
}

// With a null control the focus stays where it is, but the cursors are still brought up to date; a
// handler may therefore pass a menu that was not built.
void bookfocus(Control* c) {
  if (c) CTL_setfocus(c);
  bookcursors();
}

void booktell(const char* text) {
  const std::string lines[3] = {text, "", ""};
  LOBBY_tell(lines);
}

// ---- the mode menu -----

EventCode bookmode(ScreenItem*) {
  // The row number is the mode: 0 selects, 1 edits, 2 clears. Nothing is done to the book yet; the
  // mode is kept and the focus goes to the list, where booklistrow carries it out on the row
  // picked.
  const int mode = MENU_currentrow(books.m.menu);
  if (mode < 0 || mode >= LOBBY_BOOKROWS) return EV_NONE;
  books.rules.mode = mode;
  bookfocus(books.list.menu);
  return EV_NONE;
}

// ---- the label panel and the detail grid -----

AddrEntry& bookentry() { return books.rules.book[static_cast<std::size_t>(books.rules.row)]; }

// The label is the first step of an edit. It is cut to ADDR_LABELBYTES - 1 characters, and the
// focus then goes to the detail grid with the edit still open, so that the fields can follow.
void booklabeldone() {
  std::snprintf(bookentry().label, ADDR_LABELBYTES, "%s", books.edittext.c_str());
  booklistshow();
  bookdetailshow(books.rules.row);
  bookfocus(books.detail.menu);
}
// Cancelling the label gives up the whole edit, not just the label. Both panels are redrawn from
// the entry as ADDR_canceledit leaves it.
void booklabelcancelled() {
  ADDR_canceledit(books.rules);
  booklistshow();
  bookdetailshow(books.rules.row);
  bookfocus(books.m.menu);
}

// The text is tried on a copy of the entry, so a refused text leaves the real one as it was.
bool bookfieldok(const std::string& text) {
  AddrEntry copy = bookentry();
  return ADDR_settext(copy, books.field, text.c_str());
}
// Relies on books.field, set by bookdetailrow before the pop-up opened, to know which field takes
// the text.
void bookfielddone() {
  ADDR_settext(bookentry(), books.field, books.edittext.c_str());
  bookdetailshow(books.rules.row);
}

EventCode bookdetailrow(ScreenItem*) {
  const int i = MENU_currentrow(books.detail.menu);
  // The grid also shows entries that are just being browsed; outside an edit its rows do nothing.
  if (!books.rules.editing || i < 0 || i >= LOBBY_BOOKDETAILROWS) return EV_NONE;
  AddrEntry& e = bookentry();
  const std::span<const AddrField> fields = ADDR_fields(e.type);
  // A row at or past the field count is taken as SAVE: with three fields, row 3 ends the edit. The
  // entry stays in the loaded book, and ADDR_store is called later, in bookleave.
  if (i >= static_cast<int>(fields.size())) {
    ADDR_endedit(books.rules);
    bookfocus(books.m.menu);
    return EV_NONE;
  }
  const AddrField& f = fields[static_cast<std::size_t>(i)];
  // A field with a set of options is stepped to another option in place and needs no pop-up.
  if (f.options) {
    ADDR_stepoption(e, i);
    bookdetailshow(books.rules.row);
    return EV_NONE;
  }
  // Index and text must be set before the pop-up opens, since its callbacks read them from books.
  // The length limit is one less than the field's size, so a size of 16 admits 15 characters.
  books.field = i;
  books.edittext = ADDR_fieldtext(e, i);
  LOBBY_editfield(f.label, &books.edittext, f.size - 1, bookfieldok, bookfielddone);
  return EV_NONE;
}

// ---- the list -----

EventCode booklistrow(ScreenItem*) {
  const int row = MENU_currentrow(books.list.menu);
  if (row < 0 || row >= LOBBY_BOOKLISTROWS) return EV_NONE;
  // The row is set before the mode is looked at, because bookentry and the pop-up callbacks work
  // on rules.row. The copy in bookrow survives the screen, and bookenter starts from it again.
  books.rules.row = row;
  bookrow = row;
  switch (books.rules.mode) {
    case 0: {
      const int r = ADDR_selectrow(books.rules, row);
      // A row that can be selected closes the book; a refusal leaves it open and says whether the
      // entry is of the wrong type or unused.
      if (r == ADDR_OK) {
        SCR_pop();
      } else {
        booktell(r == ADDR_WRONGTYPE ? ADDR_WRONGTYPETEXT : ADDR_UNUSEDTEXT);
      }
      break;
    }
    case 1: {
      // ADDR_beginedit has to succeed before an entry is touched. The panels are then redrawn from
      // the entry as it left it, and the label pop-up opens on the present label; confirming leads
      // to the detail grid, cancelling to the mode menu.
      const int r = ADDR_beginedit(books.rules, row);
      if (r != ADDR_OK) {
        booktell(ADDR_WRONGTYPETEXT);
        break;
      }
      booklistshow();
      bookdetailshow(row);
      books.edittext = bookentry().label;
      LOBBY_editfield("ENTER A LABEL", &books.edittext, static_cast<int>(ADDR_LABELBYTES) - 1, nullptr,
                      booklabeldone, "OK", booklabelcancelled);
      break;
    }
    default:
      // Mode 2. The question is put only for an entry that the rules say can be cleared, and only
      // the first button, answer 0, clears it.
      if (ADDR_askclear(books.rules, row) != ADDR_ASK) {
        booktell(ADDR_UNUSEDTEXT);
        break;
      }
      if (FE_message("REALLY CLEAR THIS ENTRY?", nullptr, nullptr, "YES", "NO") == 0) {
        ADDR_clearrow(books.rules, row);
        booklistshow();
        bookdetailshow(row);
      }
      break;
  }
  return EV_NONE;
}

// The order is the mode number that bookmode stores and booklistrow switches on; moving a line
// here changes what the others do.
ScreenItem bookmodeitems[LOBBY_BOOKROWS] = {
    {"SELECT ENTRY", 0, 0, nullptr, bookmode},
    {"EDIT ENTRY", 0, 0, nullptr, bookmode},
    {"CLEAR ENTRY", 0, 0, nullptr, bookmode},
};
ScreenItem booklistitems[LOBBY_BOOKLISTROWS] = {
    {booklabels[0], 0, 0, nullptr, booklistrow}, {booklabels[1], 0, 0, nullptr, booklistrow},
    {booklabels[2], 0, 0, nullptr, booklistrow}, {booklabels[3], 0, 0, nullptr, booklistrow},
    {booklabels[4], 0, 0, nullptr, booklistrow}, {booklabels[5], 0, 0, nullptr, booklistrow},
    {booklabels[6], 0, 0, nullptr, booklistrow}, {booklabels[7], 0, 0, nullptr, booklistrow},
};
// Declared ahead because the table below names it before its body.
EventCode bookvaluerow(EventCode);
// Each value cell is an option list of a single entry whose text is a buffer filled by
// bookdetailshow. That is how the second column shows free text and still gets a routine to run.
OptionEntry bookvalueentries[LOBBY_BOOKDETAILROWS] = {
    {bookfieldvalues[0], bookvaluerow}, {bookfieldvalues[1], bookvaluerow}, {bookfieldvalues[2], bookvaluerow},
    {bookfieldvalues[3], bookvaluerow}, {bookfieldvalues[4], bookvaluerow}, {bookfieldvalues[5], bookvaluerow},
};
OptionList bookvaluelists[LOBBY_BOOKDETAILROWS] = {
    {1, 0, &bookvalueentries[0]}, {1, 0, &bookvalueentries[1]}, {1, 0, &bookvalueentries[2]},
    {1, 0, &bookvalueentries[3]}, {1, 0, &bookvalueentries[4]}, {1, 0, &bookvalueentries[5]},
};
ScreenItem bookdetailitems[LOBBY_BOOKDETAILROWS] = {
    {bookfieldlabels[0], ITEMF_OPTIONS, 0, &bookvaluelists[0], nullptr},
    {bookfieldlabels[1], ITEMF_OPTIONS, 0, &bookvaluelists[1], nullptr},
    {bookfieldlabels[2], ITEMF_OPTIONS, 0, &bookvaluelists[2], nullptr},
    {bookfieldlabels[3], ITEMF_OPTIONS, 0, &bookvaluelists[3], nullptr},
    {bookfieldlabels[4], ITEMF_OPTIONS, 0, &bookvaluelists[4], nullptr},
    {bookfieldlabels[5], ITEMF_OPTIONS, 0, &bookvaluelists[5], nullptr},
};
// The value cells run the row's action as the label cells do.
EventCode bookvaluerow(EventCode) {
  // bookdetailrow takes the row from the menu's cursor and ignores its item argument, so null will
  // do, but the menu itself must exist.
  if (!books.detail.menu) return EV_NONE;
  return bookdetailrow(nullptr);
}

MenuSpec bookmodespec{MENUF_SOUNDS, 0, nullptr, 0, 1, 0, LOBBY_BOOKROWS, LOBBY_BOOKROWS, bookmodeitems, nullptr};
MenuSpec booklistspec{MENUF_SOUNDS, 0, nullptr, 0, 1, 0, LOBBY_BOOKLISTROWS, LOBBY_BOOKLISTROWS, booklistitems, nullptr};
MenuSpec bookdetailspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, LOBBY_BOOKDETAILROWS + 1,
                        LOBBY_BOOKDETAILROWS, LOBBY_BOOKDETAILROWS, bookdetailitems, nullptr};

const char* booktitle(std::uint8_t type) {
  switch (type) {
    case ADDR_MODEM: return "ADDRESS BOOK - MODEM";
    case ADDR_TCP: return "ADDRESS BOOK - TCP/IP";
    case ADDR_IPX: return "ADDRESS BOOK - IPX";
    default: return "ADDRESS BOOK";
  }
}

void bookenter(void*) {
  // The menu pointers of an earlier visit are dropped first; otherwise the two show calls below
  // would redraw menus that bookleave has freed.
  books.m = books.list = books.detail = LobbyMenu{};
  books.rules = AddrBookScreen{};
  books.rules.book = ADDR_load();
  books.rules.type = booktype;
  books.rules.row = bookrow;
  books.shownrow = -1;
  booklistshow();
  // This first pass just fills the texts, since there is no grid yet. The second pass after the
  // menus are built is the one that hides the unused rows.
  bookdetailshow(bookrow);
  LOBBY_buildmenu(books.detail, bookdetailspec, LOBBY_BOOKDETAIL, LOBBY_BOOKDETAILROWS, "ENTRY", false,
                  LOBBY_NARROWCURSOR);
  LOBBY_buildmenu(books.list, booklistspec, LOBBY_BOOKLIST, LOBBY_BOOKLISTROWS, "ENTRIES", false, LOBBY_NARROWCURSOR);
  LOBBY_buildmenu(books.m, bookmodespec, LOBBY_BOOKMENU, LOBBY_BOOKROWS, booktitle(booktype), true,
                  LOBBY_NARROWCURSOR);
  bookdetailshow(bookrow);
  bookcursors();
}

EventCode bookprocess(void*, Control*, EventCode code) {
  LOBBY_editrefocus();
  bookcursors();
  // The detail grid follows the list's cursor.
  if (books.list.menu && !books.rules.editing) {
    const int row = MENU_currentrow(books.list.menu);
    if (row >= 0 && row < LOBBY_BOOKLISTROWS && row != books.shownrow) bookdetailshow(row);
  }
  if (code != EV_BACK) return EV_NONE;
  Control* focus = CTL_focused();
  // Back goes one step at a time: from the grid it drops the edit and returns to the mode menu,
  // from the list it returns to the mode menu, and from there it closes the screen.
  if (books.detail.menu && focus == books.detail.menu) {
    ADDR_canceledit(books.rules);
    booklistshow();
    bookdetailshow(books.rules.row);
    bookfocus(books.m.menu);
  } else if (books.list.menu && focus == books.list.menu) {
    bookfocus(books.m.menu);
  } else {
    GFX_selectsound();
    SCR_pop();
  }
  return EV_NONE;
}

void bookleave(void*) {
  // An edit still open is undone before the book is stored, so that a half-finished entry is not
  // written. The two steps must keep this order.
  if (books.rules.editing) ADDR_canceledit(books.rules);
  ADDR_store(books.rules.book);
  LOBBY_freemenu(books.detail);
  LOBBY_freemenu(books.list);
  LOBBY_freemenu(books.m);
}

}  // namespace

ScreenDesc ADDRESSbook{bookenter,
                       bookprocess,
                       bookleave,
                       "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION, PROCEED TO ENTRY WINDOW.|IN ENTRY WINDOW:|   ~G ~I = "
                       "SCROLL ENTRIES.|   ENTER = PERFORM SELECTED OPTION ON THIS ENTRY.|   ESC = CANCEL SELECTION.|IN "
                       "EDIT WINDOW (AFTER EDIT ENTRY ONLY):|   ENTER = EDIT/TOGGLE ATTRIBUTE.|   DONE = FINISH "
                       "EDITING.|~2 OR ~3.@~4|   BUTTON = SELECT OPTION, PROCEED TO ENTRY WINDOW.|   IN ENTRY WINDOW:|  "
                       "    ~13 ENTRIES.|      ~11 ENTRY = PERFORM SELECTED OPTION ON THIS ENTRY.|      ~7 CANCEL "
                       "SELECTION.|   IN EDIT WINDOW (AFTER EDIT ENTRY ONLY):|      ATTRIBUTE = EDIT/TOGGLE "
                       "ATTRIBUTE.|      ~11 DONE = FINISH EDITING.|~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION, "
                       "PROCEED TO ENTRY WINDOW.|IN ENTRY WINDOW:|   ~G ~I = SCROLL ENTRIES.|   BUT2 = PERFORM SELECTED "
                       "OPTION ON THIS ENTRY.|   BUT3 = CANCEL SELECTION.|IN EDIT WINDOW (AFTER EDIT ENTRY ONLY):|   "
                       "BUT2 = EDIT/TOGGLE ATTRIBUTE.|   DONE = FINISH EDITING.|~1 OR ~2.",
                       "ADDRESSbook",
                       SCR_NOARGUMENT,
                       SCR_ANYSLOT,
                       SCRF_OWNBACK,
                       0};

void LOBBY_openbook(int sessiontype) {
  const std::uint8_t type = ADDR_typeofsession(sessiontype);
  // A book of another type starts at its first entry.
  if (type != booktype) bookrow = 0;
  booktype = type;
  if (SCR_manager()) SCR_push(&ADDRESSbook);
}
