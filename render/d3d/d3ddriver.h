// The Direct3D display driver: the back-end row the render front uses in
// tolvd3d, built over the platform's software 3D device. It finds the
// drivers and their modes, honours the preferred device, opens a display
// with a flip chain and a 16-bit depth buffer, maps the render front's
// state codes onto device states through a cache, clears, draws, presents
// with recovery from lost surfaces and writes a pending screenshot before
// each flip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/textures/texman.h"
#include "render/displaymode.h"
#include "render/rend.h"
#include "render/vertex.h"

extern const RenderBackEnd D3D_backend;

// One display mode reachable through some driver.
struct DriverModeEntry {
  std::uint32_t width, height, depth;
  std::uint32_t hardware3d;  // 1 when the driver draws 3D itself
  std::uint32_t depth16;     // 0x400 when a 16-bit depth buffer exists
  std::uint8_t guid[16];
  bool hasguid;              // false: the primary display driver
};

// Flags: bit 0 exclusive full screen, bit 1 emulation driver, bit 2 depth buffer.
struct DisplayOpenRequest {
  std::uint32_t flags;
  std::uint32_t reserved;
  std::uint32_t width, height, depth;
};

enum D3DCaps : std::uint32_t {
  D3DCAP_PALETTED8 = 0x01,
  D3DCAP_POW2 = 0x02,
  D3DCAP_SQUAREONLY = 0x04,
  D3DCAP_CULLBOTH = 0x08,
  D3DCAP_LODBIAS = 0x10,
  D3DCAP_INVSRCALPHA = 0x20,
  D3DCAP_ALPHAGOURAUD = 0x40,
  D3DCAP_WRAP = 0x80,
  D3DCAP_NONLOCALTEXTURES = 0x100,
};

extern std::int32_t d3dresult;
extern std::uint32_t d3dcaps;
extern float d3dpixeloffset;

int D3D_init();
int D3D_shutdown();
int D3D_starttextures();
int D3D_modeavailable(int width, int height, int depth);
int D3D_setmode(const DisplayMode& mode);
int D3D_closemode();
void D3D_setstate(std::uint32_t code, std::uint32_t value);
void D3D_clear(std::uint32_t colour, std::uint32_t flags);
void D3D_present();
int D3D_snapshotfile(const char* name);
void D3D_drawtriangles(Vertex* vertices, int count);

int D3D_opendisplay(const DisplayOpenRequest& request);
// 1 when every lost surface came back.
int D3D_restoresurfaces();
std::uint32_t D3D_texturememory();
// Copies the top-left w x h pixels of the front surface into `out` as
// "a1 r5 g5 b5" (the loading screen's capture before a movie); 0 when no
// display is open or it is smaller.
int D3D_readscreen(std::uint16_t* out, int w, int h);
// The texture manager released a device texture: the device no longer
// draws with it, and the state cache must not take a later texture given
// the same handle for it.
void D3D_texturereleased(std::uint32_t handle);
// The identifier of the device of the open display; false when it is the
// primary one (or none is open).
bool D3D_chosendevice(std::uint8_t out[16]);
void D3D_requestsnapshot(const char* name);
const std::vector<DriverModeEntry>& D3D_modelist();
const char* D3D_devicedescription();
const PixelFormat& D3D_backbufferformat();
// Diagnostic name of a result code.
const char* D3D_resultname(std::int32_t code);

// The preferred device ("3D_DEVICE" of the product's registry key): writes
// the value and returns true, or returns false when it is missing. The
// shell installs the registry reader; until then no preference exists.
using D3DPreferenceReader = bool (*)(std::string* value);
D3DPreferenceReader D3D_setpreferencereader(D3DPreferenceReader reader);

// Attempts of one present before the frame is given up.
inline constexpr int D3D_PRESENTTRIES = 64;
