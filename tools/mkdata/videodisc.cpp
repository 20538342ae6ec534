// The sample video disc: a folder with the video disc's volume label beside
// the data disc, holding a file for every video of the library's lists
// under "UNIV\" and its category folders. The media player stand-in plays a
// generated picture for any file that is there, so the files only need to
// exist; each says what it stands for.
#include <filesystem>
#include <string>

#include "audio/cinema.h"
#include "frontend/videolib.h"
#include "tools/mkdata/movies.h"
#include "tools/mkdata/writers.h"

namespace mkdata {

bool writevideodisc(const std::filesystem::path& dir) {
  bool ok = true;
  const std::filesystem::path univ = dir / CINEMA_VIDEODISC / "UNIV";
  for (std::string f : VLIB_allfiles()) {
    for (char& c : f)
      if (c == '\\') c = '/';
    const std::string note = "Tolvar Football sample video " + f + "\r\n";
    ok = writefile(univ / f, Bytes(note.begin(), note.end())) && ok;
  }
  // The presents' folder is on the disc, with nothing in it.
  std::error_code ec;
  std::filesystem::create_directories(univ / "kwpresents", ec);
  return ok && !ec;
}

}  // namespace mkdata
