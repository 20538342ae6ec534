// The TEAMuniform screen over the uniform model (leaguescreens/uniform.h):
// the menu of side, style, part, the three channels, APPLY and RESET, the
// two colour lines and the colour bar.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/pack.h"
#include "core/debug.h"
#include "leaguescreens/ctscreens.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/uniform.h"
#include "render/2d/presenthelp.h"
#include "render/3d/uniforms.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/pointer.h"
#include "ui/popup.h"
#include "ui/widget.h"

namespace {

constexpr std::uint32_t kCtuModelIndexBytes = 3528;
constexpr std::uint32_t kCtuModelPalette = 291;
// The uniform set is added twice, so the home and away entries alternate in the pack: set 3 gives
// 964 for home and 963 for away.
constexpr std::uint32_t kCtuHomeColours = 958, kCtuAwayColours = 957;  // + 2 x the uniform set
constexpr std::size_t kCtuColourBytes = 2 * CTEAM_COLOURS;

// The values are also indexes into ctuitems and must keep its order. The three channels must stay
// consecutive, because ctuprocess passes row - CTU_RED as channel 0, 1 or 2.
enum CtuRow { CTU_SIDE, CTU_STYLE, CTU_PART, CTU_RED, CTU_GREEN, CTU_BLUE, CTU_APPLY, CTU_RESET, CTU_ROWS };

// Borrowed, and cleared by ctuexit, so it has to be set again before each entry. Null is allowed:
// the screen then edits a default team, ignores STYLE and stores nothing on leaving.
CustomTeam* ctuinput = nullptr;

// The state of one run of the screen. ctuenter and ctuexit overwrite it whole, so whatever its
// pointers and flags stand for must be released before that.
struct CtUniform {
  bool running = false;
  UniformEdit edit;
  std::vector<std::uint32_t> bar;
  int barwidth = 0, barheight = 0;
  FoffMenu menu{};
  // Own the characters that ctuchannelentries point at, so they must outlive the menu's use of
  // those entries.
  std::array<std::string, 3> channeltexts;
  std::vector<DisplayObject*> lines;
  std::array<std::string, 2> swatches;
  DisplayObject* barsprite = nullptr;
  // True only for a pack this screen opened itself; ctuexit closes those and leaves packs that
  // were already open.
  bool openedmodels = false, openeduniforms = false;
};
CtUniform ctu;

// A 256-entry 15-bit palette of a pack entry into floats; false (and the
// palette left black) when the entry is missing or too short.
bool ctupalette(std::uint16_t pack, std::uint32_t entry, FloatPalette& out) {
  // Filled before any check, so callers may ignore a false result and still pass on a defined
  // palette.
  out.fill(FloatColour{FLOAT_RGB, {}});
  if (pack == PACK_NONE) return false;
  const std::uint32_t size = PACK_entrysize(pack, entry);
  // The lower bound keeps the reads at 2 * i + 1 inside the buffer; the upper one limits the
  // allocation to 1 MiB.
  if (size < kCtuColourBytes || size > 0x100000) {
    errorf("TEAMuniform - entry %u holds no palette\n", entry);
    return false;
  }
  // Sized for the whole entry, not just the colours used, because PACK_readentry is given no
  // length to stop at.
  std::vector<std::uint8_t> bytes(size);
  if (!PACK_readentry(pack, entry, bytes.data())) return false;
  std::array<std::uint16_t, CTEAM_COLOURS> words{};
  // Words are stored low byte first: the bytes 0x1F, 0x7C become 0x7C1F.
  for (int i = 0; i < CTEAM_COLOURS; i++)
    words[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(bytes[static_cast<std::size_t>(2 * i)] | bytes[static_cast<std::size_t>(2 * i + 1)] << 8);
  UNIFORM_from15(words, out);
  return true;
}

// Shares a pack that is already open and opens it otherwise. `opened` tells the caller whether
// closing it is its own job; when opening fails it stays false and PACK_NONE comes back.
std::uint16_t ctuopen(const char* name, std::uint32_t index, bool& opened) {
  std::uint16_t pack = PACK_find(name);
  opened = false;
  if (pack == PACK_NONE) {
    pack = PACK_open(name, index);
    opened = pack != PACK_NONE;
  }
  return pack;
}

std::array<OptionEntry, 2> ctusideentries{{{"HOME", nullptr}, {"AWAY", nullptr}}};
std::array<OptionEntry, 2> ctustyleentries{{{"REGULAR", nullptr}, {"CUSTOM", nullptr}}};
std::array<OptionEntry, UNIFORM_PARTS - 1> ctupartentries{};
// One entry per channel, whose text ctushow rewrites with the current number. The value itself
// lives in the edit model and moves through UNIFORM_step, not by choosing among entries.
std::array<std::array<OptionEntry, 1>, 3> ctuchannelentries{};
OptionList ctusidelist{2, 0, ctusideentries.data()};
OptionList ctustylelist{2, 0, ctustyleentries.data()};
OptionList ctupartlist{UNIFORM_PARTS - 2, 0, ctupartentries.data()};
std::array<OptionList, 3> ctuchannellists{{{1, 0, ctuchannelentries[0].data()},
                                           {1, 0, ctuchannelentries[1].data()},
                                           {1, 0, ctuchannelentries[2].data()}}};

// Declared ahead because ctuitems needs their addresses, while their bodies need ctushow, which
// itself walks ctuitems.
EventCode ctuapply(ScreenItem*);
EventCode cturesetitem(ScreenItem*);

constexpr std::uint8_t kCtuOption = ITEMF_OPTIONS | ITEMF_SOUND;
ScreenItem ctuitems[CTU_ROWS] = {
    {"SIDE", kCtuOption, 0, &ctusidelist, nullptr},
    {"STYLE", kCtuOption, 0, &ctustylelist, nullptr},
    {"PART", kCtuOption, 0, &ctupartlist, nullptr},
    {"RED", ITEMF_OPTIONS, ITEMF2_STEPS, &ctuchannellists[0], nullptr},
    {"GREEN", ITEMF_OPTIONS, ITEMF2_STEPS, &ctuchannellists[1], nullptr},
    {"BLUE", ITEMF_OPTIONS, ITEMF2_STEPS, &ctuchannellists[2], nullptr},
    {"APPLY", 0, 0, nullptr, ctuapply},
    {"RESET", 0, 0, nullptr, cturesetitem},
};
MenuLayout ctulayout{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, CTU_ROWS + 1, CTU_ROWS, CTU_ROWS, ctuitems,
                     nullptr};
PrmText ctutexts[2 * CTU_ROWS + 1];

// Each number is padded to three places so that the PART and NEW lines stay aligned.
std::string ctucolourtext(const char* what, int r, int g, int b) {
  char text[48];
  std::snprintf(text, sizeof text, "%s %3d %3d %3d", what, r, g, b);
  return text;
}

// The channel values on rows 3-5 and the two colour lines (the part's
// colour and the new colour).
void ctushow() {
  UniformEdit& e = ctu.edit;
  for (int k = 0; k < 3; k++) {
    ctu.channeltexts[static_cast<std::size_t>(k)] = std::to_string(e.channels[static_cast<std::size_t>(k)]);
    ctuchannelentries[static_cast<std::size_t>(k)][0] = OptionEntry{ctu.channeltexts[static_cast<std::size_t>(k)].c_str(), nullptr};
  }
  // The lists are set from the model, not the other way round, so a choice the model did not take
  // up is undone on screen. The part count is refreshed too, as it depends on the style.
  ctustylelist.current = static_cast<std::uint8_t>(e.style);
  ctusidelist.current = static_cast<std::uint8_t>(e.side);
  ctupartlist.count = static_cast<std::uint8_t>(UNIFORM_partcount(e.style));
  ctupartlist.current = static_cast<std::uint8_t>(e.part);
  // The menu is still null on ctuenter's first call, when there is nothing to redraw.
  if (ctu.menu.menu)
    for (ScreenItem& item : ctuitems) MENU_redrawitem(ctu.menu.menu, &item);
  // A local copy is converted, so the model keeps its own colour kind. Without the conversion the
  // three values would be shown as RGB when they are not.
  FloatColour c = UNIFORM_partcolour(e, e.part);
  if (c.kind != FLOAT_RGB) PIXF_hlstorgb(&c);
  ctu.swatches[0] = ctucolourtext("PART", UNIFORM_channel(c.v[0]), UNIFORM_channel(c.v[1]), UNIFORM_channel(c.v[2]));
  ctu.swatches[1] = ctucolourtext("NEW ", e.channels[0], e.channels[1], e.channels[2]);
  const FoffShell* shell = FOFF_shell();
  // A text line is replaced rather than changed: the old objects are freed first, or each refresh
  // would leave two more on the screen.
  for (DisplayObject* o : ctu.lines)
    if (o && shell && shell->freetext) shell->freetext(o);
  ctu.lines.clear();
  if (shell && shell->newtext)
    for (int i = 0; i < 2; i++) ctu.lines.push_back(shell->newtext(ctu.swatches[static_cast<std::size_t>(i)].c_str(), 363, 372 + 24 * i));
}

// Acts on ctu.edit alone; the team is handed over for storing only when ctuprocess leaves the
// screen.
EventCode ctuapply(ScreenItem*) {
  UNIFORM_apply(ctu.edit);
  ctushow();
  return EV_NONE;
}

EventCode cturesetitem(ScreenItem*) {
  UNIFORM_reset(ctu.edit);
  ctushow();
  return EV_NONE;
}

// Builds the run in dependency order: packs, then palettes, then the edit model, then the menu
// that displays the model.
void ctuenter(void*) {
  ctu = CtUniform{};
  ctu.running = true;
  for (int p = 0; p < UNIFORM_PARTS - 1; p++)
    ctupartentries[static_cast<std::size_t>(p)] = OptionEntry{UNIFORM_parts[static_cast<std::size_t>(p)].label, nullptr};
  const std::uint16_t models = ctuopen("model01.dat", kCtuModelIndexBytes, ctu.openedmodels);
  const std::uint16_t igt = ctuopen("igt.dat", UNIF_INDEXBYTES, ctu.openeduniforms);
  // An empty bar switches off colour picking in ctuprocess, so a failed load must not leave
  // partial pixels or sizes behind.
  if (CT_shell() && CT_shell()->colourbar && !CT_shell()->colourbar(&ctu.bar, &ctu.barwidth, &ctu.barheight)) {
    ctu.bar.clear();
    ctu.barwidth = ctu.barheight = 0;
  }
  FloatPalette basehome{}, baseaway{}, model{};
  const int base = ctuinput ? ctuinput->look.baseteam : CTEAM_DEFAULTBASE;
  const std::uint32_t set = MDL_uniformindex(base);
  // Results are ignored on purpose of the contract: a missing pack or entry yields a black palette
  // and the screen still opens.
  ctupalette(igt, kCtuHomeColours + 2 * set, basehome);
  ctupalette(igt, kCtuAwayColours + 2 * set, baseaway);
  ctupalette(models, kCtuModelPalette, model);
  CustomTeam fallback;
  CTEAM_defaultteam(fallback);
  UNIFORM_begin(ctu.edit, ctuinput ? *ctuinput : fallback, basehome, baseaway, model);
  // The first element holds how many follow, 16 for the 8 rows, and those are all zero.
  ctutexts[0] = 2 * CTU_ROWS;
  for (int i = 1; i <= 2 * CTU_ROWS; i++) ctutexts[i] = 0;
  // Needed before the menu is built, so that the option lists already have their texts, counts and
  // current entries; the call after building redraws the rows.
  ctushow();
  ctu.menu = FoffMenu{};
  if (const FoffShell* shell = FOFF_shell(); shell && shell->buildmenu) shell->buildmenu(&ctu.menu, CT_UNIFORMITEM, ctutexts, &ctulayout);
  if (CT_shell() && CT_shell()->sprite) ctu.barsprite = CT_shell()->sprite(CT_COLOURBAR, UNIFORM_BARX, UNIFORM_BARY);
  ctushow();
}

// Carries the menu's new choice into the model, then lets ctushow copy the model back. With no
// input team a STYLE change is dropped, and that copy returns the list to the old style.
void ctuoption(int row) {
  UniformEdit& e = ctu.edit;
  const int index = MENU_optionindex(&ctuitems[row]);
  if (row == CTU_SIDE) UNIFORM_setside(e, index);
  if (row == CTU_STYLE && ctuinput) UNIFORM_setstyle(e, *ctuinput, index);
  if (row == CTU_PART) UNIFORM_setpart(e, index);
  ctushow();
}

EventCode ctuprocess(void*, Control*, EventCode code) {
  UniformEdit& e = ctu.edit;
  ScreenItem* item = ctu.menu.menu ? MENU_currentitem(ctu.menu.menu) : nullptr;
  // The subtraction holds only because the menu was built over ctuitems. Without a current item
  // the row is -1, which fails each row test below.
  const int row = item ? static_cast<int>(item - ctuitems) : -1;
  switch (code) {
    case EV_OPTION:
      if (row >= 0) ctuoption(row);
      break;
    case EV_OPTIONDOWN:
    case EV_OPTIONUP:
      if (row >= CTU_RED && row <= CTU_BLUE) {
        GFX_movesound();
        UNIFORM_step(e, row - CTU_RED, code == EV_OPTIONUP ? 1 : -1);
        ctushow();
      }
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Must come before the pop: ctuexit clears both the edit model and ctuinput. Back and start
      // both keep the edits.
      if (ctuinput) UNIFORM_store(e, *ctuinput);
      SCR_stackdrop();
      SCR_pop();
      // Returns at once so that the pointer code below does not touch a screen that is ending.
      return EV_NONE;
    default:
      break;
  }
  // Polled on each call whatever the code, so holding the button while moving keeps picking. The
  // position packs x in the low half and y in the high half: 0x00C80064 is x 100, y 200.
  if (PTR_mode() >= 0 && (PTR_buttons() & 1) && !ctu.bar.empty()) {
    const std::uint32_t at = PTR_position();
    if (UNIFORM_pickbar(e, static_cast<int>(at & 0xFFFF), static_cast<int>(at >> 16), ctu.barwidth, ctu.barheight, ctu.bar))
      ctushow();
  }
  return EV_NONE;
}

// Releases the objects while ctu still holds their pointers, and only then resets it.
void ctuexit(void*) {
  const FoffShell* shell = FOFF_shell();
  for (DisplayObject* o : ctu.lines)
    if (o && shell && shell->freetext) shell->freetext(o);
  ctu.lines.clear();
  if (ctu.menu.menu && shell && shell->freemenu) shell->freemenu(&ctu.menu);
  if (ctu.barsprite && CT_shell() && CT_shell()->freesprite) CT_shell()->freesprite(ctu.barsprite);
  if (ctu.openedmodels) PACK_close(PACK_find("model01.dat"));
  if (ctu.openeduniforms) PACK_close(PACK_find("igt.dat"));
  ctu = CtUniform{};
  ctuinput = nullptr;
}

constexpr const char* kCtuHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION/RGB VALUE.|   ENTER = SELECT OPTION.|   ESC = ~9.|~2 OR ~3."
    "@~4|   ~5|   CLICK THE COLOUR BAR = PICK A COLOUR.|   ~7 ~9.|~1 OR ~3."
    "@~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION/RGB VALUE.|   BUT2 = SELECT OPTION.|   BUT3 = ~9.|~1 OR ~2.";

}  // namespace

ScreenDesc TEAMuniform{ctuenter, ctuprocess, ctuexit, kCtuHelp, "TEAMuniform", SCR_NOARGUMENT, SCR_ANYSLOT,
                       SCRF_OWNBACK, 0};

void REDIT_setuniformteam(CustomTeam* team) { ctuinput = team; }
ScreenDesc* CT_uniformscreen() { return &TEAMuniform; }
int REDIT_uniformside() { return ctu.running ? ctu.edit.style : 0; }
