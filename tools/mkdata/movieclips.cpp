// The cinema clips of the sample data.
#include "audio/cinema.h"
#include "tools/mkdata/movies.h"

namespace mkdata {

bool writemovies(const std::filesystem::path& programfolder, const std::filesystem::path& disc) {
  bool ok = true;
  for (int i = 0; i < CINEMA_CLIPS; i++) {
    const CinemaClip& c = cinemaclips[i];
    if (!c.name[0] || !(c.flags & CLIP_CHUNKED)) continue;
    // The start-up clips are kept aside in "samples\cinema\" (copied into
    // the program folder's "cinema\" they play at every start; left there,
    // the runs and their recorded frames start straight into the front
    // end); the others only on the data disc, where the game looks after
    // the program folder.
    const bool startup = i == 2 || i == 4;
    MovieRecipe recipe{i, 12, true};
    if (i == 4) recipe.frames = 90;
    if (i == 2) recipe.frames = 30;
    if (i >= 5 && i <= 7) recipe.frames = 45;
    const std::filesystem::path folder = startup ? programfolder / "samples" / "cinema" : disc / "tolvar99" / "cinema";
    ok = writefile(folder / c.name, moviefile(recipe)) && ok;
  }
  return ok;
}

}  // namespace mkdata
