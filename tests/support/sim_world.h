// The field of a match for tests and test programs: game memory, the
// in-game display objects with the match's animated models (the model
// display's class 7, 3D models and sprites), a layer for the players, the
// collision shapes, attachments, the animation-bank cache over a program
// folder of its own holding the players' bank (tools/mkdata/formats/
// playerbank.h), and 22 field players; every simulation module and
// stand-in at its start. stop() takes it all down again, so the next start
// finds nothing left.
//
// A test changes what the players' bank holds through `sequences` before
// start(): a sequence of fixed length with its marks at chosen ticks, or an
// id taken out so that starting it is refused.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "frontend/femain.h"
#include "core/random.h"
#include "core/seams/camera_seam.h"
#include "match/camera.h"
#include "match/fieldshow.h"
#include "sim/seams/contact_seam.h"
#include "core/seams/control_seam.h"
#include "core/seams/flow_seam.h"
#include "render/3d/playermodel.h"
#include "sim/seams/sim_seam.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "core/seams/officials_seam.h"
#include "sim/seams/snap_seam.h"
#include "core/seams/moves_seam.h"
#include "match/celeb.h"
#include "match/playbyplay.h"
#include "core/input/padwords.h"
#include "core/seams/humancontrol_seam.h"
#include "platform/files.h"
#include "platform/options.h"
#include "render/2d/sprite.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/3d/attach.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/afterwhistle.h"
#include "sim/ball.h"
#include "sim/carrier.h"
#include "match/closeup.h"
#include "sim/lineup.h"
#include "sim/coach.h"
#include "sim/collision.h"
#include "sim/control.h"
#include "sim/fatigue.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/humancontrol.h"
#include "sim/injury.h"
#include "sim/injurycart.h"
#include "sim/motion.h"
#include "sim/overlay.h"
#include "sim/officials.h"
#include "sim/penalty.h"
#include "match/fieldtext.h"
#include "match/penmenu.h"
#include "match/cue.h"
#include "match/gaud.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/playai.h"
#include "sim/spots.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "tools/mkdata/formats/playerbank.h"
#include "league/statdrive.h"
#include "league/statstore.h"

struct SimWorld {
  static constexpr const char* kArchive = "sprites.dat";
  static constexpr std::uint32_t kPlayerBank = 0;

  DisplayConfig config{};
  DisplayLayer* fieldlayer = nullptr;  // holds the group that is the player layer
  DisplayLayer* playerlayer = nullptr;
  // What the players' bank holds (the sample bank unless a test changes it).
  std::vector<MkPlayerSequence> sequences = MKANIM_playersequences();
  bool ownheap = false;
  bool ownfiles = false;
  bool running = false;
  std::filesystem::path folder;
  plat::RunOptions savedoptions;

  // With startheap false the caller has started game memory (and perhaps
  // the file layers): the players then have no animation banks, and every
  // start of a sequence is refused.
  bool start(bool startheap = true, int players = 22) {
    stop();
    if (startheap) {
      GMEM_init(&gmemheap0);
      ownheap = true;
    }
    resetmodules();
    config = ingameconfig;
    MDL_installclass(&config);
    MODEL_installclass(&config);
    SPR_installclass(&config);
    running = true;
    if (!OBJ_init(&config)) return false;
    fieldlayer = OBJ_createlayer(0, 0, nullptr);
    // The players live in a group of the field layer, so that running the
    // field layer's routines runs theirs.
    DisplayObject* group = fieldlayer ? OBJ_create(fieldlayer, OBJ_GROUPCLASS, nullptr) : nullptr;
    playerlayer = group ? static_cast<DisplayLayer*>(group->instance) : nullptr;
    if (!playerlayer || !COLL_init(COLL_MATCHSHAPES)) return false;
    if (!ATT_init(8, 64)) return false;
    if (startheap && !openbanks()) return false;
    if (PLYR_createall(players, playerlayer) != 1) return false;
    spread();
    return true;
  }

  void stop() {
    if (!running) return;
    OFF_reset();
    PLYR_freeall();
    COLL_shutdown();
    OBJ_shutdown();
    ATT_shutdown();
    closebanks();
    resetmodules();
    if (ownheap) GMEM_shutdown();
    ownheap = false;
    running = false;
    fieldlayer = playerlayer = nullptr;
  }

  ~SimWorld() { stop(); }

  // Takes an id out of the players' bank (before start()).
  void withoutsequence(std::uint16_t id) {
    sequences.erase(std::remove_if(sequences.begin(), sequences.end(), [&](const MkPlayerSequence& s) { return s.id == id; }),
                    sequences.end());
  }
  // Puts a sequence of `ticks` ticks (0 loops) with its marks at the ticks
  // given in place of an id's (before start()).
  void script(MkPlayerSequence s) {
    withoutsequence(s.id);
    sequences.push_back(s);
  }

  static void resetmodules() {
    // The field reaches the match presentation as a match's start lets it.
    GAME_installpresentation();
    SIM_resetplaystate();
    SIMSEAM_reset();
    // Practice is the game mode's word; a test that plays in practice
    // leaves the next one in no mode.
    FE_gamemode = FEMODE_PLAIN;
    FLOWSEAM_reset();
    FLOW_reset();
    FLOW_settrace(SIMSEAM_note);
    INJ_reset();
    FLOW_resetcart();
    INJ_resetscene();
    CAMSEAM_reset();
    CAM_shutdown();
    INJ_settrace([](const FieldPlayer* p) { CONTACTSEAM_note("INJ_contactchance " + std::to_string(PLYR_ref(p))); });
    BALL_reset();
    EVT_reset();
    SNAPSEAM_reset();
    LINEUP_reset();
    ROUTE_reset();
    AI_resetplayscripts();
    DEFSEAM_reset();
    COACH_shutdown();
    AI_resetplayai();
    CONTACTSEAM_reset();
    AI_resettable();
    AI_cleartargetspots();
    MOTION_reset();
    OFFSEAM_reset();
    PEN_resetall();
    // The field text headless: slots, banners, queue, penalty menu and
    // the play event, so that no shown text outlives a test.
    FTXT_exit();
    FTXT_resetplayevent();
    TRACK_reset();
    CELEB_reset();
    CELEB_clear();
    GAUD_reset();
    CUE_reset();
    CARRIER_reset();
    MOVESEAM_reset();
    HCSEAM_reset();
    UCTL_reset();
    STAT_reset();
    STAT_resetdrives();
    STAT_cleargame();
    UCTL_controlshutdown();
    UCTL_overlayshutdown();
    UCTL_windshutdown();
    CTLSEAM_reset();
    playercamera = 0;
    matchcontrollers[0] = 0xFF;
    fatigueon = 1;
    fatiguearmed = 0;
    frameticks = 1;
  }

  // Every player 40 units from the next along the far end of the field, so
  // that nobody touches anybody until a test puts him somewhere.
  static void spread() {
    for (int team = 0; team < 2; team++)
      for (int slot = 0; slot < 22; slot++)
        if (FieldPlayer* p = PLYR_get(team, slot)) place(p, -480 + 40 * slot, 1000 - 60 * team);
  }

  // Puts a player's model at a spot (whole units), still.
  static void place(FieldPlayer* p, std::int32_t x, std::int32_t y) {
    p->model->x = x * 65536;
    p->model->y = y * 65536;
    p->model->z = 0;
    ObjMotion& m = OBJ_motion(p->model);
    m.vx = m.vy = m.vz = 0;
    p->prevx = p->model->x;
    p->prevy = p->model->y;
  }

 private:
  // A program folder of its own with an archive of the match's 65 entries:
  // entry 0 is the players' bank, and the banks the play asks for by name
  // (the hurt animations 23-27, the intro's 28, the celebrations 44-46 and
  // 48-52) are small banks, each held in a fixed slot of its own from the
  // start, so that asking for one answers its slot at once (no load in the
  // background, whose timing would make runs differ). The file layer over
  // the folder, and the bank cache with the players' bank in its one
  // dynamic slot.
  static constexpr std::uint32_t kEntries = 65;
  static constexpr std::uint32_t kHeldBanks[] = {23, 24, 25, 26, 27, 28, 44, 45, 46, 48, 49, 50, 51, 52};
  static std::vector<std::uint8_t> heldbank(std::uint32_t entry) {
    MkAnimBank b;
    b.poses.resize(1);
    b.sequences = {{static_cast<std::int16_t>(3 << 8 | 14), 0, MKANIM_op(0xBF, 0)}};
    // A key no player asks for, so that the bank changes no choice.
    b.keys = {MkKey{static_cast<std::uint16_t>(1000 + entry), {0}}};
    return MKANIM_bank(b);
  }
  bool openbanks() {
    char pattern[] = "/tmp/tolvar-simworld-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    std::vector<std::vector<std::uint8_t>> entries(kEntries);
    // The players' celebration (key 6) lists its sequences' parameters:
    // the first direction is class 1 (pair with a team-mate, facing 0), the
    // others class 0 (alone, in his own facing).
    MkAnimBank players = MKANIM_playerbank(sequences);
    for (MkKey& k : players.keys)
      if (k.key == 6)
        for (std::size_t d = 0; d < k.directions.size(); d++)
          k.criteria.push_back(d == 0 ? std::array<std::uint8_t, 4>{1, 1, 0, 0} : std::array<std::uint8_t, 4>{0, 2, 1, 0});
    entries[kPlayerBank] = MKANIM_bank(players);
    for (std::uint32_t e : kHeldBanks) entries[e] = heldbank(e);
    std::vector<std::uint8_t> pack(kEntries * 12, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; i++) pack[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    for (std::uint32_t e = 0; e < kEntries; e++) {
      put32(e * 12, static_cast<std::uint32_t>(pack.size()));
      put32(e * 12 + 4, static_cast<std::uint32_t>(entries[e].size()));
      pack.insert(pack.end(), entries[e].begin(), entries[e].end());
      while (pack.size() % 4) pack.push_back(0);
    }
    std::ofstream(folder / kArchive, std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
    savedoptions = plat::options();
    plat::options().root = folder.string();
    plat::options().discs.clear();
    plat::files_reset();
    ownfiles = true;
    FILE_init(0, 0);
    PACK_init(4);
    constexpr std::size_t held = std::size(kHeldBanks);
    AnimSlotSpec slots[held];
    for (auto& slot : slots) slot = AnimSlotSpec{4000, 0x36};
    if (!ANIM_init(1, static_cast<int>(held), slots, kArchive, kEntries * 12, animfamilies)) return false;
    for (std::size_t i = 0; i < held; i++) ANIM_loadintoslot(static_cast<std::uint32_t>(i), kHeldBanks[i]);
    for (std::size_t i = 0; i < held; i++) ANIM_waitload(static_cast<std::uint32_t>(i));
    return ANIM_loadbank(kPlayerBank) == static_cast<std::uint32_t>(ANIM_fixedcount());
  }

  void closebanks() {
    if (!ownfiles) return;
    ANIM_shutdown();
    PACK_init(0);
    FILE_shutdown();
    IO_shutdown();
    plat::options() = savedoptions;
    plat::files_reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    ownfiles = false;
  }
};
