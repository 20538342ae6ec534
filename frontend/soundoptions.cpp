/*
 * Runs a sound settings screen that edits a working copy of the volumes. enter fills
 * screen.volumes from usersettings; arrow steps and sliders change that copy, and music and
 * effects also go straight to the audio module. keep writes the copy and the chosen type into
 * usersettings and then applies the block, while EV_BACK only reapplies the block, so the edits
 * are dropped. leave releases what enter created.
 */
#include "frontend/soundoptions.h"
#include "render/2d/presenthelp.h"

#include <algorithm>
#include <cstdio>

#include "audio/aud.h"
#include "audio/sndoutput.h"
#include "audio/speech.h"
#include "frontend/gameoptions.h"
#include "frontend/optionmenu.h"
#include "frontend/settings.h"
#include "render/2d/prm.h"
#include "ui/menu.h"
#include "ui/slider.h"
#include "match/gaud.h"

namespace {

constexpr int kVolumes = 4;
constexpr std::int32_t kThreeD = 0x20000;
constexpr int kModes[4] = {1, 2, 0, 3};  // STEREO, MONO, DOLBY SUR, DSOUND 3D

char valuetexts[kVolumes][8];
OptionEntry values[kVolumes] = {{valuetexts[0], nullptr}, {valuetexts[1], nullptr}, {valuetexts[2], nullptr},
                                {valuetexts[3], nullptr}};
OptionList valuelists[kVolumes] = {{1, 0, &values[0]}, {1, 0, &values[1]}, {1, 0, &values[2]}, {1, 0, &values[3]}};
OptionEntry types[4] = {{"STEREO", nullptr}, {"MONO", nullptr}, {"DOLBY SUR", nullptr}, {"DSOUND 3D", nullptr}};
OptionList typelist{3, 0, types};

struct Screen {
  DisplayObject* frame;
  DisplayObject* cursor;
  Control* menu;
  Slider* sliders[kVolumes];
  std::int16_t volumes[kVolumes];
};
Screen screen{};
PrmText texts[2 * FE_SOUNDITEMS + 1];
MenuSpec desc{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FE_SOUNDITEMS + 1, FE_SOUNDITEMS, FE_SOUNDITEMS,
              FE_sounditems, nullptr};

void showvalue(int n) {
  std::snprintf(valuetexts[n], sizeof valuetexts[n], "%d", screen.volumes[n]);
  if (screen.menu) MENU_redrawitem(screen.menu, &FE_sounditems[n]);
}

// Music and effects are heard as they change.
void hear(int n) {
  if (n == 0) AUD_setmusiclevel(screen.volumes[0]);
  if (n == 1) AUD_seteffectslevel(screen.volumes[1]);
}

// Finds the row by comparing slider handles; the new value is read from screen.volumes, whose
// element the slider was given in enter.
void changed(Slider* slider, void*) {
  for (int n = 0; n < kVolumes; n++)
    if (screen.sliders[n] == slider) {
      showvalue(n);
      hear(n);
    }
}

// At a limit nothing is redrawn or sent: 127 plus 1 clamps back to 127 and returns early.
void step(int n, int by) {
  const int v = std::clamp(screen.volumes[n] + by, 0, 127);
  if (v == screen.volumes[n]) return;
  screen.volumes[n] = static_cast<std::int16_t>(v);
  if (screen.sliders[n]) MENU_updateslider(screen.sliders[n]);
  showvalue(n);
  hear(n);
}

// The block's stored values put back into the sound modules.
void applystored() {
  const UserSettings& s = usersettings;
  AUD_setmusiclevel(s.musicvolume);
  AUD_seteffectslevel(s.effectsvolume);
  AUD_setoutputmode(s.outputmode);
  SPEECH_setvolume(s.commentaryvolume);
  GAUD_setcrowdvolume(s.crowdvolume);
}

void keep() {
  UserSettings& s = usersettings;
  s.musicvolume = static_cast<std::uint8_t>(screen.volumes[0]);
  s.effectsvolume = static_cast<std::uint8_t>(screen.volumes[1]);
  s.commentaryvolume = static_cast<std::uint8_t>(screen.volumes[2]);
  s.crowdvolume = static_cast<std::uint8_t>(screen.volumes[3]);
  // Row index and output mode differ: DOLBY SUR is index 2 but mode 0, so 0 is valid and only -1
  // leaves the stored mode alone.
  const int mode = FE_soundmodeof(typelist.current);
  if (mode >= 0) s.outputmode = static_cast<std::uint8_t>(mode);
  // Must come after the assignments above, because it reads the block.
  applystored();
}

void enter(void*) {
  const UserSettings& s = usersettings;
  screen = Screen{};
  screen.volumes[0] = s.musicvolume;
  screen.volumes[1] = s.effectsvolume;
  screen.volumes[2] = s.commentaryvolume;
  screen.volumes[3] = s.crowdvolume;
  for (int n = 0; n < kVolumes; n++) std::snprintf(valuetexts[n], sizeof valuetexts[n], "%d", screen.volumes[n]);
  typelist.count = FE_sound3d() ? 4 : 3;
  const int index = FE_soundindexof(s.outputmode);
  // A stored mode 3 without 3D support gives index 3 against a count of 3, so STEREO is shown, and
  // keeping the screen then stores mode 1.
  typelist.current = static_cast<std::uint8_t>(index >= 0 && index < typelist.count ? index : 0);

  // Element 0 holds the count, 10; the ten entries after it start at zero.
  texts[0] = 2 * FE_SOUNDITEMS;
  for (int i = 1; i <= 2 * FE_SOUNDITEMS; i++) texts[i] = 0;
  screen.frame = FE_widgetprm(FE_SOUNDOPTIONSMENU, texts, 7);
  screen.cursor = FE_widgetprm(FE_OPTIONSCURSOR, nullptr, 6);
  desc.frame = screen.frame;
  screen.menu = CTL_create(CTL_MENU, &desc);
  MENU_setcursorcallback(screen.menu, FE_rowbar, screen.cursor, 1);
  for (int n = 0; n < kVolumes; n++) {
    SliderSpec slider{};
    // The pointer outlives this local spec because screen is static.
    slider.value = &screen.volumes[n];
    slider.minimum = 0;
    slider.maximum = 127;
    slider.change = changed;
    screen.sliders[n] = MENU_attachslider(screen.menu, n, &slider);
  }
  ScreenManager* m = SCR_manager();
  if (m && m->slotcount > FE_SOUNDPICTURESLOT) SCR_newsprite(FE_SOUNDPICTURE, FE_SOUNDPICTURESLOT, 8);
  CTL_setfocus(screen.menu);
}

EventCode process(void*, Control*, EventCode code) {
  const int row = MENU_currentrow(screen.menu);
  switch (code) {
    case EV_OPTIONDOWN:
    case EV_OPTIONUP:
      // Only rows 0 to 3 index screen.volumes; SOUND TYPE is row 4 and must not reach step.
      if (row >= 0 && row < kVolumes) step(row, code == EV_OPTIONUP ? 1 : -1);
      break;
    case EV_SELECT:
    case EV_START:
      keep();
      GFX_selectsound();
      SCR_pop();
      break;
    case EV_BACK:
      applystored();
      break;
    default:
      break;
  }
  return EV_NONE;
}

// Sliders go before the menu they are attached to. The volumes are not cleared, so FE_soundvolume
// still returns the last ones afterwards.
void leave(void*) {
  for (Slider*& s : screen.sliders) {
    if (s) MENU_freeslider(s);
    s = nullptr;
  }
  CTL_destroy(screen.menu);
  FE_freewidgetprms(screen.cursor, screen.frame);
  ScreenManager* m = SCR_manager();
  if (m && m->slotcount > FE_SOUNDPICTURESLOT) SCR_freeslot(FE_SOUNDPICTURESLOT);
  screen.menu = nullptr;
  screen.frame = screen.cursor = nullptr;
}

}  // namespace

// The order of the first four rows must match screen.volumes and valuelists, since showvalue and
// step use one index for all.
ScreenItem FE_sounditems[FE_SOUNDITEMS] = {
    {"MUSIC", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOARROWS, &valuelists[0], nullptr},
    {"SOUND EFFECTS", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOARROWS, &valuelists[1], nullptr},
    {"COMMENTARY", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOARROWS, &valuelists[2], nullptr},
    {"FIELD AND CROWD", ITEMF_OPTIONS, ITEMF2_STEPS | ITEMF2_NOARROWS, &valuelists[3], nullptr},
    {"SOUND TYPE", ITEMF_OPTIONS, 0, &typelist, nullptr},
};

ScreenDesc SOUNDoptions{enter, process, leave, nullptr, "SOUNDoptions", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};

EventCode FE_soundoptions(ScreenItem*) {
  SCR_push(&SOUNDoptions);
  return EV_NONE;
}

int FE_soundmodeof(int index) { return index >= 0 && index < 4 ? kModes[index] : -1; }

int FE_soundindexof(int mode) {
  for (int i = 0; i < 4; i++)
    if (kModes[i] == mode) return i;
  return -1;
}

int FE_soundvolume(int n) { return n >= 0 && n < kVolumes ? screen.volumes[n] : 0; }

bool FE_sound3d() {
  const std::int32_t caps = SND_getcaps(0);
  // The sign test matters: a negative result such as -1 has bit 0x20000 set and would otherwise
  // pass as 3D support.
  return caps >= 0 && (caps & kThreeD);
}
