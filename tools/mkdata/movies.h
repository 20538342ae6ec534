// The chunked movies of the sample data (audio/movie.h, audio/vdec.h):
// generated pictures (moving gradients in a colour of the clip, with the
// frame number drawn in the top-left corner) coded as key pictures,
// predicted pictures and droppable pictures, and a synthesised tone as the
// soundtrack ("SC" chunks in the sample-stream format), 320 x 240 at a
// period of 33.333 ms.
//
// The encoder is the decoder's mirror: key pictures carry real DCT
// coefficients through the coefficient code (escape for what the table
// lacks), predicted pictures a motion vector and per-block offsets, with
// the header form ("00", "01" + mask, "1") chosen from the blocks that
// predict well. Its reference is the decoder's own output, so encoder
// and player never drift apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/pictures.h"
#include "tools/mkdata/writers.h"

namespace mkdata {

inline constexpr int MOVIE_W = 320;
inline constexpr int MOVIE_H = 240;
inline constexpr std::int32_t MOVIE_PERIOD = 0x00215555;  // 33.333 ms in 16.16
inline constexpr int MOVIE_Q = 4;
inline constexpr int MOVIE_SOUNDRATE = 22050;

// A source picture in the decoder's packed YUV (2 bytes a pixel).
std::vector<std::uint8_t> moviesource(int clip, int frame, int width, int height);

// One coded picture (without its chunk header): kind 1 key, 2 predicted,
// 3 droppable; `reference` is the decoded picture it predicts from and
// (dx, dy) the motion of every macroblock.
Bytes encodepicture(const std::vector<std::uint8_t>& source, const std::vector<std::uint8_t>* reference, int kind,
                    int q, int dx, int dy, int width, int height);

struct MovieRecipe {
  int clip;        // picks the colour
  int frames;
  bool sound;
  int width = MOVIE_W, height = MOVIE_H;
};
// A whole movie file; `decoded` (may be null) gets the player's view of
// every picture, for tests.
Bytes moviefile(const MovieRecipe& recipe, std::vector<std::vector<std::uint8_t>>* decoded = nullptr);

// The picture kind of frame n of a sample movie: a key every 15th, else
// predicted and droppable in turn.
int moviekind(int frame);

// The clips: the start-up clips (2 and 4) in "samples\cinema\" of the
// program folder, to be copied into its "cinema\"; the data disc's
// "tolvar99\cinema\" the others. Returns false when a file could not be
// written.
bool writemovies(const std::filesystem::path& programfolder, const std::filesystem::path& disc);
// The video disc beside the data disc: a file for every video of the
// library (tools/mkdata/videodisc.cpp).
bool writevideodisc(const std::filesystem::path& dir);
// The library's caption and transport button pictures (frontend/videolib.h:
// VLIB_PICTURESPRITE and the button sprites) for pix01.dat.
EntryMap videolibraryentries(const std::string& pack);

}  // namespace mkdata
