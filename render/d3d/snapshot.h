// Screenshots: Alt+C saves the picture on the screen as an uncompressed
// 16-bit TGA file, SNAPSHOT/tolvNNNN.tga under the program folder, under
// the first free number. The driver writes the file at its next present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/images/pixformat.h"

namespace plat::dev3d {
struct SurfaceDesc;
}

// The fixed 72-character image-ID text of every screenshot.
inline constexpr char SNAP_idtext[] =
    "Tolvar Football screen picture - 16-bit TGA written by the game itself. ";
static_assert(sizeof(SNAP_idtext) - 1 == 72);

inline constexpr std::size_t SNAP_headersize = 18;

// The Alt+C handler: with the Direct3D renderer, queues the next free name
// for the driver's next present. Returns the renderer kind.
int D3D_snapshot();
// The next free file name (valid until the next call); empty when the
// folder cannot be made.
const char* D3D_snapshotname();
// Writes an image as a TGA file (through a temporary file that is renamed);
// 1 when the whole file was written.
int winSnapshotTga(const ImageDesc* image, const char* name);
// The program folder with a trailing separator: the --root option, else the
// current directory.
std::string SNAP_programfolder();

// The screenshot a run asked for with --snapshot-at N, taken once frame N
// has been shown: call after every present with whether the frame was
// shown; `write` writes the picture into the file it is given (1 when
// written). What cannot be done is said on standard error, where the run's
// user looks. `taken` remembers the frame already handled.
void SNAP_runoption(bool shown, int (*write)(const char* name), std::uint64_t* taken);

// The pixel format of a locked device surface (direct colour, no palette).
PixelFormat SNAP_surfaceformat(const plat::dev3d::SurfaceDesc& s);
// Writes the picture on the device's front surface into a TGA file: the one
// routine behind every program's screenshots, whichever layer drew the frame.
// `lockresult`, when given, receives the device's answer to the lock. 1 when
// the whole file was written.
int SNAP_writefront(const char* name, int* lockresult = nullptr);
