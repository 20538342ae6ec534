/*
 * Names screenshot files, encodes pictures as 16-bit TGA and saves them. A key press goes through
 * D3D_snapshot, which picks a free name and queues it with the layer that draws the frames; the
 * picture is written later. SNAP_runoption instead picks the name and calls its writer at once,
 * after a present. SNAP_writefront supplies pixels from a locked device surface, and
 * winSnapshotTga does the conversion and the file work. Both routes take their name from the
 * buffer in lastname, which the next search overwrites.
 */
#include "render/d3d/snapshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/buildkind.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "platform/dirs.h"
#include "platform/options.h"
#include "render/d3d/d3ddriver.h"
#include "render/ddraw/ddraw.h"

namespace {

std::string lastname;

bool writeall(std::FILE* f, const void* data, std::size_t n) { return std::fwrite(data, 1, n, f) == n; }

// TGA fields are little-endian: 640 (0x0280) is stored as 0x80, 0x02.
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::string SNAP_programfolder() {
  // The program folder: --root, else the folder the program lives in.
  std::string root = plat::options().root.empty() ? plat::executable_dir() : plat::options().root;
  if (root.empty()) return "./";
  if (root.back() != '/') root.push_back('/');
  return root;
}

const char* D3D_snapshotname() {
  std::string folder = SNAP_programfolder();
  folder.append("SNAPSHOT/");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    lastname.clear();
    return lastname.c_str();
  }
  // The search restarts at 1, so gaps left by deleted files are filled first. Four digits are a
  // minimum: after tolv9999.tga comes tolv10000.tga.
  for (unsigned long n = 1;; n++) {
    char file[32];
    std::snprintf(file, sizeof file, "tolv%04lu.tga", n);
    std::string name = folder;
    name.append(file);
    if (!std::filesystem::exists(name, ec)) {
      lastname = std::move(name);
      return lastname.c_str();
    }
  }
}

int D3D_snapshot() {
  if (renderertype == 3) {
    const char* name = D3D_snapshotname();
    // Queuing does not reserve the name, since the file appears only when the frame is written.
    if (*name) D3D_requestsnapshot(name);
  } else if (buildkind == BuildKind::Software) {
    // The software program's frames are its own surfaces': a user pressing
    // Alt+C there expects a screenshot as much as in the others.
    const char* name = D3D_snapshotname();
    if (*name) winRequestSnapshot(name);
  }
  return renderertype;
}

int winSnapshotTga(const ImageDesc* image, const char* name) {
  // The header stores each dimension in 16 bits, so larger pictures are refused, as are empty
  // ones.
  if (!image || !name || !image->width || !image->height || image->width > 0xFFFF || image->height > 0xFFFF)
    return 0;
  const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
  std::vector<std::uint8_t> pixels(count * 2);
  PixelFormat target{};
  PIXF_fromname(&target, "a1 r5 g5 b5");
  // The pitch has no padding, so the pixels can be written in one piece; 640 x 480 gives 614400
  // bytes after 90 bytes of header and text.
  ImageDesc dst{image->width, image->height, image->width * 2, &target, pixels};
  if (!PIXF_convertimage(image, &dst)) return 0;

  std::uint8_t header[SNAP_headersize] = {};
  header[0] = 72;   // image-ID length
  header[1] = 0;    // no colour map
  header[2] = 2;    // uncompressed true colour
  put16(header + 12, image->width);
  put16(header + 14, image->height);
  header[16] = 16;
  header[17] = 0x20;  // rows from the top
  std::string temp(name);
  temp.append(".tmp");
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return 0;
  const bool ok = writeall(f, header, sizeof header) && writeall(f, SNAP_idtext, 72) &&
                  writeall(f, pixels.data(), pixels.size());
  // Buffered data may fail to reach the disk as late as the close, so its result counts too.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    std::remove(temp.c_str());
    return 0;
  }
  std::error_code ec;
  std::filesystem::rename(temp, name, ec);
  if (ec) {
    std::remove(temp.c_str());
    return 0;
  }
  return 1;
}

void SNAP_runoption(bool shown, int (*write)(const char* name), std::uint64_t* taken) {
  const std::int64_t at = plat::options().snapshot_at;
  // A count already past the requested frame still gets through once, so a skipped frame is
  // reported; setting *taken then silences later calls.
  if (at < 0 || SYS_framecount < static_cast<std::uint64_t>(at) || *taken == static_cast<std::uint64_t>(at)) return;
  *taken = static_cast<std::uint64_t>(at);
  if (!shown || SYS_framecount != static_cast<std::uint64_t>(at)) {
    std::fprintf(stderr, "--snapshot-at %lld: that frame was not drawn (the window was inactive); no screenshot\n",
                 static_cast<long long>(at));
    return;
  }
  const char* name = D3D_snapshotname();
  if (!*name || !write(name))
    std::fprintf(stderr, "--snapshot-at %lld: cannot write a screenshot into %sSNAPSHOT\n", static_cast<long long>(at),
                 SNAP_programfolder().c_str());
}

PixelFormat SNAP_surfaceformat(const plat::dev3d::SurfaceDesc& s) {
  PixelFormat f{};
  f.bits = static_cast<std::uint32_t>(s.bits);
  f.flags = PIXF_DIRECT;
  f.redmask = s.rmask;
  f.greenmask = s.gmask;
  f.bluemask = s.bmask;
  f.alphamask = s.amask;
  f.palette = -1;
  return f;
}

int SNAP_writefront(const char* name, int* lockresult) {
  namespace dev = plat::dev3d;
  if (!name) return 0;
  dev::SurfaceDesc s;
  const dev::Result locked = dev::lock(dev::Surf::Front, &s);
  if (lockresult) *lockresult = static_cast<int>(locked);
  if (locked != dev::kOk) return 0;
  int result = 0;
  // A surface without direct colour gives 0 even though lockresult reports a successful lock.
  if (s.rgb) {
    const PixelFormat f = SNAP_surfaceformat(s);
    const ImageDesc image{static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height),
                          static_cast<std::uint32_t>(s.pitch), &f,
                          {static_cast<std::uint8_t*>(s.pixels), static_cast<std::size_t>(s.pitch) * s.height}};
    result = winSnapshotTga(&image, name);
  }
  dev::unlock(dev::Surf::Front);
  return result;
}
