/*
 * Measures how fast the machine runs a test replay, raising the level of detail until the rate
 * falls short, and provides the two screens for setting detail by hand. DETAIL_autodetect stores
 * the replay and starts the test, DETAIL_frametick passes one frame time after another to
 * DETAIL_measure, and DETAIL_testresult reports when the settings screen is entered again. The
 * test works on usersettings directly, so detailtest keeps a copy for DETAIL_restore. The screens
 * add their menu rows in order and write them back to usersettings on leaving.
 */
#include "frontend/detail.h"

#include <algorithm>
#include <vector>

#include "audio/aud.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gamemode.h"
#include "core/gmem.h"
#include "core/safediv.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "core/shelllog.h"
#include "frontend/fehelpers.h"
#include "frontend/femsg.h"
#include "gamemenus/pause.h"
#include "match/camerapresets.h"
#include "match/replaysave.h"
#include "platform/clock.h"
#include "platform/processor.h"
#include "render/2d/presenthelp.h"
#include "render/d3d/d3ddriver.h"
#include "ui/menu.h"
#include "ui/popup.h"

DetailTest detailtest{};

// The weights add up to 1, so the result is a weighted mean. Views 0 and 4 count double: 20 frames
// per second in those two and 10 in the others give 0.4 * 20 + 0.6 * 10 = 14.
const std::array<double, DETAIL_VIEWS> DETAIL_weights = {0.2, 0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1};

namespace {

// Both rule sets count 8 samples, 12 less 4 here and 10 less 2 for software. The 8000 in
// DETAIL_measure depends on that, so a change to either number must keep the difference or change
// the formula too.
const DetailRules kDetailHardware{12, 4, 0.92, 15.0, {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
                                  false};
const DetailRules kDetailSoftware{10, 2, 0.75, 12.0, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}}},
                                  true};
constexpr std::uint32_t kDetailTwoMegabytes = 2u * 1024u * 1024u;

}  // namespace

const DetailRules& DETAIL_rules(bool software) { return software ? kDetailSoftware : kDetailHardware; }

// Touches just the settings a step governs; a step out of range is clamped to the nearest end.
void DETAIL_applystep(UserSettings& s, const DetailRules& rules, int step) {
  const auto& v = rules.steps[static_cast<std::size_t>(std::clamp(step, 0, DETAIL_STEPS - 1))];
  s.detail[DF_PLAYERS] = v[0];
  s.detail[DF_SHADOWS] = v[1];
  if (rules.fielddetail) s.detail[DF_STADIUM] = v[2];  // the software program's FIELD DETAIL (offset 39)
}

// justfinished is set at the start already, so that DETAIL_testresult has something to report
// however the test ends.
void DETAIL_begintest(DetailTest& t, UserSettings& s, const DetailRules& rules, std::uint32_t now) {
  t.step = t.view = t.count = 0;
  t.slowonce = t.completed = false;
  // The copy must come before step 0 is applied, or DETAIL_restore would bring back the test's own
  // settings.
  t.saved = s;
  DETAIL_applystep(s, rules, 0);
  t.retries = 3;
  t.running = t.justfinished = true;
  t.last = now;
}

// Takes one frame time per call and returns 1 while the test goes on, 0 once the settings are
// decided. A view needs a full round of samples and a step needs a rate from each view. The inner
// returns all meet below, where last is moved on for the next frame time.
int DETAIL_measure(DetailTest& t, const DetailRules& rules, UserSettings& s, std::uint32_t now) {
  const int result = [&]() -> int {
    if (t.count < 0 || t.count >= rules.samples) t.count = 0;
    t.samples[static_cast<std::size_t>(t.count++)] = now - t.last;
    if (t.count < rules.samples) return 1;
    std::uint32_t lo = UINT32_MAX, hi = 0;
    std::uint64_t sum = 0;
    for (int i = rules.ignored; i < rules.samples; i++) {
      const std::uint32_t v = t.samples[static_cast<std::size_t>(i)];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
    }
    t.count = 0;
    // An uneven round is measured again: with 0.92 and a longest frame of 50 ms, a shortest of 45
    // is below 46 and repeats the view. The three retries are shared by all views of a step; once
    // they are used up, a round counts as it is.
    if (static_cast<double>(lo) < rules.variance * static_cast<double>(hi) && t.retries > 0) {
      t.retries--;
      return 1;
    }
    // The cap keeps a huge sum from turning negative when it is narrowed to 32 bits.
    const std::int32_t total = static_cast<std::int32_t>(std::min<std::uint64_t>(sum, INT32_MAX));
    // Eight frames in total milliseconds make 8000 / total frames per second: 8 frames of 50 ms
    // take 400 ms, which gives 20.
    t.fps[static_cast<std::size_t>(std::clamp(t.view, 0, DETAIL_VIEWS - 1))] = SAFE_div(8000, total);
    if (++t.view < DETAIL_VIEWS) return 1;
    double rate = 0;
    for (int i = 0; i < DETAIL_VIEWS; i++)
      rate += static_cast<double>(t.fps[static_cast<std::size_t>(i)]) * DETAIL_weights[static_cast<std::size_t>(i)];
    t.view = 0;
    // A rate at or above the threshold moves on to the next step, or ends the test at the highest
    // one.
    if (rate >= rules.threshold) {
      t.slowonce = false;
      if (t.step >= DETAIL_STEPS - 1) {
        t.completed = true;
        return 0;
      }
      DETAIL_applystep(s, rules, ++t.step);
      t.retries = 3;
      return 1;
    }
    // The first slow rate has all views measured again at the same step; only a second one in a
    // row counts.
    if (!t.slowonce) {
      t.slowonce = true;
      return 1;
    }
    // The step that was too slow is given up for the one before it, which had passed. Step 0 has
    // nothing below it and stays.
    if (t.step > 0) {
      DETAIL_applystep(s, rules, --t.step);
      t.retries = 3;
    }
    t.completed = true;
    return 0;
  }();
  if (result == 0) {
    t.running = false;
    return 0;
  }
  t.last = now;
  return 1;
}

// Returns 0 both when no test is running and when this frame has ended it.
int DETAIL_frametick() {
  if (!detailtest.running) return 0;
  return DETAIL_measure(detailtest, DETAIL_rules(buildkind == BuildKind::Software), usersettings, plat::clock_ms());
}

// Acts only on a test whose result has not been reported yet. justfinished is left as it is, so
// that after an abort DETAIL_testresult still tells the user that the test was canceled.
void DETAIL_restore() {
  if (!detailtest.running && !detailtest.justfinished) return;
  usersettings = detailtest.saved;
  detailtest.running = false;
  detailtest.completed = false;
}

std::span<const std::uint8_t, 56> DETAIL_preset() { return CAM_testview(detailtest.view); }

// The result is how many entries of kDetailRes are offered, counted from the smallest size.
int DETAIL_resolutions(int widest) {
  if (widest == 1024) return 3;
  if (widest == 800) return 2;
  return 1;
}

// With a widest of 800, a saved 1024 x 768 becomes 800 x 600 while 640 x 480 is left alone. Where
// one size is offered, the result is 640 x 480 whatever was saved.
void DETAIL_limitsize(int widest, std::uint16_t* width, std::uint16_t* height) {
  const int offered = DETAIL_resolutions(widest);
  if (offered == 2 && *width > 800) {
    *width = 800;
    *height = 600;
  } else if (offered == 1) {
    *width = 640;
    *height = 480;
  }
}

// The index must match the order of kDetailRes and of the kW and kH tables below.
int DETAIL_resindex(int width) { return width == 640 ? 0 : width == 800 ? 1 : 2; }

int DETAIL_resolutionsfrommodes(bool has1024, bool has800) { return has1024 ? 3 : has800 ? 2 : 1; }

bool DETAIL_largeheap() { return plat::physical_memory() >= GMEM_LARGEMACHINE; }

// 1 means too little main memory and is tested first, 2 means texture memory of 2 megabytes or
// less, and 0 means no objection. detailprocess refuses the high setting on 1 and only warns on 2.
int DETAIL_stadiumcheck(bool largeheap, std::uint32_t texturebytes) {
  if (!largeheap) return 1;
  return texturebytes <= kDetailTwoMegabytes ? 2 : 0;
}

bool DETAIL_fullscene(int players, std::uint32_t texturebytes, bool largeheap) {
  return players > 0 && texturebytes > kDetailTwoMegabytes && largeheap;
}

void DETAIL_testresult() {
  DetailTest& t = detailtest;
  // The first call only sets up detailtest and reports nothing.
  if (!t.initialised) {
    t = DetailTest{};
    t.initialised = true;
    return;
  }
  if (!t.justfinished) return;
  // Cleared at once, so that a test is reported a single time.
  t.justfinished = false;
  t.running = false;
  if (t.completed) {
    FE_message("THE LEVEL OF DETAIL HAS BEEN", "ADJUSTED FOR YOUR MACHINE");
    if (buildkind != BuildKind::Software) {
      // The hardware steps set only players and shadows, so sidelines, field and stadium are
      // switched together here, from the players level found and the memory sizes.
      const std::uint8_t on = DETAIL_fullscene(usersettings.detail[DF_PLAYERS], D3D_texturememory(), DETAIL_largeheap());
      usersettings.detail2[0] = on;
      usersettings.detail[DF_FIELD] = on;
      usersettings.detail[DF_STADIUM] = on;
    }
  } else {
    FE_message("LEVEL OF DETAIL TESTING WAS", "CANCELED - NO SETTINGS CHANGED");
  }
  SHELL_step(t.completed ? "DETAIL_testresult adjusted" : "DETAIL_testresult canceled");
}

// ---- the screens ----

namespace {

const bool& detailsoftware() {
  static bool software = false;
  software = buildkind == BuildKind::Software;
  return software;
}

OptionEntry kDetailPlayers4[4] = {{"LOWEST", nullptr}, {"LOW", nullptr}, {"MEDIUM", nullptr}, {"HIGH", nullptr}};
OptionEntry kDetailLowHigh[2] = {{"LOW", nullptr}, {"HIGH", nullptr}};
OptionEntry kDetailOffOn[2] = {{"OFF", nullptr}, {"ON", nullptr}};
OptionEntry kDetailAudio[4] = {{"OFF", nullptr}, {"LOW", nullptr}, {"MEDIUM", nullptr}, {"HIGH", nullptr}};
OptionEntry kDetailRes[3] = {{"640 X 480", nullptr}, {"800 X 600", nullptr}, {"1024 X 768", nullptr}};

// These name settings, not positions: the rows present vary by screen, and detailscreen.rows tells
// which setting stands at each position.
enum DetailRow { DR_PLAYERS, DR_STADIUM, DR_RES, DR_WEATHER, DR_SHADOWS, DR_FIELD, DR_SIDELINES, DR_AUDIO, DR_AUTO,
                 DR_COUNT };

// These outlive the enter routines because the menu items point at the lists and detailmenu points
// at the items.
OptionList detaillists[DR_COUNT] = {};
ScreenItem detailitems[DR_COUNT] = {};
MenuLayout detailmenu{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, DR_COUNT + 1, DR_COUNT, DR_COUNT, detailitems,
                    nullptr};

struct DetailScreen {
  FeMenu menu{};
  std::uintptr_t texts[2 * DR_COUNT + 1] = {};
  int rows[DR_COUNT] = {};  // the item of each row
  int count = 0;
  bool ingame = false;
};
DetailScreen detailscreen{};

// Appends a row at the current count. The current choice is clamped into the list, so index 2 with
// two sizes offered becomes 1. A row without entries is a plain item, and DR_AUTO alone gets a
// routine to call.
void detailadd(int row, const char* label, OptionEntry* entries, int n, int current) {
  ScreenItem& it = detailitems[detailscreen.count];
  OptionList& l = detaillists[detailscreen.count];
  l = OptionList{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(std::clamp(current, 0, std::max(0, n - 1))),
                 entries};
  it = ScreenItem{label, static_cast<std::uint8_t>(entries ? ITEMF_OPTIONS : 0), 0, entries ? &l : nullptr,
                  row == DR_AUTO ? DETAIL_autodetect : nullptr};
  detailscreen.rows[detailscreen.count++] = row;
}

// The result -1 tells the caller that this screen does not offer the row.
int detailvalue(int row) {
  for (int i = 0; i < detailscreen.count; i++)
    if (detailscreen.rows[i] == row) return detaillists[i].current;
  return -1;
}

void detailbuild() {
  detailmenu.count = static_cast<std::uint8_t>(detailscreen.count);
  detailmenu.visible = static_cast<std::uint8_t>(detailscreen.count);
  detailmenu.optioncell = static_cast<std::uint8_t>(DR_COUNT + 1);
  // The first word holds 18, the number of words that follow it in texts.
  detailscreen.texts[0] = 2 * DR_COUNT;
  FE_buildmenu(&detailscreen.menu, DETAIL_MENUITEM, detailscreen.texts, &detailmenu);
}

void detailenter(void*) {
  detailscreen = DetailScreen{};
  UserSettings& s = usersettings;
  const bool software = detailsoftware();
  const int offered = DETAIL_resolutions(s.widest);
  // The saved size is limited first, so that the resolution row below starts on a size that is
  // offered.
  DETAIL_limitsize(s.widest, &s.width, &s.height);
  if (!software && !DETAIL_largeheap()) s.detail[DF_STADIUM] = 0;
  // This comes before the rows are added, so that they show the settings a test has just chosen.
  DETAIL_testresult();
  if (software) {
    detailadd(DR_PLAYERS, "PLAYERS", kDetailLowHigh, 2, s.detail[DF_PLAYERS]);
    detailadd(DR_STADIUM, "FIELD DETAIL", kDetailOffOn, 2, s.detail[DF_STADIUM]);
    detailadd(DR_WEATHER, "WEATHER", kDetailOffOn, 2, s.detail[DF_WEATHER]);
    detailadd(DR_SHADOWS, "SHADOWS", kDetailOffOn, 2, s.detail[DF_SHADOWS]);
    detailadd(DR_RES, "SCREEN RES", kDetailRes, offered, DETAIL_resindex(s.width));
    detailadd(DR_AUDIO, "AUDIO", kDetailAudio, 4, std::min<int>(s.quality, 3));
    detailadd(DR_AUTO, "AUTO DETECT", nullptr, 0, 0);
  } else {
    detailadd(DR_PLAYERS, "PLAYERS", kDetailPlayers4, 4, s.detail[DF_PLAYERS]);
    detailadd(DR_STADIUM, "STADIUM DETAIL", kDetailLowHigh, 2, s.detail[DF_STADIUM]);
    detailadd(DR_RES, "SCREEN RES", kDetailRes, offered, DETAIL_resindex(s.width));
    detailadd(DR_WEATHER, "WEATHER", kDetailOffOn, 2, s.detail[DF_WEATHER]);
    detailadd(DR_SHADOWS, "SHADOWS", kDetailOffOn, 2, s.detail[DF_SHADOWS]);
    detailadd(DR_SIDELINES, "SIDELINES", kDetailOffOn, 2, s.detail2[0]);
    detailadd(DR_AUDIO, "AUDIO", kDetailAudio, 4, std::min<int>(s.quality, 3));
    detailadd(DR_AUTO, "AUTO DETECT", nullptr, 0, 0);
    s.detail[DF_FIELD] = 1;
  }
  // FIELD is always HIGH here, so it is not offered.
  detailbuild();
  SHELL_step("DETAIL_enter");
}

void detailexit(void*) { FE_freemenu(&detailscreen.menu); }

void detailkeep() {
  UserSettings& s = usersettings;
  const bool software = detailsoftware();
  // A row that is not offered leaves its setting alone, so leaving the in-game screen in practice
  // cannot overwrite settings that had no row.
  auto keep = [](int row, std::uint8_t& field) {
    const int v = detailvalue(row);
    if (v >= 0) field = static_cast<std::uint8_t>(v);
  };
  keep(DR_PLAYERS, s.detail[DF_PLAYERS]);
  keep(DR_STADIUM, s.detail[DF_STADIUM]);
  keep(DR_WEATHER, s.detail[DF_WEATHER]);
  keep(DR_SHADOWS, s.detail[DF_SHADOWS]);
  if (!software) keep(DR_SIDELINES, s.detail2[0]);
  // The in-game screen has no audio or resolution row, so sound quality and screen size stay as
  // they were.
  if (!detailscreen.ingame) {
    keep(DR_AUDIO, s.quality);
    AUD_setquality(s.quality);
    const int res = detailvalue(DR_RES);
    static constexpr std::uint16_t kW[3] = {640, 800, 1024}, kH[3] = {480, 600, 768};
    if (res >= 0 && res < 3) {
      s.width = kW[res];
      s.height = kH[res];
    }
  }
}

EventCode detailprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_OPTION: {
      const int row = detailscreen.menu.menu ? MENU_currentrow(detailscreen.menu.menu) : -1;
      // In game and in the software program, changes wait for detailkeep; the checks below serve
      // the front end's hardware screen alone.
      if (row < 0 || row >= detailscreen.count || detailscreen.ingame || detailsoftware()) break;
      if (detailscreen.rows[row] == DR_STADIUM && detaillists[row].current == 1) {
        const int check = DETAIL_stadiumcheck(DETAIL_largeheap(), D3D_texturememory());
        if (check == 1) {
          FE_message("A MINIMUM OF 24 MEGABYTES OF RAM", "IS REQUIRED FOR HIGH DETAIL STADIUMS.",
                     "DETAIL LEVEL SET BACK TO LOW.", "CONTINUE");
          // The list is put back to LOW before the row is redrawn and before its value is copied
          // to usersettings below.
          detaillists[row].current = 0;
          MENU_redrawitem(detailscreen.menu.menu, &detailitems[row]);
        } else if (check == 2) {
          FE_message("A MINIMUM OF 4 MEGABYTES OF TEXTURE", "MEMORY IS RECOMMENDED FOR HIGH DETAIL",
                     "STADIUMS. YOUR PERFORMANCE MAY BE POOR.", "CONTINUE");
        }
      }
      usersettings.detail[DF_STADIUM] = static_cast<std::uint8_t>(std::max(0, detailvalue(DR_STADIUM)));
      if (detailscreen.rows[row] == DR_SIDELINES) usersettings.detail2[0] = detaillists[row].current;
      break;
    }
    // Both ways out keep the changes.
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      detailkeep();
      SCR_pop();
      break;
    default:
      break;
  }
  return EV_NONE;
}

void detailingameenter(void*) {
  detailscreen = DetailScreen{};
  detailscreen.ingame = true;
  const UserSettings& s = usersettings;
  // Practice offers neither the weather nor the field-side objects.
  const bool practice = FE_inpractice();
  const bool software = detailsoftware();
  detailadd(DR_PLAYERS, "PLAYERS", software ? kDetailLowHigh : kDetailPlayers4, software ? 2 : 4, s.detail[DF_PLAYERS]);
  // The software program offers the weather in practice too.
  if (!practice || software) detailadd(DR_WEATHER, "WEATHER", kDetailOffOn, 2, s.detail[DF_WEATHER]);
  detailadd(DR_SHADOWS, "SHADOWS", kDetailOffOn, 2, s.detail[DF_SHADOWS]);
  if (software)
    detailadd(DR_STADIUM, "FIELD DETAIL", kDetailOffOn, 2, s.detail[DF_STADIUM]);
  else if (!practice)
    detailadd(DR_SIDELINES, "SIDELINES", kDetailOffOn, 2, s.detail2[0]);
  detailbuild();
}

EventCode detailingameprocess(void* work, Control* c, EventCode code) {
  if (code != EV_BACK && code != EV_START) return EV_NONE;
  return detailprocess(work, c, code);
}

}  // namespace

EventCode DETAIL_autodetect(ScreenItem*) {
  SHELL_step("DETAIL_autodetect asks");
  if (FE_message("YOUR MACHINE WILL NOW BE TESTED TO SET", "THE LEVEL OF DETAIL. DURING THE TEST,",
                 "YOU CAN PRESS THE ESCAPE KEY TO ABORT.", "OK", "CANCEL", 1) != 0)
    return EV_NONE;
  // The size chosen in the row is taken over before DETAIL_begintest makes its copy, so
  // DETAIL_restore keeps that size.
  const int res = detailvalue(DR_RES);
  if (res >= 0 && res < 3) {
    static constexpr std::uint16_t kW[3] = {640, 800, 1024}, kH[3] = {480, 600, 768};
    usersettings.width = kW[res];
    usersettings.height = kH[res];
  }
  // The test replay: its image follows a 24-byte header in the entry.
  std::uint16_t pack = PACK_find("holding.dat");
  if (pack == PACK_NONE) pack = PACK_open("holding.dat", DETAIL_HOLDINGINDEX);
  const std::uint32_t size = pack == PACK_NONE ? 0 : PACK_entrysize(pack, DETAIL_TESTENTRY);
  std::vector<std::uint8_t> entry;
  // The entry must hold the header and a whole image, as the write below starts DETAIL_TESTOFFSET
  // bytes in. A missing pack counts as size 0 and a failed read empties the buffer, so the one
  // check of entry catches each case.
  if (size >= DETAIL_TESTOFFSET + RPLY_IMAGEBYTES) {
    entry.resize(size);
    if (PACK_readentry(pack, DETAIL_TESTENTRY, entry.data()) != 0) entry.clear();
  }
  if (entry.empty() || storeslots[STORE_REPLAY] == STORE_NONE) {
    // No replay to measure: nothing is changed, and the user hears why.
    errorf("DETAIL_autodetect - THE TEST REPLAY (HOLDING.DAT ENTRY %u) IS MISSING OR TOO SHORT\n",
           static_cast<unsigned>(DETAIL_TESTENTRY));
    // No test was begun, so justfinished is set by hand; without it DETAIL_testresult could return
    // without a message.
    detailtest.justfinished = true;
    detailtest.completed = false;
    DETAIL_testresult();
    return EV_NONE;
  }
  BRAM_writechunk(RPLY_CHUNK, entry.data() + DETAIL_TESTOFFSET, storeslots[STORE_REPLAY]);
  DETAIL_begintest(detailtest, usersettings, DETAIL_rules(detailsoftware()), plat::clock_ms());
  FE_gamemode = FEMODE_DETAILTEST;
  igmstate.replayrequest = 2;
  SHELL_step("DETAIL_autodetect");
  SCR_push(nullptr);
  return EV_NONE;
}

ScreenDesc DETAILsetting{detailenter, detailprocess, detailexit, nullptr, "DETAILsetting", SCR_NOARGUMENT,
                         SCR_ANYSLOT, SCRF_OWNBACK, 0};
// Shares detailexit with the screen above, since both build their menu in detailscreen.
ScreenDesc DETAILingame{detailingameenter, detailingameprocess, detailexit, nullptr, "DETAILsetting", SCR_NOARGUMENT,
                        SCR_ANYSLOT, SCRF_OWNBACK, 0};

void DETAIL_install() { igmscreens[IGMS_DETAIL] = &DETAILingame; }
