// The render front: the only road from the game to a display driver. It
// selects one back end (a row of twelve driver routines), walks the display
// through a ladder of states, caches the renderer-neutral render states so
// that only changes reach the driver, presents the frame and measures the
// frame rate.
#pragma once

#include <cstdint>

#include "render/displaymode.h"
#include "render/vertex.h"

// The contract every display driver meets.
struct RenderBackEnd {
  int (*init)();
  int (*shutdown)();
  int (*starttextures)();
  void (*closetextures)();
  int (*modeavailable)(int width, int height, int bpp);
  int (*setmode)(const DisplayMode& mode);
  int (*closemode)();
  void (*setstate)(std::uint32_t id, std::uint32_t value);
  void (*clear)(std::uint32_t colour, std::uint32_t flags);  // flags: 1 colour, 2 depth
  void (*present)();
  int (*snapshotfile)(const char* name);  // may be null
  void (*drawtriangles)(Vertex* vertices, int count);
};

inline constexpr int REND_BACKENDCOUNT = 4;  // 0 none, 1 Direct3D, 2 and 3 Glide
// Replaces a row of the back-end table (the Glide 3 program puts its own
// row in place of row 3; tests install recording rows). Returns the
// previous row.
const RenderBackEnd* REND_setbackendtable(int n, const RenderBackEnd* row);

enum RenderState : std::uint32_t {
  RS_NONE = 0,
  RS_SUSPENDED = 1,
  RS_DRIVERUP = 2,
  RS_TEXTURESSTARTED = 3,
  RS_MODESET = 4,
  RS_TEXTURESRESTORED = 5,
  RS_READY = 6,
};
extern std::uint32_t renderstate;

// Render-state ids. Ids 0-51 are 13 groups of four, one per texture stage
// (id = 4 x group + stage); 52-63 are global.
enum RenderStateId : std::uint32_t {
  ST_ADDRESSU = 0,
  ST_ADDRESSV = 4,
  ST_ANTIALIAS = 8,
  ST_ALPHAFUNC = 12,
  ST_ALPHAREF = 16,
  ST_TEXCOMBINE = 20,
  ST_LODBIAS = 24,
  ST_PERSPECTIVE = 28,
  ST_FILTER = 32,
  ST_TEXPAGE = 36,
  ST_UNUSED40 = 40,
  ST_USCALE = 44,
  ST_VSCALE = 48,
  ST_STAGES = 52,
  ST_UNUSED53 = 53,
  ST_DITHER = 54,
  ST_CULL = 55,
  ST_ZBIAS = 56,
  ST_ZWRITE = 57,
  ST_ZFUNC = 58,
  ST_FOG = 59,
  ST_FOGCOLOUR = 60,
  ST_FOGSTART = 61,
  ST_FOGFULL = 62,
  ST_FOGDENSITY = 63,
  ST_COUNT = 64,
};

struct StateSet {
  std::uint32_t setbits[2];  // states written since the bits were cleared
  std::uint32_t checksum;    // XOR of all 64 values
  std::uint32_t values[ST_COUNT];
};

struct StatePair {
  std::uint32_t id, value;
};
struct StateList {
  std::uint32_t count;
  std::uint32_t capacity;
  StatePair pairs[ST_COUNT];
};

extern StateSet pendingstates;
extern StateSet appliedstates;
extern StateList defaultstates;
extern DisplayMode keptmode;
extern std::uint32_t hwrenderflag;
extern std::uint32_t renderflags;  // bit 0: the clip switch
extern const RenderBackEnd* currentbackend;

int REND_init(int backend);
int REND_shutdown();
int REND_setmode(const DisplayMode& mode);
int REND_suspend();
int REND_resume();
int REND_modeavailable(int width, int height, int bpp);
void REND_setstate(std::uint32_t id, std::uint32_t value);
void REND_setstatefloat(std::uint32_t id, float value);
// A texture page slot now holds a new page: when it is the pending page,
// the texture-coordinate scale follows the new page's size (a state write
// of an unchanged slot would not).
void REND_pagechanged(std::uint32_t slot);
const StateSet* REND_statelist();
void REND_pushstage();
void REND_popstage();
void REND_clear(std::uint32_t flags, std::uint32_t colour);
void REND_clearscreen();
void REND_endframe();
float REND_fps(int n);
void REND_setrenderflag(std::uint32_t mask, int on);

// Sends every pending state that differs from the applied set (slot 7) and
// records it as applied.
void REND_sendstates(const StateSet& wanted);
// Writes one value into a state set (bit, checksum, value).
void REND_writestate(StateSet& set, std::uint32_t id, std::uint32_t value);
// The lock of the render front (re-entrant).
void REND_lock();
void REND_unlock();
