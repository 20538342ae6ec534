#include "frontend/filemgr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/appstate.h"
#include "core/gamemode.h"
#include "core/save/bram.h"
#include "core/save/bramdisk.h"
#include "core/save/storeslots.h"
#include "league/cteam.h"
#include "league/franchise.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fehelpers.h"
#include "frontend/filelist.h"
#include "frontend/gamesetup.h"
#include "frontend/optionmenu.h"
#include "frontend/pak.h"
#include "gamemenus/pause.h"
#include "match/replaysave.h"
#include "match/savedgame.h"
#include "platform/datetext.h"
#include "platform/window.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/widget.h"

namespace {

constexpr const char* kFmgrLabels[10] = {"SEASON",  "FRANCHISE", "FANTASY DRAFT", "TOURNAMENT", "GAME SETTINGS",
                                         "USER PROFILE", "REPLAY", "EXHIBITION", "CUSTOM TEAM", "ALL"};

constexpr std::size_t kFmgrHomeName = 86, kFmgrAwayName = 11576, kFmgrNameField = 9;

// A team name of the replay chunk: only its field, and nothing that could
// leave the save folder or upset the list.
std::string fmgrteamname(std::span<const std::uint8_t> chunk, std::size_t at) {
  std::string out;
  for (std::size_t i = at; i < at + kFmgrNameField && i < chunk.size() && chunk[i]; i++) {
    const unsigned char c = chunk[i];
    out += (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == '|' || c == '.') ? '_' : static_cast<char>(c);
  }
  return out;
}

}  // namespace

const char* FMGR_kindlabel(int kind) { return kind >= 0 && kind <= 9 ? kFmgrLabels[kind] : ""; }

unsigned FMGR_items(const FmgrSituation& s) {
  constexpr unsigned save = 1u << FMGR_SAVENEW, over = 1u << FMGR_OVERWRITE, load = 1u << FMGR_LOAD,
                     del = 1u << FMGR_DELETE;
  unsigned shown = 0;
  if (s.files > 0) {
    shown = s.kind == FMGR_ALLKINDS ? del : save | over | load | del;
  } else if (s.kind != FMGR_ALLKINDS && s.check == 0) {
    shown = save;
  }
  if (s.kind == SAVE_SETTINGS && s.settingsfile) shown &= ~save;
  if (s.kind == SAVE_REPLAY && s.frontend) shown &= ~(save | over);
  if (s.kind == SAVE_SAVEDGAME) shown &= ~(save | over);
  return shown;
}

std::string FMGR_sizetext(std::uint32_t bytes) { return std::to_string(bytes / 1024u + 1u) + " KB"; }

std::string FMGR_freetext(int state, std::uint32_t kb) {
  if (state != 0) return "-";
  if (kb <= 9999u) return std::to_string(kb) + " KB";
  if (kb > 9999999u) return std::to_string(kb / 1048576u) + " GB";
  return std::to_string(kb / 1024u) + " MB";
}

std::string FMGR_neededtext(int kind) {
  if (kind == FMGR_ALLKINDS || kind < 0 || kind >= SAVE_KINDS) return "-";
  return std::to_string(BRAM_sizetoblocks(PAK_kindsize(kind)));
}

std::string FMGR_emptytext(int kind) {
  if (kind == FMGR_ALLKINDS) return "NO FILES FOUND.";
  return std::string("NO ") + FMGR_kindlabel(kind) + " FILES.";
}

std::int8_t FMGR_countdown(std::int8_t now) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(now) - 1u);
}

int FMGR_loadmode(const FmgrLoadState& s) {
  if (s.savedgame) {
    if (s.kind == SAVE_SAVEDGAME) return FEMODE_SAVEDGAME;
    if (s.franchise) return s.franchiseuser ? FEMODE_SEASON : -1;
    if (s.season) return FEMODE_SEASON;
    if (s.tournament) return FEMODE_TOURNAMENT;
    if (s.draft) return FEMODE_FANTASY;
    return -1;
  }
  if (s.kind == SAVE_REPLAY || s.variant == FMGR_INSTANTREPLAY) return FEMODE_REPLAY;
  return -1;
}

std::string FMGR_replayname(std::span<const std::uint8_t> chunk, const std::string& datetext) {
  std::string date = datetext;
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  std::string out = fmgrteamname(chunk, kFmgrHomeName) + " V " + fmgrteamname(chunk, kFmgrAwayName) + ", " + date;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// ---- the screen ----

namespace {

struct FmgrScreen {
  SaveDevice device{};
  int variant = FMGR_GAMEINFO;
  int kinds[10] = {};
  int kindcount = 0;
  FileScreenPoll poll{};
  bool hidecursorbits = false;
  bool shown = false;
  FileScreenParts parts{};
  Control* lastfocus = nullptr;
};
FmgrScreen fm{};
int fmgrvariant = FMGR_GAMEINFO;

OptionEntry fmgrentries[10] = {};
OptionList fmgrkindlist{0, 0, fmgrentries};

ScreenItem fmgritems[FMGR_ROWS] = {
    {" ", ITEMF_OPTIONS, 0, &fmgrkindlist, nullptr},
    {"SAVE NEW", 0, 0, nullptr, nullptr},
    {"OVERWRITE", 0, 0, nullptr, nullptr},
    {"LOAD", 0, 0, nullptr, nullptr},
    {"DELETE", 0, 0, nullptr, nullptr},
};
MenuSpec fmgrmenuspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FMGR_ROWS + 1, FMGR_ROWS, FMGR_ROWS,
                      fmgritems, nullptr};

int fmgrkind() {
  const int i = fmgrkindlist.current;
  return i < fm.kindcount ? fm.kinds[i] : FMGR_ALLKINDS;
}

int fmgrfiles() { return PAK_countkind(&fm.device, fmgrkind()); }

std::string fmgrcelltext(int row, int column) {
  const int kind = fmgrkind();
  if (row >= fmgrfiles() || fm.device.check != 0) return row == 0 && column == 0 ? FMGR_emptytext(kind) : "";
  const int index = PAK_findkind(&fm.device, kind, row);
  const BramDirEntry* e = index >= 0 ? BRAM_direntry(index) : nullptr;
  if (!e) return "";
  char text[PAK_TITLESIZE];
  if (column == 0) {
    PAK_title(e, text, sizeof text);
    std::string t = text;
    const std::size_t dot = t.find('.');
    if (dot != std::string::npos) t.resize(dot);
    return t.substr(0, 27);
  }
  if (column == 1) {
    PAK_kindname(e, text, 10);
    return text;
  }
  return FMGR_sizetext(e->size);
}

void fmgrcell0(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, fmgrcelltext(row, 0)); }
void fmgrcell1(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, fmgrcelltext(row, 1)); }
void fmgrcell2(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, fmgrcelltext(row, 2)); }
constexpr GridCellRoutine kFmgrCells[3] = {fmgrcell0, fmgrcell1, fmgrcell2};

bool fmgrlistfocus() { return FLIST_listfocus(&fm.parts); }

void fmgrpanel() { FLIST_panel(&fm.parts, fm.device, FMGR_neededtext(fmgrkind())); }

void fmgrsetitems() {
  FmgrSituation s;
  s.kind = fmgrkind();
  s.files = fmgrfiles();
  s.check = fm.device.check;
  s.settingsfile = PAK_hassettings(&fm.device) != 0;
  s.frontend = appmode.current == FE_main;
  const unsigned shown = FMGR_items(s);
  if (!fm.parts.menu.menu) return;
  for (int r = FMGR_SAVENEW; r <= FMGR_DELETE; r++)
    MENU_showitem(fm.parts.menu.menu, &fmgritems[r], (shown >> r) & 1u ? 1 : 0);
  if (fmgrlistfocus()) FLIST_refreshlist(&fm.parts);
}

void fmgrrows() { FLIST_setrows(&fm.parts, fmgrfiles()); }

void fmgrrefresh(bool busy) {
  if (busy) {
    FE_busyshow();
    PAK_close(&fm.device);
    PAK_reopen(&fm.device);
    FE_busyhide();
  }
  PAK_readcheck(&fm.device);
  fmgrpanel();
  fmgrrows();
}

void fmgrenter(void*) {
  const int variant = fmgrvariant;
  fm = FmgrScreen{};
  fm.variant = variant;
  // The kinds of the variant.
  auto add = [](int k) { fm.kinds[fm.kindcount++] = k; };
  int start = 0;
  switch (variant) {
    case FMGR_CONTINUE: add(SAVE_SAVEDGAME); break;
    case FMGR_INSTANTREPLAY: add(SAVE_REPLAY); add(FMGR_ALLKINDS); break;
    case FMGR_CUSTOMTEAM: add(SAVE_CUSTOMTEAM); break;
    case FMGR_SAVEEXIT:
      // The league kinds with something to save, as the quit confirmation
      // listed them.
      for (int k = SAVE_SEASON; k <= SAVE_TOURNAMENT; k++)
        if (PAK_cansave(k) == PAK_DONE) add(k);
      if (fm.kindcount == 0) add(FMGR_ALLKINDS);
      break;
    default:
      for (int k : {int{SAVE_SEASON}, int{SAVE_FRANCHISE}, int{SAVE_FANTASY}, int{SAVE_TOURNAMENT},
                    int{SAVE_SAVEDGAME}, int{SAVE_REPLAY}, FMGR_ALLKINDS})
        add(k);
      start = fm.kindcount - 1;
      break;
  }
  for (int i = 0; i < fm.kindcount; i++) fmgrentries[i] = OptionEntry{FMGR_kindlabel(fm.kinds[i]), nullptr};
  fmgrkindlist.count = static_cast<std::uint8_t>(fm.kindcount);
  fmgrkindlist.current = static_cast<std::uint8_t>(start);
  fm.hidecursorbits = fm.kindcount < 2;
  if (fm.hidecursorbits)
    for (ScreenItem& it : fmgritems) it.flags2 |= ITEMF2_HIDECURSOR;

  // 1.
  FE_pump();
  FE_pump();
  PAK_open(&fm.device, 1);
  PAK_poll(&fm.device);
  // 2.
  fm.poll = FileScreenPoll{};
  // 3.
  FLIST_build(&fm.parts, &fmgrmenuspec, fmgrfiles(), kFmgrCells);
  fm.lastfocus = CTL_focused();
  // 4.
  fmgrpanel();
  fmgrsetitems();
  SVGM_clear();
  fm.shown = true;
  SHELL_step((std::string("FMGR_enter ") + (SCR_current() ? SCR_current()->name : "?")).c_str());
}

void fmgrexit(void*) {
  FLIST_free(&fm.parts);
  PAK_release(&fm.device);
  if (fm.hidecursorbits)
    for (ScreenItem& it : fmgritems) it.flags2 = static_cast<std::uint8_t>(it.flags2 & ~ITEMF2_HIDECURSOR);
  fm.shown = false;
}

void fmgrsaveinstant() {
  std::vector<std::uint8_t> chunk(RPLY_IMAGEBYTES);
  if (BRAM_readchunk(RPLY_CHUNK, chunk.data(), storeslots[STORE_REPLAY]) != BRAM_FOUND) chunk.clear();
  const std::string name = FMGR_replayname(chunk, plat::local_datetext());
  PAK_save(&fm.device, 0, name.c_str(), SAVE_REPLAY);
}

void fmgrload(int index) {
  const int result = PAK_load(&fm.device, index);
  fmgrrefresh(false);
  if (result == PAK_FAILED) return;
  FmgrLoadState s;
  s.kind = fmgrkind();
  s.variant = fm.variant;
  s.savedgame = SVGM_isloaded() != 0;
  const std::uint8_t* fr = leaguerec();
  s.franchise = fr != nullptr;
  s.franchiseuser = fr && fr[2] < 128;
  s.season = FE_seasonactive() != 0;
  s.tournament = FE_tournamentactive() != 0;
  s.draft = FE_draftactive() != 0;
  const int mode = FMGR_loadmode(s);
  if (mode < 0) return;
  FE_gamemode = static_cast<std::uint16_t>(mode);
  if (mode == FEMODE_REPLAY) {
    igmstate.replayrequest = 2;
    SHELL_step("FMGR_load replay");
    SCR_push(nullptr);
    return;
  }
  SHELL_step(("FMGR_load game mode " + std::to_string(mode)).c_str());
  SVGM_controllerteams();
  FE_playgame();
}

void fmgrdelete(int index) {
  if (FE_message("DO YOU REALLY WANT TO", "DELETE THIS FILE?", nullptr, "CONTINUE", "CANCEL", 1) != 0) return;
  if (const BramDirEntry* e = BRAM_direntry(index)) BRAM_deletefile(e);
  PAK_close(&fm.device);
  CTEAM_poolclear();
  CTEAM_loadall();
  PAK_reopen(&fm.device);
  fmgrrefresh(false);
}

void fmgract() {
  const int row = MENU_currentrow(fm.parts.menu.menu);
  const int kind = fmgrkind();
  if (row != FMGR_SELECTOR) GFX_selectsound();
  if (row == FMGR_SAVENEW) {
    if (fm.variant == FMGR_INSTANTREPLAY)
      fmgrsaveinstant();
    else
      PAK_save(&fm.device, 0, nullptr, kind);
    fmgrrefresh(true);
  } else if (row == FMGR_OVERWRITE || row == FMGR_LOAD || row == FMGR_DELETE) {
    if (!fmgrlistfocus()) {
      FLIST_tolist(&fm.parts);
      return;
    }
    const int index = PAK_findkind(&fm.device, kind, FLIST_row(&fm.parts));
    if (index >= 0) {
      if (row == FMGR_OVERWRITE) {
        PAK_save(&fm.device, PAK_OVERWRITE | static_cast<std::uint32_t>(index), nullptr, kind);
        fmgrrefresh(true);
      } else if (row == FMGR_LOAD) {
        fmgrload(index);
        if (!fm.shown) return;
      } else {
        fmgrdelete(index);
      }
    }
  }
  FLIST_tomenu(&fm.parts);
  fmgrsetitems();
}

void fmgrpoll() {
  if (FLIST_idlepoll(&fm.device, &fm.poll)) {
    fmgrrefresh(true);
    fmgrsetitems();
  }
}

EventCode fmgrprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      FLIST_screencode(&fm.parts, code);
      break;
    case EV_SELECT: {
      const int row = fm.parts.menu.menu ? MENU_currentrow(fm.parts.menu.menu) : -1;
      if (fmgrkind() == SAVE_PROFILE && (row == FMGR_SAVENEW || row == FMGR_OVERWRITE || row == FMGR_LOAD)) {
        GFX_selectsound();
        FE_message("PLEASE USE USER PROFILE MENU", "TO ACCESS USER PROFILES.", nullptr, "CONTINUE");
      } else {
        fmgract();
      }
      if (fm.shown) fmgrsetitems();
      break;
    }
    case EV_BACK:
    case EV_START:
      if (!fmgrlistfocus()) {
        if (fm.variant == FMGR_SAVEEXIT) {
          SHELL_step("FMGR_closewindow");
          plat::window_post(plat::WMSG_CLOSE, 0, 0);
        } else {
          GFX_selectsound();
          SCR_pop();
        }
      } else {
        GFX_selectsound();
        FLIST_tomenu(&fm.parts);
        FLIST_refreshlist(&fm.parts);
      }
      break;
    case EV_NONE:
      fmgrpoll();
      break;
    case EV_OPTION:
      fmgrpanel();
      fmgrrows();
      fmgrsetitems();
      break;
    default:
      break;
  }
  if (fm.shown && code != EV_ENTER && CTL_focused() != fm.lastfocus) {
    fm.lastfocus = CTL_focused();
    fmgrsetitems();
  }
  return EV_NONE;
}


constexpr const char* kFmgrNames[5] = {"CONTINUEgame", "GAMEinfo", "INSTANTreplay", "SAVEandEXIT", "CUSTOMteam"};

EventCode fmgropen(int variant) {
  FMGR_prepare(variant);
  SCR_push(&FILEmanager);
  return EV_NONE;
}

}  // namespace

ScreenDesc FILEmanager{fmgrenter, fmgrprocess, fmgrexit, FLIST_HELP, "GAMEinfo", SCR_NOARGUMENT, SCR_ANYSLOT,
                       SCRF_OWNBACK, 0};

void FMGR_prepare(int variant) {
  fmgrvariant = variant >= FMGR_CONTINUE && variant <= FMGR_CUSTOMTEAM ? variant : FMGR_GAMEINFO;
  FILEmanager.name = kFmgrNames[fmgrvariant];
}

EventCode FMGR_opencontinue() { return fmgropen(FMGR_CONTINUE); }
EventCode FMGR_opengameinfo() { return fmgropen(FMGR_GAMEINFO); }
EventCode FMGR_openreplay() { return fmgropen(FMGR_INSTANTREPLAY); }
EventCode FMGR_opensaveexit() { return fmgropen(FMGR_SAVEEXIT); }
EventCode FMGR_opencustomteam() { return fmgropen(FMGR_CUSTOMTEAM); }

FmgrView FMGR_view() {
  FmgrView v;
  v.shown = fm.shown;
  v.variant = fm.variant;
  v.kind = fmgrkind();
  v.rows = fm.shown ? std::max(1, fmgrfiles()) : 0;
  v.listfocus = fm.shown && fmgrlistfocus();
  v.countdown = fm.poll.countdown;
  if (fm.shown) {
    FmgrSituation s;
    s.kind = v.kind;
    s.files = fmgrfiles();
    s.check = fm.device.check;
    s.settingsfile = PAK_hassettings(&fm.device) != 0;
    s.frontend = appmode.current == FE_main;
    v.items = FMGR_items(s);
  }
  return v;
}

std::string FMGR_cell(int row, int column) { return fm.shown ? fmgrcelltext(row, column) : ""; }
