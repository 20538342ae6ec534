#include "match/replaysave.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "audio/speech.h"
#include "core/appstate.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gamemode.h"
#include "core/gmem.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "league/matchteam.h"
#include "match/seams/matchstart_seam.h"
#include "core/seams/scenemesh_seam.h"
#include "core/shelllog.h"
#include "core/save/storeslots.h"
#include "league/roster.h"
#include "match/game.h"
#include "match/gaud.h"
#include "match/replayplay.h"
#include "match/stadium.h"
#include "render/3d/uniforms.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/vocab.h"

namespace {

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

int storeslot() {
  const std::uint16_t s = storeslots[STORE_REPLAY];
  return s == STORE_NONE ? -1 : s;
}

// The stadium's display objects that are still objects of `layer` go;
// handles of objects a teardown already took are left alone. The model
// display's mesh records are hidden (it keeps them to the match's end).
void dropscene(DisplayLayer* layer) {
  const SceneObjects& s = SCENE_objects();
  const DisplayObject* handles[] = {s.stadium,      s.sky,          s.sky2,         s.skyeffect,
                                    s.weatherfx[0], s.weatherfx[1], s.weatherfx[2], s.weatherfx[3]};
  std::vector<DisplayObject*> doomed;
  if (layer)
    for (DisplayObject* o = layer->newest; o; o = o->prev)
      if (std::find(std::begin(handles), std::end(handles), o) != std::end(handles)) doomed.push_back(o);
  for (DisplayObject* o : doomed) OBJ_destroy(layer, o);
  MDL_hidemesh(s.overlay);
  MDL_hidemesh(s.backdrop);
}

// A pack found among the open ones, or opened here (`opened` says so).
std::uint16_t findoropen(const char* name, std::uint32_t indexbytes, bool& opened) {
  std::uint16_t h = PACK_find(name);
  opened = h == PACK_NONE;
  if (opened) h = PACK_open(name, indexbytes);
  return h;
}

void (*startroutine)() = nullptr;
void (*endroutine)() = nullptr;

void startmatch() { (startroutine ? startroutine : GAME_start)(); }
void endmatch() { (endroutine ? endroutine : GAME_end)(); }

// Both team blocks of a loaded snapshot: a custom team is looked up again
// by its names (its number may have changed since the save); one that is
// gone plays as team 106.
void attachcustomteams() {
  for (int t = 0; t < 2; t++) {
    TeamInfo& info = matchteams[t].info;
    if (!CTEAM_iscustom(info.number)) continue;
    const int found = RPLY_findcustom(info);
    if (found < 0) {
      errorf("RPLY_load - custom team %u of the replay is gone, team 106 plays instead\n", info.number);
      info.number = 106;
    } else {
      info.number = static_cast<std::uint8_t>(found);
    }
  }
}

// The front end's way: a match built around the loaded replay, the replay
// shown, the match ended again.
void loadinfrontend(const MatchSnapshot& loaded, std::span<const std::uint8_t> buffer) {
  SVGM_restore(loaded);
  attachcustomteams();
  // Started as a restored match (as a continued saved game is): the team
  // blocks keep their restored state and the clock its saved values.
  matchrestoring = 1;
  restoringgame = 1;
  restoringsave = 1;
  startmatch();
  restoringsave = 0;
  restoringgame = 0;
  matchrestoring = 0;
  // The replay is shown from here: the match does not resume play.
  PROC_removefn(GAME_resumeframe);
  RPLY_alloc();
  ReplayRecorder& r = RPLY_recorder();
  r.recording = 0;
  r.available = 1;
  replaywatched = 0;
  SPEECH_stop();
  GAUD_matchstop();
  RPLY_restartsprites();
  if (buffer.size() == RPLY_BUFFERBYTES) std::copy(buffer.begin(), buffer.end(), r.bytes().begin());
  RPLY_play();
  RPLY_free();
  // Ended as an abandoned match: the replay's match is not won or lost
  // here, so no winner's movie follows it.
  period = 7;
  endmatch();
}

}  // namespace

int RPLY_findcustom(const TeamInfo& info) {
  const int first = ROSTER_teamcount();
  for (int n = first; n < first + CTEAM_count() && n < 255; n++) {
    const TeamRecord* names = CTEAM_names(n);
    if (names && REC_text(names->info.fullname) == REC_text(info.fullname) &&
        REC_text(names->info.city) == REC_text(info.city) &&
        REC_text(names->info.abbreviation) == REC_text(info.abbreviation))
      return n;
  }
  return -1;
}

void RPLY_setmatchroutines(void (*start)(), void (*end)()) {
  startroutine = start;
  endroutine = end;
}

void RPLY_reloadscene() {
  SHELL_step("RPLY_reloadscene");
  // Only a scene GAME_start built is rebuilt.
  if (!matchbuilt || !fieldlayer) return;
  // The rebuild must not change the match that goes on (see the header).
  const std::uint32_t seed = randseed;
  const std::uint16_t wind = windstrength;
  dropscene(fieldlayer);
  VIEW_flushframelayer();
  GMEM_flushdeferred();
  bool modelsopened = false;
  const std::uint16_t models = findoropen("model01.dat", 3528, modelsopened);
  SCENE_backdrop(fieldlayer);
  if (modelsopened && models != PACK_NONE) PACK_close(models);
  SCENE_weatherscene(fieldlayer);
  SCENE_weatherfx();
  bool teamsopened = false;
  const std::uint16_t teampictures = findoropen("igt.dat", 50100, teamsopened);
  const std::uint16_t bank = PIC_getbank();
  PIC_setbank(teampictures);
  // The scene closes the bank it built from.
  SCENE_build();
  PIC_setbank(bank);
  if (teamsopened && teampictures != PACK_NONE && PACK_find("igt.dat") == teampictures) PACK_close(teampictures);
  // The replay may have shown other uniforms: both teams' are loaded
  // again and the figures dressed (their number textures made anew).
  for (int team = 0; team < 2; team++)
    MDL_loadgameuniforms(team, matchteams[team].info.number, matchteams[team].uniformset);
  RPLY_dressteams();
  randseed = seed;
  windstrength = wind;
}

bool RPLY_checkbuffer(std::span<const std::uint8_t> b, const char** why) {
  const auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (b.size() != RPLY_BUFFERBYTES) return fail("the buffer is not 94,804 bytes");
  const int oldest = get16(b, RPLY_OLDESTAT), next = get16(b, RPLY_NEXTAT);
  if (oldest >= RPLY_FRAMES || next >= RPLY_FRAMES) return fail("a frame index lies outside the ring");
  if (oldest % 8 != 0) return fail("the oldest frame is not on a group of 8");
  for (int i = oldest, guard = 0; i != next && guard < RPLY_FRAMES; guard++) {
    const std::size_t at = RPLY_HEADERSAT + FF_HEADERBYTES * static_cast<std::size_t>(i);
    const int ticks = b[at + 7] >> 1 & 15;
    if (ticks < 1) return fail("a recorded frame stands for no ticks");
    i = i + 1 == RPLY_FRAMES ? 0 : i + 1;
  }
  for (std::size_t s = 0; s < 22; s++)
    if (get16(b, RPLY_SEATSAT + 2 * s) >= ROSTER_SLOTS) return fail("a player entry lies outside its team block");
  // Bank entries: 0xFFFF none, any other an archive entry (the animation
  // cache refuses one its archive does not hold when it is loaded).
  return true;
}

bool RPLY_readimage(std::span<const std::uint8_t> image, MatchSnapshot& snapshot, std::vector<std::uint8_t>& buffer) {
  if (image.size() != RPLY_IMAGEBYTES) {
    errorf("RPLY_readimage - a saved replay of %zu bytes is refused\n", image.size());
    return false;
  }
  const std::span<const std::uint8_t> b = image.subspan(RPLY_IMAGEBUFFERAT, RPLY_BUFFERBYTES);
  const char* why = nullptr;
  if (!RPLY_checkbuffer(b, &why)) {
    errorf("RPLY_readimage - saved replay refused: %s\n", why);
    return false;
  }
  auto s = std::make_unique<MatchSnapshot>();
  if (!SVGM_readimage(image.first(SVGM_BYTES), *s)) {
    errorf("RPLY_readimage - saved replay refused: its match record\n");
    return false;
  }
  snapshot = *s;
  buffer.assign(b.begin(), b.end());
  return true;
}

bool RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES> image) {
  const ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) return false;
  auto s = std::make_unique<MatchSnapshot>();
  SVGM_take(*s);
  SVGM_write(*s, image.first<SVGM_BYTES>());
  std::copy(r.bytes().begin(), r.bytes().end(), image.begin() + RPLY_IMAGEBUFFERAT);
  return true;
}

void RPLY_putimage(const MatchSnapshot& snapshot, std::span<const std::uint8_t> buffer) {
  SVGM_restore(snapshot);
  ReplayRecorder& r = RPLY_recorder();
  if (!r.allocated()) r.alloc();
  if (buffer.size() == RPLY_BUFFERBYTES) std::copy(buffer.begin(), buffer.end(), r.bytes().begin());
}

int RPLY_save() {
  std::vector<std::uint8_t> image(RPLY_IMAGEBYTES);
  if (!RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES>(image.data(), RPLY_IMAGEBYTES))) return 0;
  const int slot = storeslot();
  if (slot < 0 || BRAM_chunksize(RPLY_CHUNK, slot) != RPLY_IMAGEBYTES) return 0;
  return BRAM_writechunk(RPLY_CHUNK, image.data(), slot) == BRAM_FOUND ? 1 : 0;
}

void RPLY_load() {
  const bool infrontend = !RPLY_recorder().allocated();
  const auto leave = [&] {
    if (infrontend) appmode.current = appfrontroutines.main;
  };
  const int slot = storeslot();
  if (slot < 0 || BRAM_chunksize(RPLY_CHUNK, slot) != RPLY_IMAGEBYTES) {
    errorf("RPLY_load - no saved replay of %zu bytes in the replay store\n", RPLY_IMAGEBYTES);
    leave();
    return;
  }
  std::vector<std::uint8_t> image(RPLY_IMAGEBYTES);
  if (BRAM_readchunk(RPLY_CHUNK, image.data(), slot) != BRAM_FOUND) {
    leave();
    return;
  }
  auto loaded = std::make_unique<MatchSnapshot>();
  std::vector<std::uint8_t> buffer;
  if (!RPLY_readimage(image, *loaded, buffer)) {
    leave();
    return;
  }
  image = {};
  RPLY_setkeeplive(false);
  if (!infrontend) {
    // The running match aside, as an image of its own, and its field. Its
    // game mode stays as it was (see the header).
    const std::uint16_t mode = FE_gamemode;
    std::vector<std::uint8_t> kept(RPLY_IMAGEBYTES);
    RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES>(kept.data(), RPLY_IMAGEBYTES));
    auto keptsnapshot = std::make_unique<MatchSnapshot>();
    SVGM_take(*keptsnapshot);
    RPLY_saveplayers();
    RPLY_putimage(*loaded, buffer);
    RPLY_reloadscene();
    SIDE_hide();
    RPLY_play();
    RPLY_putimage(*keptsnapshot, std::span<const std::uint8_t>(kept).subspan(RPLY_IMAGEBUFFERAT));
    RPLY_reloadscene();
    RPLY_restoreplayers();
    SIDE_show();
    VIEW_flushframelayer();
    GMEM_flushdeferred();
    FE_gamemode = mode;
  } else {
    loadinfrontend(*loaded, buffer);
  }
  RPLY_setkeeplive(true);
}
