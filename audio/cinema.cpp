#include "audio/cinema.h"

#include "audio/movie.h"
#include "core/cinemaroutines.h"
#include "core/debug.h"
#include "core/files/io.h"
#include "core/gmem.h"
#include "platform/files.h"

const CinemaClip cinemaclips[CINEMA_CLIPS] = {
    {"", 1},           {"", 1},           {"webaddr.wve", 2}, {"", 1},           {"intro3.wve", 2},
    {"tourney.wve", 3}, {"sb_win.wve", 3}, {"fantasy.wve", 3}, {"anna01.wve", 2}, {"anna02.wve", 2},
    {"anna03.wve", 2}, {"anna04.wve", 2}, {"anna05.wve", 2}, {"anna06.wve", 2}, {"anna07.wve", 2},
    {"anna08.wve", 2}, {"anna09.wve", 2}, {"anna10.wve", 2}, {"anna11.wve", 2}, {"anna12.wve", 2},
    {"anna13.wve", 2}, {"anna14.wve", 2}, {"anna15.wve", 2}, {"anna16.wve", 2}, {"anna17.wve", 2},
    {"anna18.wve", 2}, {"anna19.wve", 2}, {"anna20.wve", 2}, {"anna21.wve", 2}, {"anna22.wve", 2},
    {"annb01.wve", 2}, {"annb02.wve", 2}, {"annb03.wve", 2}, {"annb04.wve", 2}, {"annb05.wve", 2},
    {"annb06.wve", 2}, {"annb07.wve", 2}, {"annb08.wve", 2}, {"annb09.wve", 2}, {"annb10.wve", 2},
    {"annb11.wve", 2}, {"annb12.wve", 2}, {"annb13.wve", 2}, {"annb14.wve", 2}, {"annb15.wve", 2},
    {"annb16.wve", 2}, {"annb17.wve", 2}, {"annb18.wve", 2}, {"annb19.wve", 2}, {"annb20.wve", 2},
    {"annb21.wve", 2},
};

namespace {

const CinemaClip* clipof(int i) {
  if (i < 0 || i >= CINEMA_CLIPS) return nullptr;
  return &cinemaclips[i];
}

// Whether clip i is a chunked clip whose file is there: only then is the
// machine prepared for movies (with the clip folders missing a start goes
// straight on, touching neither the screen nor the sound engine).
bool haschunkedfile(int i) {
  const CinemaClip* c = clipof(i);
  return c && c->name[0] && (c->flags & CLIP_CHUNKED) && plat::file_exists(CINEMA_tolpath(i));
}

std::string discroot() {
  char* root = IO_discroot();
  std::string out = root ? root : "";
  if (root) GMEM_free(0, root);
  return out;
}

}  // namespace

void CINEMA_install() { cinemaroutines = {CINEMA_startup, CINEMA_playclips, CINEMA_onfocus}; }

void CINEMA_startup() {}

std::string CINEMA_tolpath(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return {};
  std::string path = std::string(".\\cinema\\") + c->name;
  if (!plat::file_exists(path)) path = discroot() + "tolvar99\\cinema\\" + c->name;
  return path;
}

void CINEMA_playtol(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return;
  MOVIE_playfile(CINEMA_tolpath(i).c_str(), (c->flags & CLIP_NOSKIP) ? 0 : 1);
}

void CINEMA_playshow(int i) {
  const CinemaClip* c = clipof(i);
  if (!c || !c->name[0]) return;
  if (c->flags & CLIP_CHUNKED) {
    MOVIE_entermode();
    CINEMA_playtol(i);
    MOVIE_leavemode();
    return;
  }
  // Media-player clips: every clip of the table is a chunked one, so this
  // is reached only by a table entry with a name and no chunked flag.
  const std::string path = discroot() + "\\cinema\\" + c->name;
  if (!plat::file_exists(path)) return;
  errorf("CINEMA_playshow - no media player for %s\n", c->name);
}

void CINEMA_playclips(int a, int b, int c, int d) {
  const bool mode = haschunkedfile(a);
  if (mode) MOVIE_entermode();
  for (int i : {a, b, c, d}) {
    const CinemaClip* clip = clipof(i);
    if (!clip) continue;
    if (clip->flags & CLIP_CHUNKED) {
      CINEMA_playtol(i);
    } else {
      CINEMA_playshow(i);
    }
  }
  if (mode) MOVIE_leavemode();
}

void CINEMA_onfocus(int) {
  // Only a video of the library screen reacts to the focus; none plays.
}
