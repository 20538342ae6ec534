// The play-call windows' panels, names, lineups and thumbnails.
#include "match/pcalllists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/buildkind.h"
#include "core/debug.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "match/playart.h"
#include "match/playbook.h"
#include "match/pcallscreen.h"
#include "match/playselect.h"
#include "sim/flow.h"
#include "sim/lineup.h"
#include "sim/vocab.h"

// Prepares what the play-call windows show: the layout item of each panel, the object table's
// pictures, the texts, the lineup spots with their labels, and the play thumbnails.
// PCALL_createpanels and PCALL_buildobjects fill the tables; after that, flag bits in a side's
// pcallselect entry request work, and PCALL_refreshtexts, PCALL_lineup and PCALL_thumbrequests do
// it and clear the bits. Labels and thumbnails are drawn in shared scratch bitmaps, then copied
// into their object slot. Each copy raises the slot's draws count, which is how the display
// notices new pixels.
std::uint16_t pcallpanelitem[PCALL_PANELS] = {};
std::uint8_t pcallpracticeset = 0;

namespace {

// Two pixels share a byte, so a row of 32 pixels takes 16 bytes.
constexpr int LABELWIDTH = 32, LABELHEIGHT = 32, LABELROWBYTES = LABELWIDTH / 2;
constexpr int SETBLIFT = 65;
// Limits the missing-bitmap error to one line until PCALL_buildobjects clears it again.
bool scratchwarned = false;

// 16.16 scales and offsets of the lineup. 3.4 and 3.7 have no exact 16.16
// form; they are rounded up, so that a whole coordinate lands where the
// decimal scale puts it (50 x 3.4 is 170, not 169).
struct LineupScale {
  std::int32_t across, depth;
  int acrossoffset, depthoffset;
};
constexpr LineupScale KICKOFF{229376, 242484, -22, -8};          // 3.5, 3.7
constexpr LineupScale OFFENSE{222823, 458752, -22, -114};       // 3.4, 7.0
constexpr LineupScale DEFENSE{222823, 393216, -20, -55};        // 3.4, 6.0
// Used instead of the side's own offset when the offense is flipped outside a kickoff. Across 50
// scales to 170: unflipped it lands at 170 - 22 = 148, flipped at 399 - 170 - 7 = 222, so the two
// always mirror around x = 185.
constexpr int FLIPPEDOFFSET = -7;
constexpr int FLIPEDGE = 399;

// Indexed directly by position code, so the order must match the codes the roster returns.
const char* const POSITIONS[25] = {"QB", "HB", "FB", "WR",   "TE",   "LT",   "LG",  "C",  "RG",
                                   "RT", "LE", "RE", "DT",   "LOLB", "LILB", "RILB", "ROLB", "LCB",
                                   "RCB", "FS", "SS", "K",   "P",    "KR",   "PR"};

int teamof(int side) { return (side == PCALL_DEFENSE ? defenseteam : offenseteam) & 1; }

// The formation of the set entry under the side's set cursor, -1 when none.
int setformation(int side) {
  const PlaySelect& ps = pcallselect[side];
  const auto set = PBOOK_menulist(PCALL_bookside(side), ps.setlist);
  // A cursor past the end of the list, or an empty list, gives -1; callers must test for it before
  // using the result as a formation.
  return ps.setcursor < set.size() ? set[ps.setcursor].id : -1;
}

bool scratchmissing(const char* what) {
  // Both bitmaps must exist, even though a caller draws into only one of them.
  if (pcallthumbbits && pcalllabelbits) return false;
  if (!scratchwarned) errorf("%s - no scratch bitmaps: labels and thumbnails are skipped\n", what);
  scratchwarned = true;
  return true;
}

int markerslot(int side, int k) { return (side == PCALL_DEFENSE ? PCO_DEFMARKERS : PCO_OFFMARKERS) + k; }
int labelslot(int side, int k) { return (side == PCALL_DEFENSE ? PCO_DEFLABELS : PCO_OFFLABELS) + k; }
int thumbslot(int side, int k) { return (side == PCALL_DEFENSE ? PCO_DEFTHUMBS : PCO_OFFTHUMBS) + k; }

PcallObject bankpicture(std::int16_t picture, bool shown) {
  PcallObject o;
  o.kind = PcallObjectKind::BankPicture;
  o.picture = picture;
  o.shown = shown;
  return o;
}

// The play's name text of a visible entry ("" when the play is missing).
std::string playname(int side, const PbookMenuEntry* entry) {
  if (!entry) return {};
  const int book = PCALL_bookside(side);
  const auto script = PBOOK_play(book, entry->child);
  if (script.size() < 2) return {};
  // The script's first two bytes are the name's text number, low byte first: 0x34, 0x12 gives
  // 0x1234.
  return std::string(PBOOK_text(book, script[0] | script[1] << 8));
}

// Play names of a side into its nine entries.
void playnames(int side) {
  // Must come first: the loop below reads the pcallvisible entries of the page.
  PCALL_fillpage(side);
  const int panel = side == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY;
  const int first = side == PCALL_DEFENSE ? PCT_DEFPLAYS : PCT_OFFPLAYS;
  const int book = PCALL_bookside(side);
  for (int j = 0; j < 9; j++) {
    // Turns the list's groups of three into columns of the text table: j = 0, 1, 2 go to entries
    // 0, 3, 6 and j = 3, 4, 5 to entries 1, 4, 7.
    const int at = 3 * (j % 3) + j / 3;
    const PbookMenuEntry* entry = pcallvisible[side][j];
    PCALL_format(pcallplaytext[side][at], PCALL_NAMEBYTES, "%s", playname(side, entry).c_str());
    // The middle group is the one PCALL_thumbnails draws pictures for. On defense it is rebuilt
    // without an explicit mode and its neighbours with mode 4; on offense the mode depends on the
    // play's script.
    const bool current = j >= 3 && j <= 5;
    if (side == PCALL_OFFENSE) {
      const auto script = entry ? PBOOK_play(book, entry->child) : std::span<const std::uint8_t>{};
      PCALL_rebuilditem(panel, first + at, static_cast<std::uint8_t>(PCALL_playtextmode(script, j)));
    } else if (current) {
      PCALL_rebuilditem(panel, first + at);
    } else {
      PCALL_rebuilditem(panel, first + at, 4);
    }
  }
}

}  // namespace

const char* PCALL_positionname(int code) {
  // Only the low six bits hold the position, so 0x41 reads as 1, "HB". Codes 25 to 63 have no name
  // and give "-".
  const int c = code & 0x3F;
  return c < 25 ? POSITIONS[c] : "-";
}

void PCALL_panelitems(int kind, int setbyte, bool software, std::uint16_t out[PCALL_PANELS]) {
  auto pick = [software](std::uint16_t hardware, std::uint16_t pcl) { return software ? pcl : hardware; };
  out[PANEL_SITUATION] = 392;
  out[PANEL_HEADER] = 352;
  out[PANEL_DEFFORMATION] = pick(408, 424);
  out[PANEL_OFFFORMATION] = pick(400, 416);
  out[PANEL_DEFPLAY] = pick(360, 376);
  out[PANEL_OFFPLAY] = pick(368, 384);
  out[PANEL_OFFWAIT] = 432;
  out[PANEL_DEFWAIT] = 440;
  if (kind != 1 && kind != 2) return;
  // The two kinds read the set byte in opposite ways: 1 selects this set for kind 1, 0 selects it
  // for kind 2. This set gives the defense's formation and play panels one shared item; the other
  // set does so for the offense.
  const bool seta = (kind == 1 && setbyte == 1) || (kind == 2 && setbyte == 0);
  if (seta) {
    out[PANEL_HEADER] = 472;
    out[PANEL_DEFFORMATION] = out[PANEL_DEFPLAY] = pick(496, 504);
  } else {
    out[PANEL_HEADER] = 488;
    out[PANEL_OFFFORMATION] = out[PANEL_OFFPLAY] = pick(480, 512);
  }
}

void PCALL_buildobjects() {
  scratchwarned = false;
  PCALL_placearrow();
  pcallobjects[PCO_FLIP] = bankpicture(PCALL_PICFLIPSHOWN, true);
  pcallflipspare = bankpicture(PCALL_PICFLIPHIDDEN, false);
  // In arcade style the marker and label slots are left as they were; PCALL_lineup and
  // PCALL_lineuplabels return early there too.
  if (gamestyle != STYLE_ARCADE) {
    for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
      const std::int16_t picture = side == PCALL_DEFENSE ? PCALL_PICDEFMARKER : PCALL_PICOFFMARKER;
      for (int k = 0; k < 11; k++) {
        PcallObject marker = bankpicture(picture, k == 0);
        // All eleven name the side's first marker as leader, so showing or hiding that one
        // switches the whole group; the others never need their own shown flag.
        marker.leader = static_cast<std::int16_t>(markerslot(side, 0));
        pcallobjects[markerslot(side, k)] = marker;
      }
    }
    for (int side : {PCALL_DEFENSE, PCALL_OFFENSE})
      for (int k = 0; k < 11; k++) {
        // Both sides use the same bank picture here, since it only provides a surface:
        // PCALL_lineuplabels supplies the pixels, and the palette flag makes the display load the
        // label colours.
        PcallObject label = bankpicture(PCALL_PICDEFMARKER, true);
        label.palette = true;
        label.draws = 1;
        pcallobjects[labelslot(side, k)] = label;
      }
  }
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE})
    for (int k = 0; k < 3; k++) pcallobjects[thumbslot(side, k)] = bankpicture(PCALL_PICTHUMB, true);
  for (int i = 0; i < 32; i++) {
    PcallObject& o = pcallobjects[PCO_FIELDTEXT + i];
    o = PcallObject{};
    o.kind = PcallObjectKind::FieldText;
    // For this kind the field holds the text's index, not a bank picture number. The display makes
    // picture objects only for BankPicture slots.
    o.picture = static_cast<std::int16_t>(i);
    o.shown = PCO_FIELDTEXT + i == 14 || PCO_FIELDTEXT + i == 18;
  }
  const int stadium[4] = {36, 37, 47, 48};
  for (int i = 0; i < 4; i++) {
    PcallObject& o = pcallobjects[stadium[i]];
    o = PcallObject{};
    o.kind = PcallObjectKind::StadiumPicture;
    o.picture = static_cast<std::int16_t>(i);
  }
}

void PCALL_createpanels() {
  // Outside practice the kind is 0 whatever practicemode holds, which selects the normal panels.
  const int kind = PCALL_inpractice() ? practicemode : 0;
  PCALL_panelitems(kind, pcallpracticeset, buildkind == BuildKind::Software, pcallpanelitem);
  for (int p = 0; p < PCALL_PANELS; p++) {
    PcallPanel& panel = pcallpanels[p];
    panel = PcallPanel{};
    // Position and target both start at rest, so a fresh panel has no slide pending.
    PCALL_slidecoord(p) = PCALL_restingposition(p);
    panel.target = PCALL_restingposition(p);
  }
  // Set B shares one panel between the offense's formations and plays;
  // its formation view sits higher.
  if ((kind == 1 || kind == 2) && pcallpanelitem[PANEL_OFFFORMATION] == pcallpanelitem[PANEL_OFFPLAY])
    pcallpanels[PANEL_OFFFORMATION].y = static_cast<std::int16_t>(pcallpanels[PANEL_OFFFORMATION].y - SETBLIFT);
  // These practice kinds start with just the two formation panels up and skip the normal set
  // below.
  if (kind == 1 || kind == 2) {
    for (int p : {PANEL_SITUATION, PANEL_HEADER, PANEL_OFFWAIT, PANEL_DEFWAIT, PANEL_DEFPLAY, PANEL_OFFPLAY})
      PCALL_showpanel(p, false);
    PCALL_showpanel(PANEL_DEFFORMATION, true);
    PCALL_showpanel(PANEL_OFFFORMATION, true);
    return;
  }
  for (int p : {PANEL_SITUATION, PANEL_HEADER, PANEL_DEFFORMATION, PANEL_OFFFORMATION}) PCALL_showpanel(p, true);
  for (int p : {PANEL_DEFPLAY, PANEL_OFFPLAY, PANEL_OFFWAIT, PANEL_DEFWAIT}) PCALL_showpanel(p, false);
  if (PCALL_inpractice()) PCALL_showpanel(PANEL_HEADER, false);
}

void PCALL_refreshtexts() {
  if (!PCALL_inpractice()) {
    PCALL_format(pcallclocktext, sizeof pcallclocktext, "%2d:%02d", clockseconds / 60, clockseconds % 60);
    PCALL_rebuilditem(PANEL_SITUATION, PCT_GAMECLOCK);
    // With down at -1, the kickoff case, the play clock text keeps its last value.
    if (down != -1) {
      // The second remainder keeps negative clocks within 0 to 59: -5 becomes 55 and shows ":55".
      PCALL_format(pcallplayclocktext, sizeof pcallplayclocktext, ":%02d", ((playclock % 60) + 60) % 60);
      PCALL_rebuilditem(PANEL_SITUATION, PCT_PLAYCLOCK);
    }
  }
  // The digit is stored as a character, and the text is rebuilt only when it changes.
  if (pcallcounttext[0] != pcallcountdigit) {
    pcallcounttext[0] = pcallcountdigit;
    pcallcounttext[1] = 0;
    PCALL_rebuilditem(PANEL_OFFWAIT, PCT_COUNTDIGIT);
  }
  const bool arcade = gamestyle == STYLE_ARCADE;
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
    PlaySelect& ps = pcallselect[side];
    // In arcade style the request is not served and its flag stays set.
    if ((ps.flags & PSF_NAME) && !arcade) {
      PCALL_formationtext(side);
      const int item = side == PCALL_DEFENSE ? PCT_DEFFORMATION : PCT_OFFFORMATION;
      PCALL_rebuilditem(side == PCALL_DEFENSE ? PANEL_DEFFORMATION : PANEL_OFFFORMATION, item);
      // The formation name stands on both of the side's panels, so each needs its own rebuild.
      PCALL_rebuilditem(side == PCALL_DEFENSE ? PANEL_DEFPLAY : PANEL_OFFPLAY, item);
      ps.flags &= static_cast<std::uint16_t>(~PSF_NAME);
    }
  }
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
    PlaySelect& ps = pcallselect[side];
    if (!(ps.flags & PSF_PLAYS)) continue;
    playnames(side);
    ps.flags &= static_cast<std::uint16_t>(~PSF_PLAYS);
  }
  if (practicemode == 1 || practicemode == 2) {
    for (int i = 0; i < 2; i++) {
      pcalltexts[PCT_INSTRUCTION + i] = PCALL_instruction(practicemode, i);
      PCALL_rebuilditem(PANEL_DEFFORMATION, PCT_INSTRUCTION + i);
      PCALL_rebuilditem(PANEL_DEFPLAY, PCT_INSTRUCTION + i);
    }
  }
}

void PCALL_lineupspot(int side, int k, int* x, int* y) {
  *x = *y = -1;
  const int formation = setformation(side);
  const auto art = formation >= 0 ? PBOOK_formationart(PCALL_bookside(side), formation)
                                  : std::span<const std::uint8_t>{};
  // Each of the eleven players takes two bytes, across then depth, so k must be 0 to 10. Bad input
  // leaves both results at -1, which PCALL_lineup takes as "no spot".
  if (art.size() < PART_FORMATIONARTBYTES || art[24] == PART_NOART || k < 0 || k > 10) return;
  const std::int64_t across = art[static_cast<std::size_t>(2 * k)];
  // Only the low six bits are depth; doubled, they span 0 to 126. For an offense byte of 20 that
  // is 40, and 40 x 7 - 114 puts y at 166.
  const std::int64_t depth = 2 * (art[static_cast<std::size_t>(2 * k + 1)] & 0x3F);
  const LineupScale& s = down == -1 ? KICKOFF : side == PCALL_OFFENSE ? OFFENSE : DEFENSE;
  const bool flipped = side == PCALL_OFFENSE && pcallflip != 0;
  const int acrossoffset = flipped && down != -1 ? FLIPPEDOFFSET : s.acrossoffset;
  const int scaled = static_cast<int>(across * s.across / 65536);
  *x = flipped ? FLIPEDGE - scaled + acrossoffset : scaled + acrossoffset;
  *y = static_cast<int>(depth * s.depth / 65536) + s.depthoffset;
  // Keeps the defense's deepest players at least 10 below the panel's y.
  if (side == PCALL_DEFENSE) *y = std::max(*y, pcallpanels[PANEL_DEFFORMATION].y + 10);
}

void PCALL_lineup() {
  if (gamestyle == STYLE_ARCADE) return;
  for (int side : {PCALL_DEFENSE, PCALL_OFFENSE}) {
    PlaySelect& ps = pcallselect[side];
    if (!(ps.flags & PSF_LINEUP)) continue;
    PCALL_lineuplabels(side);
    for (int k = 0; k < 11; k++) {
      int x = 0, y = 0;
      PCALL_lineupspot(side, k, &x, &y);
      // Without a spot, the marker and label keep their previous position; the request is still
      // cleared below.
      if (x == -1 && y == -1) continue;
      for (int slot : {markerslot(side, k), labelslot(side, k)}) {
        pcallobjects[slot].x = static_cast<std::int16_t>(x);
        pcallobjects[slot].y = static_cast<std::int16_t>(y);
      }
    }
    ps.flags &= static_cast<std::uint16_t>(~PSF_LINEUP);
  }
}

int PCALL_findposition(int code, int team) {
  const int side = (team & 1) == (offenseteam & 1) ? PCALL_OFFENSE : PCALL_DEFENSE;
  const int row = setformation(side);
  // 0 also means "not found", so callers cannot tell a missing position from slot 0.
  if (row < 0) return 0;
  for (int k = 0; k < 11; k++)
    if ((ROSTER_slotposition(team & 1, PCALL_bookside(side), row, k) & 0x3F) == (code & 0x3F)) return k;
  return 0;
}

int PCALL_labelplayer(int side, int k) {
  const int team = teamof(side);
  const int book = PCALL_bookside(side);
  const int row = setformation(side);
  if (row < 0) return -1;
  const int own = ROSTER_depthslot(team, book, row, k);
  // Only a flipped offense in a plain formation swaps players; otherwise each slot shows its own.
  if (side != PCALL_OFFENSE || !pcallflip || !ROSTER_formationplain(book, row)) return own;
  const int position = ROSTER_slotposition(team, book, row, k);
  int mirror = -1;
  switch (position) {
    case POS_LT: mirror = POS_RT; break;
    case POS_RT: mirror = POS_LT; break;
    case POS_LG: mirror = POS_RG; break;
    case POS_RG: mirror = POS_LG; break;
    default: break;
  }
  // The label at the left tackle's spot names the right tackle and the other way round, and
  // likewise for the guards.
  if (mirror >= 0) return ROSTER_depthslot(team, book, row, PCALL_findposition(mirror, team));
  if (position == POS_WR) {
    const int order = ROSTER_slotorder(team, book, row, k);
    // Only the first two receivers trade places, as 1 - order turns 0 into 1 and back. A third
    // receiver, or one without a partner, keeps his own label.
    if (order != 0 && order != 1) return own;
    for (int j = 0; j < 11; j++)
      if (ROSTER_slotposition(team, book, row, j) == POS_WR && ROSTER_slotorder(team, book, row, j) == 1 - order)
        return ROSTER_depthslot(team, book, row, j);
  }
  return own;
}

void PCALL_lineuplabels(int side) {
  if (gamestyle == STYLE_ARCADE) return;
  if (scratchmissing("PCALL_lineuplabels")) return;
  const int team = teamof(side);
  const std::span<std::uint8_t> bits(pcalllabelbits, PCALL_LABELBYTES);
  const int x = side == PCALL_DEFENSE ? 2 : 1;
  for (int k = 0; k < 11; k++) {
    // The scratch bitmap is reused for each label, so the previous text must be wiped. A slot with
    // no player ends up blank.
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    const int player = PCALL_labelplayer(side, k);
    if (player >= 0) {
      PCALL_drawtext({x, 14, LABELWIDTH, LABELHEIGHT}, bits, LABELWIDTH, LABELHEIGHT,
                     PCALL_positionname(ROSTER_position(team, player)));
      char number[8];
      PCALL_format(number, sizeof number, "%d", ROSTER_jersey(team, player) & 0xFF);
      // Skipping 8 rows of 16 bytes puts the number 8 pixels below the position name, though both
      // calls pass the same y. The height shrinks by the same 8 rows to stay inside the bitmap.
      PCALL_drawtext({x, 14, LABELWIDTH, LABELHEIGHT - 8}, bits.subspan(8 * LABELROWBYTES), LABELWIDTH,
                     LABELHEIGHT - 8, number);
    }
    PcallObject& label = pcallobjects[labelslot(side, k)];
    label.pixels.assign(bits.begin(), bits.end());
    label.draws++;
  }
}

void PCALL_thumbnails(int side) {
  // Runs before the early returns, so the visible page is refreshed even when no thumbnail is
  // drawn.
  PCALL_fillpage(side);
  if (PCALL_inpractice() && practicemode == 1) return;
  if (scratchmissing("PCALL_thumbnails")) return;
  const int book = PCALL_bookside(side);
  const PlaySelect& ps = pcallselect[side];
  const int formation = setformation(side);
  const int plays = static_cast<int>(PBOOK_menulist(book, ps.playlist).size());
  bool flipped = side == PCALL_OFFENSE && pcallflip != 0 && formation >= 0 && ROSTER_formationplain(book, formation);
  // In arcade style a page starting within the last six plays is never flipped: with 30 plays,
  // that is from page start 24 on.
  if (gamestyle == STYLE_ARCADE && ps.pagestart >= plays - 6) flipped = false;
  const PartBitmap bitmap{std::span<std::uint8_t>(pcallthumbbits, PCALL_THUMBBYTES), PART_THUMBWIDTH,
                          PART_THUMBHEIGHT};
  for (int k = 0; k < 3; k++) {
    const PbookMenuEntry* entry = pcallvisible[side][3 + k];
    // An empty place keeps the slot's earlier pixels and draws count.
    if (!entry) continue;
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), std::uint8_t{0});
    const auto playart = PBOOK_playart(book, entry->child);
    const auto formationart = PBOOK_formationart(book, entry->id);
    if (side == PCALL_OFFENSE) {
      // The label setting outlives the call, so it is turned off only while the computer picks and
      // put back to 1 right after the drawing.
      PART_setlabels(ps.stage == PS_COMPUTER ? 0 : 1);
      (flipped ? PART_drawflipped : PART_draw)(bitmap, formationart, playart, book);
      PART_setlabels(1);
    } else {
      PART_draw(bitmap, formationart, playart, book);
    }
    PcallObject& thumb = pcallobjects[thumbslot(side, k)];
    thumb.pixels.assign(bitmap.pixels.begin(), bitmap.pixels.end());
    thumb.draws++;
  }
}

void PCALL_thumbrequests() {
  for (int side : {PCALL_OFFENSE, PCALL_DEFENSE}) {
    PlaySelect& ps = pcallselect[side];
    if (!(ps.flags & PSF_THUMBS)) continue;
    PCALL_thumbnails(side);
    // Cleared even when PCALL_thumbnails returned early, so a skipped request is not retried on
    // the next call.
    ps.flags &= static_cast<std::uint16_t>(~PSF_THUMBS);
  }
}
