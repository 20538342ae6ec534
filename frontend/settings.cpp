/*
 * Keeps the user's settings in memory, turns them into a fixed block of bytes and back, and passes
 * them on to the game. Loading reads the "USET" chunk of the settings slot, replaces each checked
 * value that is out of range, compares the stored version, and then fits controllers and screen
 * size to the machine. Saving writes the block and the version again. FE_applysettings sets the
 * match rules, while FE_applyoptions sets quarter length, league rules and sound. Changes made in
 * memory reach the store only through FE_savesettings.
 */
#include "frontend/settings.h"
#include "sim/injury.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "audio/aud.h"
#include "core/buildkind.h"
#include "core/debug.h"
#include "core/hardware.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/save/bram.h"
#include "league/franchise.h"
#include "core/gamemain.h"
#include "audio/speech.h"
#include "sim/fatigue.h"
#include "sim/flow.h"
#include "sim/overlay.h"
#include "sim/penalty.h"
#include "net/netgame.h"
#include "frontend/pak.h"
#include "league/alltime.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "frontend/femsg.h"
#include "match/gaud.h"

UserSettings usersettings = FE_defaultsettings();
std::uint8_t FE_customconfig[SETTINGS_CONTROLLERS] = {};
std::uint8_t FE_rosternoticeflag = 0;

namespace {

// The controller entries take bytes 68 to 6723, 6656 in all, and one custom flag for each follows
// from 6724. The checks below stop the build if a changed size would shift this stored layout.
constexpr std::size_t kControllersAt = 68;
constexpr std::size_t kCustomAt = 6724;
static_assert(kControllersAt + SETTINGS_CONTROLLERS * (SETTINGS_DEVICENAME + SETTINGS_CONFIGBYTES) == kCustomAt);
static_assert(kCustomAt + SETTINGS_CONTROLLERS == USERSETTINGS_BYTES);
static_assert(SETTINGS_CONFIGBYTES == CTRL_CONFIGBYTES);

int settingsslot() { return storeslots[STORE_SETTINGS]; }

// A byte field checked against its range: out of range takes the default.
struct Checker {
  // Counts the replaced values; FE_readsettings adds its own checks to it and returns the sum.
  int replaced = 0;
  void u8(std::uint8_t& v, std::uint8_t def, int lo, int hi, const char* what) {
    if (v >= lo && v <= hi) return;
    errorf("FE_loadsettings - %s %d OUT OF RANGE, %d TAKEN\n", what, v, def);
    v = def;
    replaced++;
  }
};

bool sizeok(std::uint16_t w, std::uint16_t h) {
  return (w == 640 && h == 480) || (w == 800 && h == 600) || (w == 1024 && h == 768);
}

// Letters compared without case over at most n characters, each text
// ending at its zero byte.
bool samename(const std::uint8_t* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i++) {
    const int ca = std::toupper(a[i]), cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return false;
    // Both texts ended together, so what lies behind the zero byte is not compared. Texts that
    // agree for all n characters count as equal even without an end.
    if (!ca) return true;
  }
  return true;
}

void writevers(int slot) {
  std::uint8_t vers[VERS_BYTES] = {};
  std::memcpy(vers, SETTINGS_VERSION, std::strlen(SETTINGS_VERSION));
  // A slot whose chunk is absent or of another size is left alone. The text must fit in
  // VERS_BYTES; the rest stays zero.
  if (BRAM_chunksize("VERS", slot) == VERS_BYTES) BRAM_writechunk("VERS", vers, slot);
}

void writeuset(const UserSettings& s, int slot) {
  if (BRAM_chunksize("USET", slot) != USERSETTINGS_BYTES) return;
  std::vector<std::uint8_t> raw(USERSETTINGS_BYTES);
  FE_writesettings(s, std::span<std::uint8_t, USERSETTINGS_BYTES>(raw.data(), USERSETTINGS_BYTES));
  BRAM_writechunk("USET", raw.data(), slot);
}

void rebindcontrollers() {
  // Only slots with a device present are looked at; the entries of the others stay as loaded.
  const int n = std::min<int>(devicecount, SETTINGS_CONTROLLERS);
  for (int i = 0; i < n; i++) {
    ControllerEntry& e = usersettings.controllers[static_cast<std::size_t>(i)];
    bool bound = false;
    if (!e.empty()) {
      char name[SETTINGS_DEVICENAME] = {};
      INPUT_name(controllerslots[i].device, name, sizeof name);
      ControlConfig config{};
      // A stored layout is used only when the same device, by name, sits in the same slot and its
      // bytes convert. Otherwise both flags are cleared below, but the stored entry itself is
      // kept.
      if (samename(e.name.data(), name, SETTINGS_DEVICENAME - 1) && CTRL_configfrombytes(e.config, &config)) {
        CTRL_setconfig(i, &config, 0);
        FE_customconfig[i] = usersettings.customflags[static_cast<std::size_t>(i)];
        bound = true;
      }
    }
    if (!bound) {
      FE_customconfig[i] = 0;
      usersettings.customflags[static_cast<std::size_t>(i)] = 0;
    }
  }
}

void checkdisplay() {
  UserSettings& s = usersettings;
  if (buildkind == BuildKind::Software) {
    if (!SYS_hasdisplaymode(s.width, s.height, 8)) s.width = 640, s.height = 480;
    // That program offers only LOW and HIGH players.
    s.detail[0] = std::min<std::uint8_t>(s.detail[0], 1);
    return;
  }
  std::uint8_t current[16];
  SYS_displayguid(current);
  if (std::memcmp(current, s.display.data(), 16) != 0) {
    std::memcpy(s.display.data(), current, 16);
    // A largest width measured on another display no longer holds, so it is marked unknown, which
    // also brings the size back to 640x480 below.
    s.widest = -1;
  }
  // The comma joins both assignments under the one condition. With a largest width of 800, a
  // stored 1024x768 becomes 640x480.
  if (s.widest == -1 || s.width > s.widest) s.width = 640, s.height = 480;
}

}  // namespace

UserSettings FE_defaultsettings() {
  UserSettings s{};
  s.byte0 = 1;
  // Five minutes, in seconds; FE_readsettings accepts whole minutes only.
  s.quarterseconds = 300;
  s.skill = 1;
  s.injuries = s.commentary = s.fatigue = 1;
  s.salarycap = 0;
  s.tradedeadline = 1;
  s.playerlock = 0;
  s.musicvolume = 70;
  s.effectsvolume = 120;
  s.commentaryvolume = 127;
  s.crowdvolume = 90;
  for (int k = 0; k < SETTINGS_PENALTIES; k++)
    s.penalties[static_cast<std::size_t>(k)] = (k >= 10 && k <= 12) || k == 18 ? 7 : 3;
  s.detail = {2, 0, 1, 1, 0};
  // 255 stands for a quality not chosen yet, which FE_applyoptions replaces once sound is running.
  s.quality = 255;
  s.detail2 = {1, 1};
  s.width = 640;
  s.height = 480;
  s.widest = -1;
  for (ControllerEntry& e : s.controllers) {
    e.name.fill(0xFF);
    e.config.fill(0xFF);
  }
  return s;
}

void FE_writesettings(const UserSettings& s, std::span<std::uint8_t, USERSETTINGS_BYTES> out) {
  // The order of these writes is the stored format. FE_readsettings must take the same fields in
  // the same order and widths, so a change to one needs the same change in the other.
  ByteWriter w(out);
  w.u8(s.byte0);
  w.le16(s.quarterseconds);
  for (std::uint8_t v : {s.byte3, s.skill, s.injuries, s.commentary, s.fatigue, s.salarycap, s.tradedeadline,
                         s.playerlock, s.musicvolume, s.effectsvolume, s.commentaryvolume, s.crowdvolume,
                         s.outputmode, s.passmode, s.keepconfigs, s.byte18})
    w.u8(v);
  w.raw(s.penalties);
  w.raw(s.detail);
  w.u8(s.quality);
  w.raw(s.detail2);
  w.le16(s.width);
  w.le16(s.height);
  // A width of -1 is stored as 65535 and becomes -1 again through the signed cast when read.
  w.le16(static_cast<std::uint16_t>(s.widest));
  w.raw(s.display);
  for (const ControllerEntry& e : s.controllers) {
    w.raw(e.name);
    w.raw(e.config);
  }
  w.raw(s.customflags);
}

int FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES> in, UserSettings& s) {
  const UserSettings def = FE_defaultsettings();
  // A block of zeros means nothing was stored: FE_loadsettings passes one when the chunk is
  // missing or has another size. The defaults are taken and no replacement is counted.
  if (std::all_of(in.begin(), in.end(), [](std::uint8_t b) { return b == 0; })) {
    s = def;
    return 0;
  }
  ByteReader r(in);
  s.byte0 = r.u8();
  s.quarterseconds = r.le16();
  for (std::uint8_t* v : {&s.byte3, &s.skill, &s.injuries, &s.commentary, &s.fatigue, &s.salarycap,
                          &s.tradedeadline, &s.playerlock, &s.musicvolume, &s.effectsvolume, &s.commentaryvolume,
                          &s.crowdvolume, &s.outputmode, &s.passmode, &s.keepconfigs, &s.byte18})
    *v = r.u8();
  r.raw(s.penalties);
  r.raw(s.detail);
  s.quality = r.u8();
  r.raw(s.detail2);
  s.width = r.le16();
  s.height = r.le16();
  s.widest = static_cast<std::int16_t>(r.le16());
  r.raw(s.display);
  for (ControllerEntry& e : s.controllers) {
    r.raw(e.name);
    r.raw(e.config);
  }
  r.raw(s.customflags);

  Checker c;
  // Valid lengths are whole minutes from 1 to 15. A stored 330 leaves 30 over after division by
  // 60, so it becomes the default 300.
  if (s.quarterseconds < 60 || s.quarterseconds > 900 || s.quarterseconds % 60) {
    errorf("FE_loadsettings - QUARTER LENGTH %u OUT OF RANGE\n", s.quarterseconds);
    s.quarterseconds = def.quarterseconds;
    c.replaced++;
  }
  c.u8(s.skill, def.skill, 0, 2, "SKILL");
  c.u8(s.injuries, def.injuries, 0, 1, "INJURIES");
  c.u8(s.commentary, def.commentary, 0, 1, "COMMENTARY");
  c.u8(s.fatigue, def.fatigue, 0, 1, "FATIGUE");
  c.u8(s.salarycap, def.salarycap, 0, 1, "SALARY CAP");
  c.u8(s.tradedeadline, def.tradedeadline, 0, 1, "TRADE DEADLINE");
  c.u8(s.playerlock, def.playerlock, 0, 1, "PLAYER LOCK");
  c.u8(s.musicvolume, def.musicvolume, 0, 127, "MUSIC VOLUME");
  c.u8(s.effectsvolume, def.effectsvolume, 0, 127, "EFFECTS VOLUME");
  c.u8(s.commentaryvolume, def.commentaryvolume, 0, 127, "COMMENTARY VOLUME");
  c.u8(s.crowdvolume, def.crowdvolume, 0, 127, "CROWD VOLUME");
  c.u8(s.outputmode, def.outputmode, 0, 3, "OUTPUT MODE");
  c.u8(s.passmode, def.passmode, 0, 1, "PASS MODE");
  c.u8(s.keepconfigs, def.keepconfigs, 0, 1, "KEEP CONFIGURATIONS");
  for (std::size_t k = 0; k < s.penalties.size(); k++) c.u8(s.penalties[k], def.penalties[k], 0, 8, "PENALTY LEVEL");
  c.u8(s.detail[0], def.detail[0], 0, 3, "PLAYERS DETAIL");
  for (std::size_t k = 1; k < s.detail.size(); k++) c.u8(s.detail[k], def.detail[k], 0, 1, "DETAIL SWITCH");
  for (std::size_t k = 0; k < s.detail2.size(); k++) c.u8(s.detail2[k], def.detail2[k], 0, 1, "DETAIL SWITCH");
  // 255 is let through as "not chosen". Values from 4 to 254 fail the range in the call and take
  // the default, which is 255 again.
  if (s.quality > 3 && s.quality != 255) c.u8(s.quality, def.quality, 0, 3, "SOUND QUALITY");
  if (!sizeok(s.width, s.height)) {
    errorf("FE_loadsettings - SCREEN SIZE %ux%u OUT OF RANGE\n", s.width, s.height);
    s.width = def.width;
    s.height = def.height;
    c.replaced++;
  }
  if (s.widest != -1 && s.widest != 640 && s.widest != 800 && s.widest != 1024) {
    errorf("FE_loadsettings - LARGEST WIDTH %d OUT OF RANGE\n", s.widest);
    s.widest = def.widest;
    c.replaced++;
  }
  // The configuration screens keep the slot's type byte here: 4 is the
  // one-button mode.
  for (std::uint8_t& f : s.customflags)
    if (f != SETTINGS_TYPEONEBUTTON) c.u8(f, 0, 0, 1, "CUSTOM CONFIGURATION FLAG");
  return c.replaced;
}

void FE_storecontroller(int slot, std::span<const std::uint8_t, SETTINGS_DEVICENAME> name,
                        std::span<const std::uint8_t, SETTINGS_CONFIGBYTES> config, std::uint8_t type) {
  // A slot outside the table is ignored. The entry changes in memory only.
  if (slot < 0 || slot >= SETTINGS_CONTROLLERS) return;
  ControllerEntry& e = usersettings.controllers[static_cast<std::size_t>(slot)];
  std::copy(name.begin(), name.end(), e.name.begin());
  // The last byte is forced to zero, so the name ends even when the given one fills the whole
  // field.
  e.name[SETTINGS_DEVICENAME - 1] = 0;
  std::copy(config.begin(), config.end(), e.config.begin());
  usersettings.customflags[static_cast<std::size_t>(slot)] = type;
  FE_customconfig[slot] = type;
}

// Writes the defaults to the store; the settings in memory are not changed.
void FE_initsettings() { writeuset(FE_defaultsettings(), settingsslot()); }

int FE_versionnumber(std::span<const std::uint8_t, VERS_BYTES> vers) {
  // The first character is skipped as a prefix and the rest read as hundredths: "V2.06" gives 206.
  // The scan stops at a second full stop or any other character, and a text without digits gives
  // 0.
  if (!vers[0]) return 0;
  int whole = 0, hundredths = 0, digits = 0;
  bool fraction = false, any = false;
  for (std::size_t i = 1; i < VERS_BYTES && vers[i]; i++) {
    const std::uint8_t c = vers[i];
    if (c == '.' && !fraction) {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (!fraction) {
        // The cap keeps a long run of digits from overflowing the number.
        whole = std::min(whole * 10 + (c - '0'), 9999);
      } else if (digits < 2) {
        hundredths = hundredths * 10 + (c - '0');
        digits++;
      }
    } else {
      break;
    }
  }
  if (!any) return 0;
  // A single decimal counts as tenths: "V2.5" holds 5, which becomes 50, so the result is 250 and
  // not 205.
  if (digits == 1) hundredths *= 10;
  return whole * 100 + hundredths;
}

void FE_checkversion() {
  std::uint8_t vers[VERS_BYTES] = {};
  const int slot = settingsslot();
  if (BRAM_chunksize("VERS", slot) == VERS_BYTES) BRAM_readchunk("VERS", vers, slot);
  // No stored version means there is nothing older to warn about: the records are reset and the
  // notice flag stays as it is.
  if (!vers[0]) {
    STAT_resetrecords();
    return;
  }
  if (FE_versionnumber(std::span<const std::uint8_t, VERS_BYTES>(vers, VERS_BYTES)) < 206) FE_rosternoticeflag = 1;
}

void FE_loadsettings() {
  const int slot = settingsslot();
  std::vector<std::uint8_t> raw(USERSETTINGS_BYTES, 0);
  if (BRAM_chunksize("USET", slot) == USERSETTINGS_BYTES) BRAM_readchunk("USET", raw.data(), slot);
  FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES>(raw.data(), USERSETTINGS_BYTES), usersettings);
  // The version must be checked before writevers puts the present one over it, or an older store
  // would not be noticed. Controllers and display come last because they work on the settings just
  // read.
  FE_checkversion();
  writevers(slot);
  rebindcontrollers();
  checkdisplay();
}

void FE_savesettings() {
  const int slot = settingsslot();
  writeuset(usersettings, slot);
  writevers(slot);
}

void FE_applyinjuries() {
  // Arcade style turns injuries off whatever the setting says.
  if (usersettings.injuries && gamestyle != STYLE_ARCADE)
    INJ_enable();
  else
    INJ_disable();
}

void FE_applysettings() {
  const UserSettings& s = usersettings;
  // The rules of the match are set only where NETG_ishost(0) holds. Commentary is each machine's
  // own choice and is set in either case.
  if (NETG_ishost(0)) {
    skilllevel = s.skill;
    FE_applyinjuries();
    fatigueon = s.fatigue;
    passmode = s.passmode;
    UCTL_setplayerlock(s.playerlock);
    for (int k = 0; k < SETTINGS_PENALTIES; k++) PEN_setlevel(k, s.penalties[static_cast<std::size_t>(k)]);
    CTRL_setkeepconfigs(s.keepconfigs);
  }
  commentarysettings.on = s.commentary;
}

void FE_applyoptions() {
  UserSettings& s = usersettings;
  quarterlength = s.quarterseconds;
  FRAN_setsalarycap(s.salarycap);
  FRAN_settradedeadline(s.tradedeadline);
  FE_applyinjuries();
  AUD_setmusiclevel(s.musicvolume);
  AUD_seteffectslevel(s.effectsvolume);
  // The quality is set before it is asked for, so the value read back below is the one the engine
  // settled on.
  AUD_setquality(s.quality);
  // The detected quality is kept only when the engine reports one: a run
  // without sound must not store "off" for the next.
  if (const int detected = AUD_getquality() & 0xFF;
      s.quality == 255 && AUD_view().present && detected >= 1 && detected <= 3)
    s.quality = static_cast<std::uint8_t>(detected);
  AUD_setoutputmode(s.outputmode);
  SPEECH_setvolume(s.commentaryvolume);
  GAUD_setcrowdvolume(s.crowdvolume);
  CTRL_setkeepconfigs(s.keepconfigs);
}

void FE_copyrosterchunks(int slot) {
  // Each chunk through a buffer of its own size, at most the target's.
  for (const char* tag : {"ROST", "CREA", "DATE"}) {
    const std::uint32_t from = BRAM_chunksize(tag, settingsslot());
    const std::uint32_t to = BRAM_chunksize(tag, slot);
    // A chunk missing on either side is skipped, and the others are still copied.
    if (!from || !to) continue;
    // The larger of the two sizes leaves room for both the read and the write. With 100 bytes
    // stored and a target of 120, the last 20 are written as zeros.
    std::vector<std::uint8_t> buffer(std::max(from, to), 0);
    BRAM_readchunk(tag, buffer.data(), settingsslot());
    BRAM_writechunk(tag, buffer.data(), slot);
  }
}

void FE_rosternotice() {
  if (!FE_rosternoticeflag) return;
  // Cleared before the box opens, so the notice comes once for each time the flag is set, even if
  // this is called again while the box is up.
  FE_rosternoticeflag = 0;
  FE_message("PLEASE LOAD, CONTINUE, AND THEN SAVE", "ALL SEASON AND FRANCHISE FILES BEFORE",
             "SAVING ANY NEW ROSTER FILES.");
}

void FE_resetsettings() {
  // Puts the state in memory back to its start; the stored settings are not touched.
  usersettings = FE_defaultsettings();
  for (std::uint8_t& f : FE_customconfig) f = 0;
  FE_rosternoticeflag = 0;
}
